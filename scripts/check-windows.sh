#!/usr/bin/env bash
# Cross-builds the Windows DLLs and tool with MinGW-w64 and, where Wine is installed (and
# --no-run is not given), runs `velmora.exe catalog` and `velmora.exe report` under it.
# Needs the Debian packages g++-mingw-w64-x86-64 (and wine64 for the run).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset mingw
objdump=x86_64-w64-mingw32-objdump
exports=$("$objdump" -p build/mingw/bin/Velmora.dll | grep -E '^\s+\[' || true)
[ "$(grep -c 'IID_ORVI' <<<"$exports")" -eq 63 ] || { echo "Velmora.dll: expected 63 IID_ exports"; exit 1; }
[ "$(grep -c 'CreateTIE' <<<"$exports")" -eq 4 ] || { echo "Velmora.dll: expected 4 tie creation exports"; exit 1; }
if [ "${1:-}" = "--no-run" ]; then
  echo "windows: built, exports checked"
  exit 0
fi
wine=""
for candidate in wine64 /usr/lib/wine/wine64 wine; do
  if command -v "$candidate" >/dev/null; then wine=$candidate; break; fi
done
if [ -z "$wine" ]; then
  echo "windows: built; Wine not installed, not run"
  exit 0
fi
export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$PWD/build/mingw/wineprefix}"
cd build/mingw/bin
"$wine" ./velmora.exe catalog | tail -n 1 | grep -q '^67 registration functions run, 67 entries registered'
"$wine" ./velmora.exe report "from Windows" 2>&1 >/dev/null | grep -q '^report: from Windows'
echo "windows: built, exports checked, catalog and report run under Wine"
