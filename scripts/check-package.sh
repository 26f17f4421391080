#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the package conventions on an installed build: the pkg-config file builds a program,
# find_package(Velmora COMPONENTS Platform) gives the platform library alone and refuses an
# unknown component, the version header agrees with the project version, the version file and
# the sonames follow the versioning policy, the licence is installed and named by both package
# descriptions, and a project that builds Velmora as a subproject gets no tests, no tool and no
# installed files of Velmora, also on a machine without CLI11 and nlohmann-json (hidden in a
# mount namespace of its own, which needs root). Usage: scripts/check-package.sh <build directory>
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

# The licence: installed with the package, and named by velmora.pc and the CMake package.
cmp -s LICENSE "$prefix/share/doc/Velmora/LICENSE" || fail "LICENSE is not installed in share/doc/Velmora"
grep -qx 'License: Apache-2.0' "$pc_dir/velmora.pc" || fail "velmora.pc names no licence"
cmp -s LICENSE "$(pkg-config --variable=licensefile velmora)" || fail "velmora.pc's licensefile is not the licence"

# The version file accepts the same major and minor version only while the major is 0 (the
# minor is the ABI then), the same major from 1.0 on; the sonames say the same.
major=${version%%.*}
minor=${version#*.}
minor=${minor%%.*}
if [ "$major" = 0 ]; then
  abi_version="$major.$minor"
  refused=("$major.$((minor + 1))" "$((major + 1)).0")
  [ "$minor" -gt 0 ] && refused+=("$major.$((minor - 1))")
else
  abi_version="$major"
  refused=("$((major + 1)).0" "$((major - 1)).0")
fi
mkdir -p "$work/version-file"
cat >"$work/version-file/CMakeLists.txt" <<'CODE'
cmake_minimum_required(VERSION 3.25)
project(VersionFile LANGUAGES NONE)
find_package(Velmora ${REQUEST} CONFIG REQUIRED)
file(WRITE ${CMAKE_BINARY_DIR}/found.txt "${Velmora_VERSION} ${Velmora_LICENSE} ${Velmora_LICENSE_FILE}\n")
CODE
find_version() {
  rm -rf "$work/version-file/build"
  cmake -S "$work/version-file" -B "$work/version-file/build" -DVelmora_DIR="$prefix/lib/cmake/Velmora" \
    -DREQUEST="$1" >/dev/null 2>&1
}
find_version "$major.$minor" || fail "find_package(Velmora $major.$minor) refused version $version"
read -r found_version found_licence found_licence_file <"$work/version-file/build/found.txt"
[ "$found_version" = "$version" ] || fail "the CMake package found version $found_version, not $version"
[ "$found_licence" = "Apache-2.0" ] || fail "the CMake package names the licence '$found_licence'"
cmp -s LICENSE "$found_licence_file" || fail "Velmora_LICENSE_FILE is not the installed licence"
for request in "${refused[@]}"; do
  if find_version "$request"; then fail "find_package(Velmora $request) accepted version $version"; fi
done
for library in Velmora VelmoraPlatform; do
  soname=$(readelf -d "$libdir/lib$library.so" | sed -nE 's/.*Library soname: \[(.*)\].*/\1/p')
  [ "$soname" = "lib$library.so.$abi_version" ] || fail "lib$library.so has the soname '$soname', not lib$library.so.$abi_version"
done

# Velmora as a subproject on a machine without the tool's libraries: a parent project, through
# add_subdirectory and through FetchContent, configures and builds without them, gets no tool,
# and installs only its own files.
mkdir -p "$work/subproject/add" "$work/subproject/fetch"
cat >"$work/subproject/main.cc" <<'CODE'
#include <cstdio>
#include <velmora/velmora.h>
int main() { std::printf("%s\n", ORVIExchangeReport::ClassName()); }
CODE
cat >"$work/subproject/add/CMakeLists.txt" <<CODE
cmake_minimum_required(VERSION 3.25)
project(AddSubdirectoryParent LANGUAGES CXX)
include(GNUInstallDirs)
add_subdirectory("$source_dir" velmora)
if(TARGET velmora OR TARGET runtime_test)
  message(FATAL_ERROR "the parent project gets the tool or tests")
endif()
add_executable(app ../main.cc)
target_link_libraries(app PRIVATE Velmora::Velmora)
install(TARGETS app)
CODE
cat >"$work/subproject/fetch/CMakeLists.txt" <<CODE
cmake_minimum_required(VERSION 3.25)
project(FetchContentParent LANGUAGES CXX)
include(FetchContent)
FetchContent_Declare(velmora SOURCE_DIR "$source_dir")
FetchContent_MakeAvailable(velmora)
if(TARGET velmora OR VELMORA_BUILD_TOOL OR VELMORA_INSTALL)
  message(FATAL_ERROR "the parent project gets the tool or Velmora's install rules")
endif()
CODE
# Run inside the namespace: first proves that the libraries are out of sight, then uses Velmora.
cat >"$work/subproject/run.sh" <<'CODE'
set -euo pipefail
work="$1"
mkdir -p "$work/probe"
cat >"$work/probe/CMakeLists.txt" <<'PROBE'
cmake_minimum_required(VERSION 3.25)
project(Probe LANGUAGES NONE)
find_package(CLI11 CONFIG QUIET)
find_package(nlohmann_json CONFIG QUIET)
find_path(cli11_header CLI/CLI.hpp)
find_path(json_header nlohmann/json.hpp)
if(CLI11_FOUND OR nlohmann_json_FOUND OR cli11_header OR json_header)
  message(FATAL_ERROR "CLI11 or nlohmann-json is still visible")
endif()
PROBE
cmake -S "$work/probe" -B "$work/probe/build" >/dev/null ||
  { echo "check-package: CLI11 or nlohmann-json could not be hidden" >&2; exit 1; }
cmake -S "$work/add" -B "$work/add/build" -G Ninja >/dev/null
cmake --build "$work/add/build" --parallel 8 >/dev/null
[ "$("$work/add/build/app")" = "ORVIExchangeReport" ] || { echo "check-package: the parent's program failed" >&2; exit 1; }
cmake --install "$work/add/build" --prefix "$work/add/install" >/dev/null
installed=$(cd "$work/add/install" && find . -type f | sort)
[ "$installed" = "./bin/app" ] || { printf 'check-package: the parent installed Velmora files:\n%s\n' "$installed" >&2; exit 1; }
# A parent that asks for them installs the libraries, the package and the licence, no tool.
cmake "$work/add/build" -DVELMORA_INSTALL=ON >/dev/null
cmake --build "$work/add/build" --parallel 8 >/dev/null
cmake --install "$work/add/build" --prefix "$work/add/install-velmora" >/dev/null
for file in share/doc/Velmora/LICENSE lib/cmake/Velmora/VelmoraConfig.cmake include/velmora/velmora.h; do
  [ -f "$work/add/install-velmora/$file" ] || { echo "check-package: VELMORA_INSTALL installs no $file" >&2; exit 1; }
done
[ ! -e "$work/add/install-velmora/bin/velmora" ] || { echo "check-package: the parent installed the tool" >&2; exit 1; }
cmake -S "$work/fetch" -B "$work/fetch/build" -G Ninja >/dev/null
CODE
# The files of both libraries' Debian packages, and the same folders under /usr/local, each
# masked by an empty folder (a file by an empty one) that only this namespace sees.
hidden=(/usr/include/CLI /usr/include/nlohmann /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json
  /usr/lib/cmake/CLI11 /usr/lib/cmake/nlohmann_json /usr/share/pkgconfig/CLI11.pc
  /usr/share/pkgconfig/nlohmann_json.pc /usr/local/include/CLI /usr/local/include/nlohmann
  /usr/local/lib/cmake/CLI11 /usr/local/lib/cmake/nlohmann_json /usr/local/share/cmake/CLI11
  /usr/local/share/cmake/nlohmann_json)
# shellcheck disable=SC2016
mask='mount --make-rprivate /
for path in "${@:2}"; do
  if [ -d "$path" ]; then mount -t tmpfs -o ro tmpfs "$path"; elif [ -e "$path" ]; then mount --bind /dev/null "$path"; fi
done
bash "$1/run.sh" "$1"'
if ! unshare -m true 2>/dev/null; then
  fail "cannot make a mount namespace (unshare -m needs root) to hide CLI11 and nlohmann-json"
fi
unshare -m bash -c "$mask" mask "$work/subproject" "${hidden[@]}" ||
  fail "Velmora as a subproject needs CLI11 or nlohmann-json, or installs its files into the parent's prefix"
echo "check-package: pkg-config, components, version header and file, sonames, licence and subproject use ok"
