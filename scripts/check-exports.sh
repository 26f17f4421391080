#!/usr/bin/env bash
# Checks the module's dynamic symbol table: its public surface is there (the 63 IID_ globals,
# the four tie creation functions, the internal marker) and nothing of its internals leaks out.
# Usage: scripts/check-exports.sh <build directory>
set -euo pipefail
lib="$1/lib/libVelmora.so"
symbols=$(nm -D --defined-only "$lib" | awk '{print $3}')

fail=0
iids=$(grep -c '^IID_ORVI' <<<"$symbols" || true)
ties=$(grep -c '^CreateTIEORVIExchangeEffectivityElement' <<<"$symbols" || true)
[ "$iids" -eq 63 ] || { echo "expected 63 exported IID_ globals, found $iids"; fail=1; }
[ "$ties" -eq 4 ] || { echo "expected 4 exported tie creation functions, found $ties"; fail=1; }
grep -qx 'ORVModuleMarker_Velmora' <<<"$symbols" || { echo "internal marker not exported"; fail=1; }

# Everything else that is exported belongs to an ORV class, or is a typeinfo/vtable of one.
unexpected=$(grep -v -E '^(IID_ORVI|CreateTIE|ORVModuleMarker_Velmora$|_ZN[0-9]+(ORV|TIE|LocateElem)|_ZNK[0-9]+(ORV|TIE|LocateElem)|_Z(TV|TI|TS|THn?[0-9]*_N?)[0-9]+(ORV|TIE|LocateElem)|_Z[0-9]+(ORV|LocateElem)|_ZN?K?[0-9]*ORVHandleList|_ZN[0-9]*ORVHandleList|_edata$|_end$|__bss_start$|_init$|_fini$)' <<<"$symbols" || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols:"
  c++filt <<<"$unexpected" | head -40
  fail=1
fi
if grep -q '7velmora' <<<"$symbols"; then
  echo "internal velmora:: symbols are exported:"
  grep '7velmora' <<<"$symbols" | c++filt | head -20
  fail=1
fi
[ $fail -eq 0 ] && echo "exports: $iids IID_ globals, $ties tie creation functions, marker; no internals"
exit $fail
