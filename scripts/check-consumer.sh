#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a build into a private prefix, builds tests/consumer against the installed package and
# runs it. Usage: scripts/check-consumer.sh <build directory>
set -euo pipefail
build="$(cd "$1" && pwd)"
prefix="$build/consumer-install"
rm -rf "$prefix" "$build/consumer"
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S tests/consumer -B "$build/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$build/consumer" >/dev/null
output=$("$build/consumer/consumer")
echo "consumer: $output"
[ "$output" = "ORVIExchangeEffectivityElement {1D321DA1-F3AE-41AC-8A54-D110D0579EF7}" ]
