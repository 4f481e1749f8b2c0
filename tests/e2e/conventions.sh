#!/usr/bin/env bash
# The command-line conventions every program keeps: -V is --version, "--" ends the options, a
# usage message ends with "Try 'PROG --help'.", and a --help or --version that cannot be written
# says so.  Usage: conventions.sh PROGRAM
. "$(dirname "$0")/preamble.sh"
program=$1 name=$(basename "$1")
fail() { echo "$name conventions: $*" >&2; exit 1; }

[ "$("$program" -V)" = "$("$program" --version)" ] || fail "-V is not --version"
status=0
"$program" --no-such-option > /dev/null 2> "$work/stderr" < /dev/null || status=$?
[ "$status" = 2 ] || fail "a usage error ends with status $status"
[ "$(tail -1 "$work/stderr")" = "Try '$name --help'." ] ||
  fail "a usage message ends with \"$(tail -1 "$work/stderr")\""
for option in --help --version; do
  status=0
  "$program" "$option" > /dev/full 2> "$work/stderr" || status=$?
  [ "$status" = 1 ] || fail "$option into a full disk ends with status $status"
  [ "$(cat "$work/stderr")" = "$name: cannot write standard output: No space left on device" ] ||
    fail "$option into a full disk says \"$(cat "$work/stderr")\""
done
echo "$name conventions: ok"
