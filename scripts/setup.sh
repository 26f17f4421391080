#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build and test tools that are missing (Debian packages): a C++ compiler, CMake,
# Ninja, GoogleTest/GoogleMock, Google Benchmark and abseil (the benchmarks' baselines), clang
# for the fuzz targets, the two header-only libraries of the velmora tool (CLI11,
# nlohmann-json), clang-format for the format check, and for the package checks pkg-config,
# Doxygen and libabigail's tools, gcc and python3 for the C surface's test and Python
# example, pytest, mypy, setuptools, wheel, pip and venv for the Python package, and dpkg-dev
# for the Debian package. Does nothing when they are all there.
set -euo pipefail

missing=()
command -v cmake >/dev/null || missing+=(cmake)
command -v ninja >/dev/null || missing+=(ninja-build)
command -v g++ >/dev/null || missing+=(g++)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
[ -f /usr/include/gmock/gmock.h ] || missing+=(libgmock-dev)
[ -f /usr/include/benchmark/benchmark.h ] || missing+=(libbenchmark-dev)
[ -f /usr/include/absl/container/flat_hash_map.h ] || missing+=(libabsl-dev)
[ -f /usr/include/CLI/CLI.hpp ] || missing+=(libcli11-dev)
[ -f /usr/include/nlohmann/json.hpp ] || missing+=(nlohmann-json3-dev)
command -v nm >/dev/null || missing+=(binutils)
# The format check of the sources.
command -v clang-format >/dev/null || missing+=(clang-format)
# The fuzz preset: clang with its libFuzzer and sanitizer runtimes.
command -v clang++ >/dev/null || missing+=(clang)
compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || missing+=(libclang-rt-dev)
# The package checks: pkg-config, Doxygen and libabigail's tools.
command -v pkg-config >/dev/null || missing+=(pkgconf)
command -v doxygen >/dev/null || missing+=(doxygen)
command -v abidw >/dev/null || missing+=(abigail-tools)
# The C surface: its C test, and the Python example run against it.
command -v gcc >/dev/null || missing+=(gcc)
[ -x /usr/bin/python3 ] || missing+=(python3)
# The Python package: its tests (Debian's python3 with pytest, mypy for its type hints), its
# pip install (setuptools, wheel, pip, venv), and the Debian package's dependencies
# (dpkg-shlibdeps).
python_has() { [ -x /usr/bin/python3 ] && /usr/bin/python3 -c "import $1" 2>/dev/null; }
python_has pytest || missing+=(python3-pytest)
python_has mypy || missing+=(python3-mypy)
python_has setuptools || missing+=(python3-setuptools)
python_has wheel || missing+=(python3-wheel)
python_has pip || missing+=(python3-pip)
python_has ensurepip || missing+=(python3-venv)
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
elif command -v sudo >/dev/null; then
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
else
  echo "setup: please install these Debian packages: ${missing[*]}" >&2
  exit 1
fi
