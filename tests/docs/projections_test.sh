#!/usr/bin/env bash
# The projection codes' names: ktxidx --help lists them from the program's own table, and the
# manual page names each code the same way.
# Usage: projections_test.sh KTXIDX MANUAL_PAGE
. "$(dirname "$0")/../e2e/preamble.sh"
ktxidx=$1 page=$2
fail() { echo "projection names: $*" >&2; exit 1; }
"$ktxidx" --help | sed -n '/^  projection /,/^  [a-z]/p' | sed '$d' | tr -s ' \n' ' ' > "$work/help"
# Each "N Name" pair, one a line: "0 Rectangular", "1 Polar", ...
grep -oE '[0-9] [A-Z][A-Za-z-]+' "$work/help" > "$work/pairs" || fail "--help names no code"
[ "$(wc -l < "$work/pairs")" -ge 7 ] || fail "--help names only $(tr '\n' ',' < "$work/pairs")"
sed -n '/^\.B projection$/,/^\.TP$/p' "$page" | sed 's/\\-/-/g' | tr '\n' ' ' > "$work/manual"
while read -r pair; do
  grep -qF -- "$pair" "$work/manual" || fail "$page does not name $pair as --help does"
done < "$work/pairs"
