#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks what the module imports from the platform library against the host's contract
# (scripts/platform_contract.txt): on Linux the undefined dynamic symbols of lib/libVelmora.so
# that lib/libVelmoraPlatform.so defines, on Windows the names that bin/Velmora.dll imports from
# VelmoraPlatform.dll. A host that supplies exactly the contract's services must be able to load
# the module, so any other name fails the check, and each is listed.
# Usage: scripts/check-imports.sh <build directory> [allow-list]
set -euo pipefail
build=$1
allowed=${2:-"$(dirname "$0")/platform_contract.txt"}

if [ -f "$build/lib/libVelmora.so" ]; then
  module="$build/lib/libVelmora.so"
  platform="$build/lib/libVelmoraPlatform.so"
  imported() {
    comm -12 <(nm -D --undefined-only "$module" | awk '{print $NF}' | sed 's/@.*//' | sort -u) \
             <(nm -D --defined-only "$platform" | awk '{print $NF}' | sed 's/@.*//' | sort -u)
  }
  demangle=c++filt
elif [ -f "$build/bin/Velmora.dll" ]; then
  module="$build/bin/Velmora.dll"
  objdump=x86_64-w64-mingw32-objdump
  command -v "$objdump" >/dev/null || objdump=objdump
  demangle=x86_64-w64-mingw32-c++filt
  command -v "$demangle" >/dev/null || demangle=c++filt
  # The import table's entries under the platform DLL's name, up to the next DLL's.
  imported() {
    "$objdump" -p "$module" | awk '/^[ \t]*DLL Name:/ {from = tolower($NF) == "velmoraplatform.dll"; next}
                                   from && /^[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+[^ \t]+/ {print $3}
                                   /^$/ {from = 0}' | sort -u
  }
else
  echo "no libVelmora.so or Velmora.dll in $build"
  exit 1
fi

# The allow-list's names and patterns, without comments and blank lines.
patterns=()
while IFS= read -r line; do
  line=${line%%#*}
  line=${line%"${line##*[![:space:]]}"}
  [ -n "$line" ] && patterns+=("$line")
done <"$allowed"

symbols=$(imported)
if [ -z "$symbols" ]; then
  echo "$module: imports nothing from the platform library; is it the module?"
  exit 1
fi

# Each import demangled and cut at its parameter list ("ORVHashTable::Insert(void*)" becomes
# "ORVHashTable::Insert"; a trailing " const" goes with the parameters).
unlisted=()
count=0
while IFS=$'\t' read -r symbol name; do
  count=$((count + 1))
  base=${name%%(*}
  listed=0
  for pattern in "${patterns[@]}"; do
    # shellcheck disable=SC2053  # the pattern is a glob on purpose
    if [[ $base == $pattern ]]; then
      listed=1
      break
    fi
  done
  [ $listed -eq 1 ] || unlisted+=("$name  [$symbol]")
done < <(paste <(printf '%s\n' "$symbols") <(printf '%s\n' "$symbols" | "$demangle"))

if [ ${#unlisted[@]} -gt 0 ]; then
  echo "$module: ${#unlisted[@]} import(s) from the platform outside the host's contract ($allowed):"
  printf '  %s\n' "${unlisted[@]}"
  exit 1
fi
echo "imports: $count names from the platform, all in the host's contract"
