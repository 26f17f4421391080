#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the package conventions on an installed build: the pkg-config file builds a program,
# find_package(Velmora COMPONENTS Platform) gives the platform library alone and refuses an
# unknown component, the version header agrees with the project version, and a project that
# builds Velmora as a subproject gets no tests. Usage: scripts/check-package.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd)"
build="$(cd "$1" && pwd)"
prefix="$build/package-install"
work="$build/package-check"
rm -rf "$prefix" "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-package: $*" >&2; exit 1; }

# pkg-config: velmora.pc, found beside the CMake package, builds and links an example.
pc_dir=$(dirname "$(find "$prefix" -name velmora.pc -print -quit)")
[ -f "$pc_dir/velmora.pc" ] || fail "no velmora.pc installed"
[ -d "$pc_dir/../cmake/Velmora" ] || fail "velmora.pc is not beside the CMake package"
export PKG_CONFIG_PATH="$pc_dir"
libdir=$(pkg-config --variable=libdir velmora)
# shellcheck disable=SC2046
c++ -std=c++17 -o "$work/effectivity_elements" examples/effectivity_elements/*.cc \
  $(pkg-config --cflags --libs velmora) -Wl,-rpath,"$libdir"
"$work/effectivity_elements" | diff -u examples/effectivity_elements/expected_output.txt - ||
  fail "the example built through pkg-config printed something else"
[ "$(pkg-config --modversion velmora)" = "$(sed -nE 's/^project\(Velmora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)" ] ||
  fail "velmora.pc does not carry the project version"

# The version header carries the project version too.
cat >"$work/version.cc" <<'CODE'
#include <cstdio>
#include <velmora/version.h>
int main() {
  std::printf("%d.%d.%d %s\n", VELMORA_VERSION_MAJOR, VELMORA_VERSION_MINOR, VELMORA_VERSION_PATCH, VELMORA_VERSION_STRING);
}
CODE
c++ -std=c++17 -o "$work/version" "$work/version.cc" $(pkg-config --cflags velmora)
version=$(sed -nE 's/^project\(Velmora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
[ "$("$work/version")" = "$version $version" ] || fail "velmora/version.h does not carry the project version"

# COMPONENTS Platform: the platform library alone; an unknown component is refused.
mkdir -p "$work/platform"
cat >"$work/platform/CMakeLists.txt" <<'CODE'
cmake_minimum_required(VERSION 3.25)
project(PlatformOnly LANGUAGES CXX)
find_package(Velmora CONFIG REQUIRED COMPONENTS ${COMPONENT})
add_executable(platform_only main.cc)
target_link_libraries(platform_only PRIVATE Velmora::Platform)
CODE
cat >"$work/platform/main.cc" <<'CODE'
#include <cstdio>
#include <velmora/platform/system/unicode_string.h>
int main() {
  ORVUnicodeString text("platform");
  std::printf("%s %d\n", text.ConvertToChar(), text.GetLengthInChar());
}
CODE
cmake -S "$work/platform" -B "$work/platform/build" -G Ninja -DVelmora_DIR="$prefix/lib/cmake/Velmora" \
  -DCOMPONENT=Platform >/dev/null
cmake --build "$work/platform/build" >/dev/null
[ "$("$work/platform/build/platform_only")" = "platform 8" ] || fail "the Platform component does not work"
if cmake -S "$work/platform" -B "$work/platform/unknown" -G Ninja -DVelmora_DIR="$prefix/lib/cmake/Velmora" \
     -DCOMPONENT=Nonexistent >/dev/null 2>&1; then
  fail "find_package accepted an unknown component"
fi

# As a subproject, Velmora builds no tests by default.
mkdir -p "$work/parent"
cat >"$work/parent/CMakeLists.txt" <<CODE
cmake_minimum_required(VERSION 3.25)
project(Parent LANGUAGES CXX)
add_subdirectory("$source_dir" velmora)
if(VELMORA_BUILD_TESTS OR TARGET runtime_test)
  message(FATAL_ERROR "tests are built for a parent project")
endif()
CODE
cmake -S "$work/parent" -B "$work/parent/build" -G Ninja >/dev/null || fail "Velmora as a subproject builds tests"
echo "check-package: pkg-config, components, version header and subproject use ok"
