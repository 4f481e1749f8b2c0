#!/usr/bin/env bash
# A spool directory (TMPDIR) that cannot be used is named as the spool directory by every program
# that spools, and the file the bytes were for stays as it was; "cannot write standard output"
# is said of standard output alone. (ktxlst spools nothing its reports need.)
# Usage: spool_directory.sh KTXIDX KTXPDF
. "$(dirname "$0")/preamble.sh"
ktxidx=$(realpath "$1") ktxpdf=$(realpath "$2")
fail() { echo "spool directory: $*" >&2; exit 1; }

printf '\x1bEA page\r\n\x0c' > "$work/page.prn"
cp "$(dirname "$0")/../fixtures/six.csv" "$work/maps.csv"
"$ktxidx" build "$work/maps.csv" "$work/maps.bin"
echo x > "$work/file"
mkdir "$work/closed"
chmod 555 "$work/closed"
run_as=()
# Root writes wherever it likes: the closed directory is tried as another user.
if [ "$(id -u)" = 0 ]; then
  ktxpdf=$(as_other_user_copy "$ktxpdf")
  ktxidx=$(as_other_user_copy "$ktxidx")
  chmod a+rwx "$work"
  chmod a+r "$work/page.prn" "$work/maps.bin" "$work/maps.csv"
  run_as=("${as_other_user[@]}")
fi

# TMPDIR | the program and its arguments, where "out" is a file with a second name (a hard
# link), so written in place through the spool | where its standard output goes | what it says.
rows=(
  "/nonexist|ktxpdf page.prn|pipe|ktxpdf: cannot use the spool directory /nonexist (TMPDIR): No such file or directory"
  "$work/file|ktxpdf page.prn -o /dev/null|file|ktxpdf: cannot use the spool directory $work/file (TMPDIR): Not a directory"
  "/nonexist|ktxpdf page.prn -o out|file|ktxpdf: cannot use the spool directory /nonexist (TMPDIR): No such file or directory"
  "$work/closed|ktxpdf page.prn|pipe|ktxpdf: cannot use the spool directory $work/closed (TMPDIR): Permission denied"
  "/nonexist|ktxidx geojson maps.bin -o out|file|ktxidx: cannot use the spool directory /nonexist (TMPDIR): No such file or directory"
  "$work/file|ktxidx build maps.csv out|file|ktxidx: cannot use the spool directory $work/file (TMPDIR): Not a directory"
  "$work/closed|ktxidx kml maps.bin -o out|file|ktxidx: cannot use the spool directory $work/closed (TMPDIR): Permission denied"
  "/tmp|ktxpdf page.prn|full|ktxpdf: cannot write standard output: No space left on device"
)
for row in "${rows[@]}"; do
  IFS='|' read -r tmpdir command to said <<< "$row"
  read -ra words <<< "$command"
  [ "${words[0]}" = ktxpdf ] && words[0]=$ktxpdf || words[0]=$ktxidx
  what="$command (TMPDIR=$tmpdir)"
  rm -f "$work/out" "$work/link"
  echo old > "$work/out"
  ln "$work/out" "$work/link"
  chmod a+rw "$work/out"
  set +e
  case $to in
    pipe) (cd "$work" && TMPDIR=$tmpdir ${run_as[@]+"${run_as[@]}"} "${words[@]}" 2> "$work/stderr" |
      cat > "$work/stdout"; exit "${PIPESTATUS[0]}") ;;
    file) (cd "$work" && TMPDIR=$tmpdir ${run_as[@]+"${run_as[@]}"} "${words[@]}" 2> "$work/stderr" \
      > "$work/stdout") ;;
    full) (cd "$work" && TMPDIR=$tmpdir ${run_as[@]+"${run_as[@]}"} "${words[@]}" 2> "$work/stderr" \
      > /dev/full) ;;
  esac
  status=$?
  set -e
  [ "$status" = 1 ] || fail "$what: status $status"
  [ "$(cat "$work/stderr")" = "$said" ] || fail "$what: said \"$(cat "$work/stderr")\""
  [ ! -s "$work/stdout" ] || fail "$what: wrote on standard output"
  [ "$(cat "$work/out")" = old ] || fail "$what: the file changed"
  [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "$what left $(ls -A "$work")"
done
