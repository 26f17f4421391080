#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs a Windows program under Wine: the cross build's emulator, through which CMake lists the
# tests of each test program and CTest runs them.
# Usage: wine-run.sh <program.exe> [argument...]
# The Wine prefix is the build's own (<build>/wineprefix beside <build>/bin) unless WINEPREFIX
# is set; it is made once, under a lock, by the first program that needs it. Wine's debug
# messages are off unless WINEDEBUG is set.
set -euo pipefail
program=$1
shift
wine=""
for candidate in wine64 /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null; then wine=$candidate; break; fi
done
[ -n "$wine" ] || { echo "wine-run: Wine is not installed (Debian package wine64)" >&2; exit 127; }

: "${WINEPREFIX:=$(cd "$(dirname "$program")/.." && pwd)/wineprefix}"
: "${WINEDEBUG:=-all}"
# No Mono or Gecko installer dialog when the prefix is made: the tests need neither.
: "${WINEDLLOVERRIDES:=mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$wine" wineboot --init >/dev/null 2>&1 || true
      wineserver_bin=$(dirname "$(command -v "$wine")")/wineserver
      [ -x "$wineserver_bin" ] || wineserver_bin=wineserver
      "$wineserver_bin" -w 2>/dev/null || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$program" "$@"
