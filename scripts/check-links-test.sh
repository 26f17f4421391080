#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs scripts/check-links.sh on a made-up build tree for each case: one object file for every
# library source of the tree, each holding the symbol lines a stand-in for nm prints for it, and
# checks its answer: a case either passes or fails with its message.
# Usage: scripts/check-links-test.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
cd "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/nm" <<'EOF'
#!/usr/bin/env bash
# Each object file holds its own symbol table.
for file in "$@"; do [ "$file" = --no-sort ] || cat "$file"; done
EOF
chmod +x "$work/nm"

# The object of a source, where the build puts it: velmora/mapping/x.cc in
# velmora/mapping/CMakeFiles/velmora_mapping.dir/x.cc.o.
object() {
  local folder=${1%/*}
  echo "$work/build/$folder/CMakeFiles/velmora_${folder//\//_}.dir/${1##*/}.o"
}
objects=()
while IFS= read -r source; do objects+=("$(object "$source")"); done < <(find velmora -name '*.cc' ! -name '*_test.cc' \
  ! -name '*_testing.cc' ! -path '*/compile_checks/*')

# One case: name, expected ("pass" or a piece of the failure message), then "source: symbol
# line" for each object that holds symbols ("-" as the line removes the object).
fail=0
check() {
  local name="$1" expected="$2" entry source
  shift 2
  rm -rf "$work/build"
  printf '%s\n' "${objects[@]%/*}" | sort -u | xargs mkdir -p
  touch "${objects[@]}"
  for entry in "$@"; do
    source=${entry%%: *}
    if [ "${entry#*: }" = - ]; then rm "$(object "$source")"; else echo "${entry#*: }" >>"$(object "$source")"; fi
  done
  local output status=0
  output=$(scripts/check-links.sh cmake/layers.txt "$work/build" "$work/nm" 2>&1) || status=$?
  if [ "$expected" = pass ]; then
    [ "$status" -eq 0 ] || { echo "FAIL $name: refused: $output"; fail=1; }
  elif [ "$status" -eq 0 ] || [[ "$output" != *"$expected"* ]]; then
    echo "FAIL $name: wanted a failure saying \"$expected\", got ($status): $output"
    fail=1
  fi
}

mapping=velmora/mapping/located_element.cc
module=velmora/module/module.cc
up="velmora/mapping needs _Z3upv, defined by velmora/module"
check "no symbols" pass
check "a symbol of a folder below" pass "$mapping:  U _Z4downv" "velmora/binding/meta_builders.cc: 0 T _Z4downv"
check "a symbol no folder defines" pass "$mapping:  U _Znwm" "$mapping:  U memcpy"
check "defined by a folder above" "$up" "$mapping:  U _Z3upv" "$module: 0 T _Z3upv"
check "data of a folder above" "$up" "$mapping:  U _Z3upv" "$module: 0 D _Z3upv"
check "an explicit instantiation above (W)" "$up" "$mapping:  U _Z3upv" "$module: 0 W _Z3upv"
check "a weak object above (V)" "$up" "$mapping:  U _Z3upv" "$module: 0 V _Z3upv"
check "a weak reference" "$up" "$mapping:  w _Z3upv" "$module: 0 T _Z3upv"
check "a DLL import" "$up" "$mapping:  U __imp__Z3upv" "$module: 0 T _Z3upv"
check "defined by an unrelated folder of the same layer" "velmora/mapping may not use velmora/versioning" \
  "$mapping:  U _Z3v" "velmora/versioning/versioning_mapping.cc: 0 T _Z3v"
check "a sub-folder's object is its folder's" "velmora/mapping needs _Z1r, defined by velmora/versioning" \
  "$mapping:  U _Z1r" "velmora/versioning/records/table_line.cc: 0 T _Z1r"
check "an inline copy of its own or of a folder below" pass "$mapping:  U _Z6inlinev" \
  "velmora/mapping/record_pool.cc: 0 W _Z6inlinev" "$module: 0 W _Z6inlinev" \
  "velmora/c_api/mapping_c.cc:  U _Z7inline2v" "velmora/platform/system/files.cc: 0 W _Z7inline2v" \
  "$module: 0 W _Z7inline2v"
check "a test's object needs anything" pass "velmora/c_api/velmora_c_test.c:  U _Z3upv" "$module: 0 T _Z3upv"
check "a source without its object" "velmora/mapping/record_pool.cc has no object" "velmora/mapping/record_pool.cc: -"
check "a sub-folder's source without its object" "velmora/versioning/records/table_line.cc has no object" \
  "velmora/versioning/records/table_line.cc: -"

[ "$fail" -eq 0 ] && echo "links check: every case answered as expected"
exit "$fail"
