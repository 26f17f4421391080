#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when the compiler, building an object of the library, read a header of a layer the
# object's folder may not use: the layers of cmake/layers.txt held over the headers each object
# read, as the build's dependency records list them (`ninja -t deps`), whatever form the include
# took (a macro, a comment inside the directive, a line continued, a header in between that
# includes another). Code of a component folder may read its own headers, those of the folders it
# reaches, and the headers at velmora/ itself but the umbrella velmora/velmora.h; a folder's
# internal/ headers are its own; no test fixture (*_testing.h) and nothing outside velmora/. Tests
# (*_test.cc, *_testing.cc, compile_checks/) may read anything. Programs outside the library (the
# tool, benchmarks, fuzz targets, examples, load tests) may read no internal/ or private/ header.
# The records are those of the objects built: the check refuses a tree with an object still to
# compile (build it first).
# Usage: scripts/check-compiled-includes.sh cmake/layers.txt <build> [ninja]
set -euo pipefail
layers="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$(cd "$2" && pwd -P)"
ninja="${3:-ninja}"
root="$(cd "$(dirname "$0")/.." && pwd -P)"
cd "$root"
source scripts/layers-common.sh "$layers"

stale=$("$ninja" -C "$build" -n 2>/dev/null | grep -cE 'Building (CXX|C) object' || true)
if [ "$stale" -gt 0 ]; then
  echo "compiled includes: $stale objects of $build are not compiled or out of date: build it first"
  exit 1
fi

# The folders and what each reaches, one line each, for awk.
reach_file=$(mktemp)
trap 'rm -f "$reach_file"' EXIT
for folder in "${folders[@]}"; do echo "$folder${reach[$folder]}"; done >"$reach_file"

"$ninja" -C "$build" -t deps | awk -v root="$root" -v build="$build" -v reach_file="$reach_file" '
  # The path below root of a dependency ("" outside the tree or inside the build folder).
  function tree_path(path,   parts, n, i, out, k, result) {
    if (substr(path, 1, 1) != "/") path = build "/" path
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
      if (parts[i] == "" || parts[i] == ".") continue
      if (parts[i] == "..") { if (k > 0) --k; continue }
      out[++k] = parts[i]
    }
    result = ""
    for (i = 1; i <= k; ++i) result = result "/" out[i]
    if (index(result "/", build "/") == 1) return ""
    if (index(result, root "/") != 1) return ""
    return substr(result, length(root) + 2)
  }
  function owner(path,   folder, best) {
    best = ""
    for (folder in reaches)
      if (index(path, folder "/") == 1 && length(folder) > length(best)) best = folder
    return best
  }
  function report(message) {
    if (!(message in reported)) { reported[message] = 1; print message; failed = 1 }
  }
  BEGIN {
    while ((getline line < reach_file) > 0) {
      n = split(line, words, " ")
      reaches[words[1]] = " "
      for (i = 2; i <= n; ++i) reaches[words[1]] = reaches[words[1]] words[i] " "
    }
  }
  /^[^ ].*: #deps / { source = ""; kind = ""; ++objects; next }
  /^    / {
    path = tree_path(substr($0, 5))
    if (kind == "") {
      # The first dependency is the source compiled.
      source = path
      if (source == "" || source ~ /_test\.(cc|c)$/ || source ~ /_testing\.cc$/ || source ~ /\/compile_checks\//) kind = "test"
      else if ((folder = owner(source)) != "") { kind = "library"; ++library }
      else if (source ~ /^(tools|bench|fuzz|examples|tests)\//) kind = "program"
      else kind = "other"
      next
    }
    if (path == "" || kind == "test" || kind == "other") next
    if (kind == "program") {
      if (path ~ /^velmora\/.*\/(internal|private)\//) report(source ": reads " path ", a header internal to the library")
      next
    }
    if (path ~ /_testing\.h$/) { report(source ": reads the test fixture " path); next }
    used = owner(path)
    if (used == "") {
      if (path == "velmora/velmora.h") report(source ": reads the umbrella header " path ", above every component")
      else if (path !~ /^velmora\/[^\/]+$/) report(source ": reads " path ", which is not the library'"'"'s")
      next
    }
    if (used == folder) next
    if (path ~ /\/internal\//) { report(source ": reads " path ", internal to " used); next }
    if (index(reaches[folder], " " used " ") == 0)
      report(source ": reads " path ": " folder " may not use " used " (a layer above it, or unrelated)")
  }
  END {
    if (library == 0) { print "compiled includes: no object of the library in the dependency records of " build ": build it first"; exit 1 }
    if (!failed) print "compiled includes: every header read by the library'"'"'s " library " objects runs down the layers"
    exit failed
  }'
