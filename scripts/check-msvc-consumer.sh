#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a Windows build into a private prefix, builds tests/msvc_consumer against the installed
# velmora_c.h and MSVC import library Velmora.lib as an MSVC-toolchain program (clang
# --target=x86_64-pc-windows-msvc, lld-link; Debian: clang, lld, llvm), and runs it under Wine
# beside the installed DLLs: two exchanges through the versioning table, the mapping, the report.
# No MSVC runtime exists in Debian, so the consumer is freestanding: its own entry point, and
# imports from kernel32 (an import library made by llvm-dlltool from kernel32.def) and
# Velmora.dll only.
# Usage: scripts/check-msvc-consumer.sh <Windows build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "$1" && pwd)"
prefix="$build/msvc-consumer-install"
work="$build/msvc_consumer"
rm -rf "$prefix" "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ -f "$prefix/lib/Velmora.lib" ] || { echo "check-msvc-consumer: no Velmora.lib installed in $prefix/lib" >&2; exit 1; }

llvm-dlltool -m i386:x86-64 -d tests/msvc_consumer/kernel32.def -l "$work/kernel32.lib"
clang --target=x86_64-pc-windows-msvc -std=c99 -Wall -Wextra -Werror -pedantic -ffreestanding \
  -fno-stack-protector -mno-stack-arg-probe -I "$prefix/include" -c tests/msvc_consumer/consumer.c \
  -o "$work/consumer.obj"
program="$prefix/bin/msvc_consumer.exe"
lld-link -nologo -nodefaultlib -entry:consumer_main -subsystem:console "$work/consumer.obj" \
  "$prefix/lib/Velmora.lib" "$work/kernel32.lib" -out:"$program"

# The table files go to a folder of the run's own, named as Wine sees it (drive Z: is /).
tables="$work/tables"
mkdir -p "$tables"
if ! ORVTemp="Z:$tables" cmake/wine-run.sh "$program" >"$work/output.txt" 2>&1; then
  cat "$work/output.txt" >&2
  echo "check-msvc-consumer: the MSVC-target consumer failed under Wine" >&2
  exit 1
fi
grep -q 'msvc consumer: every check passed' "$work/output.txt"
echo "check-msvc-consumer: MSVC-target consumer built against Velmora.lib passed under Wine"
