#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Windows build: the DLLs, the tool and the whole test suite cross-built with MinGW-w64 and
# GoogleTest's sources, every test run under Wine (the mingw-wine workflow), the exports of both
# DLLs and the module's imports from the platform DLL checked, and the tool run as a user would.
# Needs the Debian packages g++-mingw-w64-x86-64, googletest and wine64; --install installs the
# missing ones (as root). --no-run builds the DLLs and the tool without tests (the mingw preset)
# and checks the exports and imports only, for a machine without Wine.
# Usage: scripts/check-windows.sh [--install | --no-run]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--install" ]; then
  missing=()
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64)
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
  [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null || missing+=(wine64)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "windows: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  fi
fi

if [ "${1:-}" = "--no-run" ]; then
  cmake --workflow --preset mingw
  scripts/check-exports.sh build/mingw
  scripts/check-imports.sh build/mingw
  echo "windows: built, exports checked"
  exit 0
fi

# One Wine prefix for the build, made before the build lists the tests of each program under it.
build=build/mingw-wine
export WINEDEBUG=-all WINEPREFIX="$PWD/$build/wineprefix"
cmake --workflow --preset mingw-wine
scripts/check-exports.sh "$build"
scripts/check-imports.sh "$build"
bin="$build/bin"
cmake/wine-run.sh "$bin/velmora.exe" catalog | tail -n 1 | grep -qx '67 registration functions run, 67 entries registered'
cmake/wine-run.sh "$bin/velmora.exe" report "from Windows" 2>&1 >/dev/null | grep -qx 'report: from Windows'
echo "windows: built, every test passed under Wine, exports checked, catalog and report run"
