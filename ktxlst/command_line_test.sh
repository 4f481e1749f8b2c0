#!/usr/bin/env bash
# ktxlst --help and --version on a real pseudo-terminal: the text alone, byte for byte, with no
# sign of the dialogue (no screen switch, no installation looked for), and status 0; status 1
# when the text cannot be written.  Usage: command_line_test.sh KTXLST VERSION
set -euo pipefail
ktxlst=$(realpath "$1") version=$2
command -v script > /dev/null || { echo "script (util-linux) is not installed" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "command line: $*" >&2; exit 1; }

# On a terminal the line discipline turns each line end into CR LF.
on_pty() {  # on_pty ARGS...: the bytes the terminal got; the status in $work/status
  script -qec "cd '$work' && env -i '$ktxlst' $*; echo \$? > '$work/status'" /dev/null < /dev/null
}

printf 'ktxlst %s\r\n' "$version" > "$work/want"
on_pty --version > "$work/got"
cmp "$work/want" "$work/got" || fail "--version on a terminal: $(od -c "$work/got" | head -3)"
[ "$(cat "$work/status")" = 0 ] || fail "--version ends with status $(cat "$work/status")"

"$ktxlst" --help < /dev/null > "$work/help" || fail "--help through a pipe fails"
grep -q '^Usage: ktxlst \[-q\]$' "$work/help" || fail "--help prints no usage"
sed 's/$/\r/' "$work/help" > "$work/want"
on_pty ignored --help > "$work/got"
cmp "$work/want" "$work/got" || fail "--help on a terminal differs from --help through a pipe"
[ "$(cat "$work/status")" = 0 ] || fail "--help ends with status $(cat "$work/status")"
[ ! -e "$work/KTXLST.TXT" ] || fail "--help ran a report"

status=0
"$ktxlst" --version > /dev/full || status=$?
[ "$status" = 1 ] || fail "--version into a full disk ends with status $status, not 1"
echo "command line: ok"
