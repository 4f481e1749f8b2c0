#!/usr/bin/env bash
# The bash completions of the three programs: each loads in bash and completes options, their
# values and paths.  Usage: completions.sh COMPLETIONS_DIR
. "$(dirname "$0")/preamble.sh"
dir=$(realpath "$1")
mkdir "$work/pages" && touch "$work/reports.prn" "$work/"$'two\nlines.bin'
fail() { echo "completions: $*" >&2; exit 1; }

for program in ktxlst ktxidx ktxpdf; do
  bash -n "$dir/$program" || fail "$program does not parse"
  got=$(bash --norc --noprofile -c 'source "$1" && complete -p "$2"' sh "$dir/$program" "$program") ||
    fail "$program registers no completion"
  [[ $got == "complete "*"-F _$program $program" ]] || fail "$program: $got"
done

# completes PROGRAM WANT WORD...: completing the last WORD (bash's own split, '=' a word of its
# own) gives WANT.
completes() {
  local program=$1 want=$2
  shift 2
  local got
  got=$(cd "$work" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "_${COMP_WORDS[0]}"; echo "${COMPREPLY[*]}"' \
    sh "$dir/$program" "$program" "$@")
  [ "$got" = "$want" ] || fail "$program $*: \"$got\", not \"$want\""
}
completes ktxlst "--sort" --s
completes ktxlst "--quiet" --q
completes ktxlst "size number title catalogue catalog" --sort ""
completes ktxlst "catalogue catalog" --sort cat
completes ktxlst "laser epson disk" --sort number --to ""
completes ktxlst "disk" --to = d
completes ktxlst "laser epson disk" --to =
completes ktxidx "dump" du
completes ktxidx "reports.prn" dump rep
completes ktxidx "geojson" geo
completes ktxidx "html" ht
completes ktxidx "--sort" html maps.bin --s
completes ktxidx "--places" html maps.bin --p
completes ktxidx "size number title" geojson maps.bin --sort ""
completes ktxidx "number" kml --sort = n
completes ktxidx "--url-template" geojson maps.bin --u
completes ktxidx "thumbUrl=" kml maps.bin --url-template t
completes ktxidx "websiteUrl= thumbUrl= iiifUrl= downloadUrl=" geojson --url-template ""
completes ktxidx "--width" picture maps.bin --w
completes ktxidx "letter a4" picture maps.bin -o m.pdf --paper ""
completes ktxidx "reports.prn" picture -o rep
completes ktxidx "covering" cov
completes ktxidx "--at --place --box --sort --csv" covering maps.bin --
completes ktxidx "" covering maps.bin --place ""
completes ktxpdf "letter a4" --paper ""
completes ktxpdf "a4" --paper = a
completes ktxpdf "laser epson" --printer ""
completes ktxpdf "--png --paper --printer" --p
completes ktxpdf "pages" --png pa
completes ktxpdf "--mono" --m
completes ktxpdf "reports.prn" -o rep
completes ktxpdf "reports.prn" rep

# A name that holds a newline is one candidate, whole, for every program that completes files.
for words in "ktxidx dump tw" "ktxidx picture -o tw" "ktxpdf tw" "ktxpdf -o tw"; do
  read -ra words <<< "$words"
  got=$(cd "$work" && bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); "_${COMP_WORDS[0]}"
    printf "%s\0" "${#COMPREPLY[@]}" "${COMPREPLY[@]}"' sh "$dir/${words[0]}" "${words[@]}" |
    tr '\0\n' '|~')
  [ "$got" = "1|two~lines.bin|" ] || fail "${words[*]}: $got"
done
