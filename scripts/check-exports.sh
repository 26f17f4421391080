#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the dynamic symbol tables of both libraries, as built for Linux (lib/libVelmora.so,
# lib/libVelmoraPlatform.so) or for Windows (bin/Velmora.dll, bin/VelmoraPlatform.dll): each
# exports its public surface and nothing of its internals or of the standard library.
# - The module: the 63 IID_ globals, the four tie creation functions, the internal marker, the
#   functions of its C surface (velmora/velmora_c.h), and the members, vtables and typeinfo of
#   its ORV, TIE and located-element classes.
# - The platform: IID_ORVBaseUnknown, CLSID_ORVMetaClass, its services and runtime functions,
#   the members, vtables and typeinfo of its ORV classes, and the qel::internal runtime.
# Usage: scripts/check-exports.sh <build directory>
set -euo pipefail
build=$1

if [ -f "$build/lib/libVelmora.so" ]; then
  module="$build/lib/libVelmora.so"
  platform="$build/lib/libVelmoraPlatform.so"
  exported() { nm -D --defined-only "$1" | awk '{print $3}'; }
  # Symbols the ELF linker adds to every shared library.
  linker_symbols='_edata|_end|__bss_start|_init|_fini'
  standard_bases='^$'
elif [ -f "$build/bin/Velmora.dll" ]; then
  module="$build/bin/Velmora.dll"
  platform="$build/bin/VelmoraPlatform.dll"
  objdump=x86_64-w64-mingw32-objdump
  command -v "$objdump" >/dev/null || objdump=objdump
  # The names of the DLL's export table.
  exported() {
    "$objdump" -p "$1" | awk '/^\[Ordinal\/Name Pointer\] Table/ {table = 1; next}
                             table && /^[ \t]+\[/ {print $NF}
                             table && /^$/ {table = 0}'
  }
  linker_symbols='^$'
  # MinGW's compiler marks the typeinfo of the standard bases of the platform's exported
  # exception classes (ORVNullVarError, ORVStringRangeError, ORVCollectionRangeError) for export
  # along with their own; a caller's catch does not need them, but nothing else of the standard
  # library may leave the DLL.
  standard_bases='_ZTISt9exception|_ZTISt11logic_error|_ZTISt12out_of_range'
else
  echo "no libVelmora.so or Velmora.dll in $build"
  exit 1
fi

fail=0

# The module.
symbols=$(exported "$module")
iids=$(grep -c '^IID_ORVI' <<<"$symbols" || true)
ties=$(grep -c '^CreateTIEORVIExchangeEffectivityElement' <<<"$symbols" || true)
[ "$iids" -eq 63 ] || { echo "$module: expected 63 exported IID_ globals, found $iids"; fail=1; }
[ "$ties" -eq 4 ] || { echo "$module: expected 4 exported tie creation functions, found $ties"; fail=1; }
grep -qx 'ORVModuleMarker_Velmora' <<<"$symbols" || { echo "$module: internal marker not exported"; fail=1; }

# Everything else that is exported belongs to an ORV class, or is a typeinfo/vtable of one.
unexpected=$(grep -v -E "^(IID_ORVI|CreateTIE|ORVModuleMarker_Velmora$|velmora_[a-z_]+$|_ZN[0-9]+(ORV|TIE|LocateElem)|_ZNK[0-9]+(ORV|TIE|LocateElem)|_Z(TV|TI|TS|THn?[0-9]*_N?)[0-9]+(ORV|TIE|LocateElem)|_Z[0-9]+(ORV|LocateElem)|($linker_symbols)$)" <<<"$symbols" || true)
if [ -n "$unexpected" ]; then
  echo "$module: unexpected exported symbols:"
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
    grep -qxF "$class::$member" <<<"$demangled" || { echo "$module: missing export: $class::$member"; fail=1; }
  done
done
for extra in "ORVListValORVIExchangeEffectivityElement_var::Append(ORVListValORVIExchangeEffectivityElement_var const&)" \
             "ORVListValORVIExchangeEffectivityElement_var::RemovePosition(int)" \
             "ORVListValORVIExchangeLayerFilter_var::Locate(ORVIExchangeLayerFilter_var const&, int) const" \
             "ORVListValORVIExchangeRepCameraProperties_var::Locate(ORVIExchangeRepCameraProperties_var const&, int) const"; do
  grep -qxF "$extra" <<<"$demangled" || { echo "$module: missing export: $extra"; fail=1; }
done
# Every function of the C surface, by its plain name.
header="$(dirname "$0")/../velmora/velmora_c.h"
functions=$(sed -nE 's/^VELMORA_C_API .* VELMORA_CALL (velmora_[a-z_]+)\(.*/\1/p' "$header")
# Every declaration is read: one spelled another way would escape the checks below.
declared=$(grep -c '^VELMORA_C_API ' "$header" || true)
[ "$declared" -eq "$(wc -w <<<"$functions")" ] || { echo "$header: a C function is not declared as VELMORA_C_API <type> VELMORA_CALL velmora_<name>(...)"; fail=1; }
for function in $functions; do
  grep -qx "$function" <<<"$symbols" || { echo "$module: C function not exported: $function"; fail=1; }
done
# On Windows, every name of Velmora.def (from which the MSVC import library is made) is one
# the DLL exports.
if [ -f "$build/lib/Velmora.def" ]; then
  for name in $(awk '/^EXPORTS/ {names = 1; next} names {print $1}' "$build/lib/Velmora.def"); do
    grep -qx "$name" <<<"$symbols" || { echo "$module: Velmora.def names $name, which the DLL does not export"; fail=1; }
  done
fi
# Members added to the public surface on purpose.
for added in "ORVDataExchangeReport::HasReportComponent() const"; do
  grep -qxF "$added" <<<"$demangled" || { echo "missing export: $added"; fail=1; }
done
casts=$(grep -c '^ORVI[A-Za-z]*_var::__CastTo(ORVBaseUnknown\*)$' <<<"$demangled" || true)
[ "$casts" -eq 62 ] || { echo "$module: expected 62 handle classes (all but ORVIArdoLineProperty), found $casts"; fail=1; }
if grep -qE 'ORVHandleList|ORVIArdoLineProperty_var' <<<"$demangled"; then
  echo "$module: exported: the shared list template, or a handle class that must not exist"
  fail=1
fi
if grep -q '7velmora' <<<"$symbols"; then
  echo "$module: internal velmora:: symbols are exported:"
  grep '7velmora' <<<"$symbols" | c++filt | head -20
  fail=1
fi

# The platform.
psymbols=$(exported "$platform")
unexpected=$(grep -v -E "^((IID_ORVBaseUnknown|CLSID_ORVMetaClass)$|_Z[0-9]+(ORV|AddDictionary)|_ZNK?[0-9]+ORV|_ZT[VIS][0-9]+ORV|_ZThn[0-9]+_N[0-9]+ORV|_ZNK?3qel|_ZT[VIS]N3qel|($linker_symbols|$standard_bases)$)" <<<"$psymbols" || true)
if [ -n "$unexpected" ]; then
  echo "$platform: unexpected exported symbols:"
  c++filt <<<"$unexpected" | head -40
  fail=1
fi
grep -qx 'IID_ORVBaseUnknown' <<<"$psymbols" || { echo "$platform: IID_ORVBaseUnknown not exported"; fail=1; }
grep -qx 'CLSID_ORVMetaClass' <<<"$psymbols" || { echo "$platform: CLSID_ORVMetaClass not exported"; fail=1; }
pdemangled=$(c++filt <<<"$psymbols")
# One function or member of each service the module relies on (the name up to its parameters).
for name in ORVFOpen ORVFEof ORVFGets ORVFPuts ORVFClose ORVDeleteFile \
            ORVGetEnv ORVGetEnvValue ORVGuidToString ORVGuidFromString ORVInstantiateComponent \
            ORVRegisterComponentFactory AddDictionary ORVFillDictionary::Register \
            ORVUnicodeString::Append ORVUnicodeString::ConvertToChar ORVRawCollPV::ORVRawCollPV ORVRawCollint::ORVRawCollint \
            ORVListValORVUnicodeString::Append ORVListValORVBaseUnknown_var::Append ORVHashTable::Insert \
            ORVSysSimpleHashTable::Insert ORVBaseUnknown::QueryInterface ORVBaseUnknown_var::CastTo \
            ORVMetaClass::ORVMetaClass ORVOMModule::ORVOMModule qel::internal::om_guard::om_guard \
            qel::internal::exit_callback::call qel::internal::fct_RetrieveMetaObject \
            qel::internal::Tie_InitMetaObject qel::internal::Tie_Construct qel::internal::Tie_Query \
            qel::internal::Tie_AddRef qel::internal::Tie_Release qel::internal::Tie_Destruct; do
  grep -qF -e "$name(" -e "$name[abi:cxx11](" <<<"$pdemangled" || { echo "$platform: missing export: $name"; fail=1; }
done
# File operations of the platform's own, outside the host's contract: none leaves the library.
for name in ORVFCreateNew ORVFSync ORVSyncFiles ORVSyncFolder ORVRenameFile ORVFileExists; do
  if grep -qF "$name(" <<<"$pdemangled"; then echo "$platform: exports $name, outside the host's contract"; fail=1; fi
done
pcount=$(grep -c . <<<"$psymbols" || true)

[ $fail -eq 0 ] && echo "exports: module $iids IID_ globals, $ties tie creation functions, marker; platform $pcount symbols of its surface; no internals"
exit $fail
