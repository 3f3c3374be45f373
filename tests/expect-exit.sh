#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command and checks its exit status and the first line it prints.
#   expect-exit.sh STATUS stdout|stderr PATTERN COMMAND...
# PATTERN is an extended regular expression for the first line of that stream;
# with stderr, the program must print that one line and nothing more.
set -u
want_status=$1 stream=$2 pattern=$3
shift 3
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$@" >"$out" 2>"$err" </dev/null
status=$?
fail=0
[ "$status" -eq "$want_status" ] || { echo "exit status $status, expected $want_status"; fail=1; }
if [ "$stream" = stderr ]; then file=$err; else file=$out; fi
first=$(head -n 1 "$file")
echo "$first" | grep -Eq -- "$pattern" || { echo "first line of $stream: '$first', expected /$pattern/"; fail=1; }
if [ "$stream" = stderr ] && [ "$(wc -l <"$err")" -ne 1 ]; then
  echo "expected one line on stderr, got:"; cat "$err"; fail=1
fi
[ "$fail" -eq 0 ] || { echo "--- stdout:"; cat "$out"; echo "--- stderr:"; cat "$err"; }
exit $fail
