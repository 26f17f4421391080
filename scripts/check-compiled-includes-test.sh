#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs scripts/check-compiled-includes.sh on dependency records made up for each case (a stand-in
# for ninja prints them) and checks its answer: a case either passes or fails with its message.
# Usage: scripts/check-compiled-includes-test.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd -P)"
# A build folder inside the tree, as the presets' are, so that the build's own files are in it.
mkdir -p "$root/build"
work=$(mktemp -d -p "$root/build" compiled-includes-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build"
cat >"$work/ninja" <<'EOF'
#!/usr/bin/env bash
# "-n" prints the pending steps, "-t deps" the records of the case.
case " $* " in
  *" -n "*) cat "$NINJA_STANDIN/pending" ;;
  *" -t deps "*) cat "$NINJA_STANDIN/deps" ;;
esac
EOF
chmod +x "$work/ninja"
export NINJA_STANDIN="$work"

# One case: name, expected ("pass" or a piece of the failure message), the pending steps, then
# the records: "object:" lines and the dependencies after each, the source first. @ is the root.
fail=0
check() {
  local name="$1" expected="$2" pending="$3" line
  shift 3
  printf '%b' "$pending" >"$work/pending"
  : >"$work/deps"
  for line in "$@"; do
    line=${line//@/$root}
    case "$line" in
      *:) echo "$line #deps 1, deps mtime 1 (VALID)" ;;
      *) echo "    $line" ;;
    esac
  done >>"$work/deps"
  local output status=0
  output=$("$root/scripts/check-compiled-includes.sh" "$root/cmake/layers.txt" "$work/build" "$work/ninja" 2>&1) || status=$?
  if [ "$expected" = pass ]; then
    [ "$status" -eq 0 ] || { echo "FAIL $name: refused: $output"; fail=1; }
  elif [ "$status" -eq 0 ] || [[ "$output" != *"$expected"* ]]; then
    echo "FAIL $name: wanted a failure saying \"$expected\", got ($status): $output"
    fail=1
  fi
}

# The root from the build folder.
up=$(echo "${work#"$root"/}/build" | sed 's|[^/]*|..|g')/
mapping=(m.o: @/velmora/mapping/located_element.cc @/velmora/mapping/located_element.h)
check "own, lower and system headers" pass "" "${mapping[@]}" @/velmora/binding/tie.h \
  @/velmora/platform/system/unicode_string.h /usr/include/c++/12/vector @/velmora/velmora_c.h
check "a header generated in the build folder" pass "" "${mapping[@]}" "$work/build/velmora/module/generated.h"
check "a header of a layer above" "velmora/mapping may not use velmora/module" "" "${mapping[@]}" \
  @/velmora/module/module_object.h
check "a path with .. parts" "velmora/mapping may not use velmora/module" "" "${mapping[@]}" \
  @/velmora/mapping/../module/module_object.h
check "a path relative to the build folder" "velmora/mapping may not use velmora/versioning" "" "${mapping[@]}" \
  "${up}velmora/versioning/versioning_mapping.h"
check "an unrelated folder of the same layer" "velmora/mapping may not use velmora/versioning" "" "${mapping[@]}" \
  @/velmora/versioning/versioning_mapping.h
check "a test fixture of its own folder" "reads the test fixture velmora/mapping/x_testing.h" "" "${mapping[@]}" \
  @/velmora/mapping/x_testing.h
check "the shared fixtures" "reads the test fixture velmora/testing/scratch_testing.h" "" "${mapping[@]}" \
  @/velmora/testing/scratch_testing.h
check "the umbrella header" "the umbrella header velmora/velmora.h" "" "${mapping[@]}" @/velmora/velmora.h
check "another folder's internal header" "internal to velmora/platform/system" "" "${mapping[@]}" \
  @/velmora/platform/system/internal/file_system.h
check "a header outside the library" "tools/velmora/line_stream.h, which is not the library's" "" "${mapping[@]}" \
  @/tools/velmora/line_stream.h
check "a test reads anything" pass "" "${mapping[@]}" t.o: @/velmora/mapping/located_element_test.cc \
  @/velmora/module/module_object.h @/velmora/mapping/mapping_testing.h
check "a shared fixture's source reads anything" pass "" "${mapping[@]}" \
  f.o: @/velmora/testing/allocation_failure_testing.cc @/velmora/testing/allocation_failure_testing.h
check "a compile check reads anything" pass "" "${mapping[@]}" c.o: @/velmora/binding/compile_checks/bind_direct.cc \
  @/velmora/module/module_object.h
check "a program reads the records" pass "" "${mapping[@]}" p.o: @/tools/velmora/main.cc \
  @/velmora/versioning/records/table_line.h
check "a program reads an internal header" "a header internal to the library" "" "${mapping[@]}" \
  p.o: @/tools/velmora/main.cc @/velmora/mapping/internal/record_key.h
check "a program reads a private header" "a header internal to the library" "" "${mapping[@]}" \
  p.o: @/bench/mapping_bench.cc @/velmora/adapters/private/generic_naming_flag.h
check "each object on its own" "velmora/platform/runtime may not use velmora/binding" "" "${mapping[@]}" \
  r.o: @/velmora/platform/runtime/om_module.cc @/velmora/binding/tie.h
check "an object still to compile" "build it first" "[1/2] Building CXX object m.o\n" "${mapping[@]}"
check "no object of the library" "build it first" "" t.o: @/velmora/mapping/located_element_test.cc

[ "$fail" -eq 0 ] && echo "compiled includes check: every case answered as expected"
exit "$fail"
