#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs scripts/check-ci-chains.sh on one made-up line for each case and checks its answer.
# Usage: scripts/check-ci-chains-test.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
# expected ("pass" or "fail"), the script's text
check() {
  printf '%s\n' "$2" >"$work/run"
  local status=0
  "$root/scripts/check-ci-chains.sh" "$work/run" >/dev/null || status=$?
  if { [ "$1" = pass ] && [ "$status" -ne 0 ]; } || { [ "$1" = fail ] && [ "$status" -eq 0 ]; }; then
    echo "FAIL: wanted $1 for: $2"
    fail=1
  fi
}
check fail 'scripts/setup.sh && cmake --workflow --preset debug'
check fail 'a && b && c || true'
check fail 'a && b || exit 0'
check fail $'cmake --preset fuzz \\\n  && cmake --build --preset fuzz'
check fail '  a && b # || exit 1'
check pass 'scripts/setup.sh && cmake --workflow --preset debug || exit 1'
check pass $'cmake --preset fuzz && \\\n  cmake --build --preset fuzz || exit 1'
check pass 'a || exit 1'
check pass '(cd "$dir" && ./program) &'
check pass 'x=$(cd "$dir" && pwd)'
check pass 'if [ -f a ] && [ -f b ]; then'
check pass 'echo "build && test"'
check pass '# a && b'
[ "$fail" -eq 0 ] && echo "ci chains check: every case answered as expected"
exit "$fail"
