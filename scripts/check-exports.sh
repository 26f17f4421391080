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
unexpected=$(grep -v -E '^(IID_ORVI|CreateTIE|ORVModuleMarker_Velmora$|_ZN[0-9]+(ORV|TIE|LocateElem)|_ZNK[0-9]+(ORV|TIE|LocateElem)|_Z(TV|TI|TS|THn?[0-9]*_N?)[0-9]+(ORV|TIE|LocateElem)|_Z[0-9]+(ORV|LocateElem)|_edata$|_end$|__bss_start$|_init$|_fini$)' <<<"$symbols" || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols:"
  c++filt <<<"$unexpected" | head -40
  fail=1
fi
# The six typed handle lists export their common members under their own names, and their own
# extra members; the template they share stays inside the module.
demangled=$(c++filt <<<"$symbols")
for list in EffectivityElement Group InputDocument LayerFilter Property RepCameraProperties; do
  class="ORVListValORVIExchange${list}_var"
  for member in "$class()" "$class(int)" "$class(int, int)" "$class($class const&)" "~$class()" \
                "operator=($class const&)" "operator==($class const&) const" "operator!=($class const&) const" \
                "operator[](int)" "operator[](int) const" "Append(ORVIExchange${list}_var const&)" \
                "RemoveAll(ORVCollec::MemoryHandling)" "Size() const"; do
    grep -qxF "$class::$member" <<<"$demangled" || { echo "missing export: $class::$member"; fail=1; }
  done
done
for extra in "ORVListValORVIExchangeEffectivityElement_var::Append(ORVListValORVIExchangeEffectivityElement_var const&)" \
             "ORVListValORVIExchangeEffectivityElement_var::RemovePosition(int)" \
             "ORVListValORVIExchangeLayerFilter_var::Locate(ORVIExchangeLayerFilter_var const&, int) const" \
             "ORVListValORVIExchangeRepCameraProperties_var::Locate(ORVIExchangeRepCameraProperties_var const&, int) const"; do
  grep -qxF "$extra" <<<"$demangled" || { echo "missing export: $extra"; fail=1; }
done
# Members added to the public surface on purpose.
for added in "ORVDataExchangeReport::HasReportComponent() const"; do
  grep -qxF "$added" <<<"$demangled" || { echo "missing export: $added"; fail=1; }
done
casts=$(grep -c '^ORVI[A-Za-z]*_var::__CastTo(ORVBaseUnknown\*)$' <<<"$demangled" || true)
[ "$casts" -eq 62 ] || { echo "expected 62 handle classes (all but ORVIArdoLineProperty), found $casts"; fail=1; }
if grep -qE 'ORVHandleList|ORVIArdoLineProperty_var' <<<"$demangled"; then
  echo "exported: the shared list template, or a handle class that must not exist"
  fail=1
fi

if grep -q '7velmora' <<<"$symbols"; then
  echo "internal velmora:: symbols are exported:"
  grep '7velmora' <<<"$symbols" | c++filt | head -20
  fail=1
fi
[ $fail -eq 0 ] && echo "exports: $iids IID_ globals, $ties tie creation functions, marker; no internals"
exit $fail
