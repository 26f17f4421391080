#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails on a line of a CI script that chains commands with && without ending in `|| exit 1`:
# under set -e a failed command on the left of && stops nothing, and the run carries on. A chain
# inside ( ) or $( ) gives its status to what runs it, and one in the condition of if, elif,
# while or until is tested, so those are left alone; quoted text and comments are not code.
# Usage: scripts/check-ci-chains.sh [file...] (default: .ci/run)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- .ci/run
awk '
  # Lines continued with a backslash are one line.
  /\\$/ { held = held substr($0, 1, length($0) - 1) " "; next }
  {
    line = held $0
    held = ""
    code = line
    gsub(/\x27[^\x27]*\x27/, "", code)
    gsub(/"([^"\\]|\\.)*"/, "", code)
    sub(/(^|[ \t])#.*/, "", code)
    while (gsub(/\([^()]*\)/, "", code)) {}
    if (code !~ /&&/) next
    if (code ~ /^[ \t]*(if|elif|while|until)[ \t]/) next
    if (code ~ /\|\|[ \t]*exit[ \t]+1[ \t]*$/) next
    print FILENAME ":" FNR ": a chain with && that does not end in || exit 1: " line
    failed = 1
  }
  END { exit failed }
' "$@" && echo "ci chains: every chain of commands fails the run when one of them fails"
