#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the release packages of a build of the `package` preset (cmake --workflow --preset
# package): the Debian package holds each file in its Debian place; installed into a scratch
# root (dpkg -x, no root rights needed), it builds and runs tests/consumer through find_package
# and a program through pkg-config, runs its tool, and its Python package finds its library
# there and runs two exports; the TGZ archive holds the same files; the source archive holds
# the project's files and no build, version control or cache files.
# Usage: scripts/check-release-packages.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "$1" && pwd)"
fail() { echo "check-release-packages: $*" >&2; exit 1; }
deb=$(find "$build/packages" -maxdepth 1 -name 'velmora_*.deb' -print -quit)
tgz=$(find "$build/packages" -maxdepth 1 -name 'Velmora-*.tar.gz' ! -name '*-source.tar.gz' -print -quit)
[ -n "$deb" ] || fail "no .deb in $build/packages"
[ -n "$tgz" ] || fail "no .tar.gz in $build/packages"
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
version=$(sed -nE 's/^project\(Velmora VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
abi=${version%.*}

# Each part in its Debian place.
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|')
for file in "/usr/lib/$arch/libVelmora.so.$abi" "/usr/lib/$arch/libVelmoraPlatform.so.$abi" \
    "/usr/lib/$arch/libVelmora.so" /usr/include/velmora/velmora.h /usr/include/velmora/velmora_c.h \
    /usr/include/velmora/version.h "/usr/lib/$arch/cmake/Velmora/VelmoraConfig.cmake" \
    "/usr/lib/$arch/pkgconfig/velmora.pc" /usr/bin/velmora /usr/share/man/man1/velmora.1 \
    /usr/share/bash-completion/completions/velmora /usr/lib/python3/dist-packages/velmora/__init__.py \
    /usr/lib/python3/dist-packages/velmora/py.typed /usr/lib/python3/dist-packages/velmora/_installed.py \
    /usr/share/doc/Velmora/LICENSE /usr/share/doc/Velmora/NOTICE; do
  grep -qxF "$file" <<<"$listing" || fail "the .deb has no $file"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' || fail "the .deb does not depend on libstdc++6"
# The archive holds the same tree, without /usr.
archived=$(tar -tzf "$tgz" | sed -E 's|^[^/]+/|/usr/|' | grep -v '/$' | sort)
[ "$archived" = "$(grep -v '/$' <<<"$listing" | sort)" ] || fail "the .tar.gz and the .deb hold different files"

# Installed into a scratch root.
root="$build/deb-root"
rm -rf "$root" "$build/deb-consumer" "$build/deb-work"
dpkg -x "$deb" "$root"
mkdir -p "$build/deb-work"
cmake -S tests/consumer -B "$build/deb-consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >/dev/null
cmake --build "$build/deb-consumer" >/dev/null
[ "$("$build/deb-consumer/consumer")" = "ORVIExchangeEffectivityElement {1D321DA1-F3AE-41AC-8A54-D110D0579EF7}" ] ||
  fail "the consumer built against the .deb's package printed something else"
export PKG_CONFIG_PATH="$root/usr/lib/$arch/pkgconfig"
[ "$(pkg-config --modversion velmora)" = "$version" ] || fail "velmora.pc of the .deb does not say $version"
# shellcheck disable=SC2046
c++ -std=c++17 -o "$build/deb-work/effectivity_elements" examples/effectivity_elements/*.cc \
  $(pkg-config --cflags --libs velmora) -Wl,-rpath,"$root/usr/lib/$arch"
"$build/deb-work/effectivity_elements" | diff -u examples/effectivity_elements/expected_output.txt - ||
  fail "the example built through the .deb's velmora.pc printed something else"
[ "$("$root/usr/bin/velmora" --version)" = "velmora $version" ] || fail "the .deb's tool does not run"
# The Python package finds the library beside it in the root, not another one.
mkdir -p "$build/deb-work/tables"
found=$(cd "$build/deb-work" && env -u VELMORA_LIBRARY PYTHONPATH="$root/usr/lib/python3/dist-packages" \
  ORVTemp="$build/deb-work/tables" /usr/bin/python3 -c '
import velmora
for export in (1, 2):
    with velmora.VersioningTable("model") as table:
        if table.locate("#1234", "2026-11-02") is None and table.needs_store():
            table.store("#1234", "2026-11-02", "T1")
print(velmora.__version__, velmora.library_path)' | tail -1)
[ "${found%% *}" = "$version" ] || fail "the .deb's Python package reports '$found'"
case "$(realpath "${found#* }")" in "$root"/*) ;; *) fail "the .deb's Python package loaded ${found#* }" ;; esac
[ "$(cat "$build/deb-work/tables/model.txt")" = "#1234    2026-11-02    T1" ] || fail "the Python exports wrote no table"

# The source archive: what git tracks, nothing else.
(cd "$build" && cpack --config CPackSourceConfig.cmake >/dev/null)
source_tgz=$(find "$build/packages" -maxdepth 1 -name 'Velmora-*-source.tar.gz' -print -quit)
[ -n "$source_tgz" ] || fail "no source archive in $build/packages"
sources=$(tar -tzf "$source_tgz" | grep -v '/$' | sed -E 's|^[^/]+/||' | sort)
if git rev-parse --git-dir >/dev/null 2>&1; then
  tracked=$(git ls-files | sort)
  [ "$sources" = "$tracked" ] || fail "the source archive holds other files than git tracks: $(diff <(echo "$tracked") <(echo "$sources") | head -5)"
fi
echo "check-release-packages: $(basename "$deb"), $(basename "$tgz") and $(basename "$source_tgz") ok"
