#!/usr/bin/env bash
# Reports named by --sort and --to, without a dialogue: the very bytes the dialogue writes for the
# same choices, one summary line per report on standard error, nothing on standard output (not
# even the bell), standard input left unread, and no wait at the error report or the not-found
# screen.  Usage: scripted.sh KTXLST KTXIDX CASE
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
fixtures=$(cd "$(dirname "$0")/.." && pwd)/fixtures
mkdir -p "$work/cwd" "$work/inst"
fail() { echo "$case: $*" >&2; exit 1; }

install() {  # install CSV|many [header map count]: an installation directory with an index
  if [ "$1" = many ]; then  # 900 maps, numbered backwards so that each sort reorders them
    {
      echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
      for ((i = 1; i <= 900; i++)); do echo "$((901 - i)),50,40,-10,10,$i,0,L,Map $i,45,0"; done
    } > "$work/many.csv"
    "$ktxidx" build "$work/many.csv" "$work/inst/KTXMAPDB.BIN"
  else
    "$ktxidx" build "$fixtures/$1" "$work/inst/KTXMAPDB.BIN"
  fi
  if [ -n "${2:-}" ]; then  # overwrite the header's map count (little-endian 16-bit)
    printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8)))" |
      dd of="$work/inst/KTXMAPDB.BIN" bs=1 seek=1 conv=notrunc status=none
  fi
  printf 'setup\r\n' > "$work/inst/KTXSETUP.DAT"
}

# run NAME STDIN ARGS...: the program on the installation with a frozen clock and the printer in
# lpt1.prn (or $printer, with KTX_LPT1_TIMEOUT as the caller has it); standard output, standard error and the status land in $work/NAME.*, and the report
# files move to $work/NAME.txt and $work/NAME.prn.
run() {
  local name=$1 input=$2
  shift 2
  set +e
  (cd "$work/cwd" && printf "$input" | timeout 10 env -i PATH=/usr/bin:/bin \
    KARTOLUX="$work/inst" KTX_LPT1="${printer:-$work/lpt1.prn}" \
    KTX_LPT1_TIMEOUT="${KTX_LPT1_TIMEOUT:-}" KTX_CLOCK="2026-12-23 23:59:59.60" \
    ${KTX_SCREEN_DUMP:+KTX_SCREEN_DUMP="$KTX_SCREEN_DUMP"} \
    "$ktxlst" "$@" > "$work/$name.stdout" 2> "$work/$name.stderr")
  echo $? > "$work/$name.status"
  set -e
  if [ -e "$work/inst/KTXLST.TXT" ]; then mv "$work/inst/KTXLST.TXT" "$work/$name.txt"; fi
  if [ -e "$work/lpt1.prn" ]; then mv "$work/lpt1.prn" "$work/$name.prn"; fi
}
dots() { printf '%*s' "$1" '' | tr ' ' '.'; }  # one ignored key per listed map

same() {  # same FILE WANT: the bytes are the same
  [ -s "$1" ] || fail "no $(basename "$1")"
  cmp -s "$1" "$2" || fail "$(basename "$1") differs from $(basename "$2")"
}
# expect NAME STATUS STDERR: the status, standard error line by line, and nothing on standard
# output.
expect() {
  [ "$(cat "$work/$1.status")" = "$2" ] || fail "status $(cat "$work/$1.status"), not $2"
  [ "$(cat "$work/$1.stderr")" = "$3" ] || fail "standard error: $(cat "$work/$1.stderr")"
  [ ! -s "$work/$1.stdout" ] || fail "standard output: $(od -c "$work/$1.stdout" | head -3)"
}

txt=$work/inst/KTXLST.TXT prn=$work/lpt1.prn
case $case in
  # Pending Esc keys would stop the dialogue's listing; the scripted run never reads them.
  number_disk)
    install many
    run dialogue "24$(dots 700)N"
    run scripted '\033\033\033' --sort number --to disk
    same "$work/scripted.txt" "$work/dialogue.txt"
    expect scripted 0 "ktxlst: Map Number list, 700 of 900 maps, to $txt (a report stops after 700 maps)" ;;
  catalogue_laser)
    install many
    run dialogue "42$(dots 700)N"
    run scripted '' --sort catalogue --to laser
    same "$work/scripted.prn" "$work/dialogue.prn"
    expect scripted 0 "ktxlst: Catalog of Maps, 700 of 900 maps, to the laser printer ($prn) (a report stops after 700 maps)" ;;
  catalogue_laser_then_number_disk)
    install many
    run dialogue "42$(dots 700)Y24$(dots 700)N"
    run scripted '' --sort=catalogue --to=laser --sort number --to disk
    same "$work/scripted.prn" "$work/dialogue.prn"
    same "$work/scripted.txt" "$work/dialogue.txt"
    expect scripted 0 "ktxlst: Catalog of Maps, 700 of 900 maps, to the laser printer ($prn) (a report stops after 700 maps)
ktxlst: Map Number list, 700 of 900 maps, to $txt (a report stops after 700 maps)" ;;
  # Two printer reports share the device column, as in the dialogue's golden run.
  title_laser_then_catalogue_laser)
    install six.csv
    run scripted '' --sort title --to laser --to laser --sort catalogue
    same "$work/scripted.prn" "$fixtures/expected/laser_list_then_catalogue.prn"
    expect scripted 0 "ktxlst: Map Title list, 6 of 6 maps, to the laser printer ($prn)
ktxlst: Catalog of Maps, 6 of 6 maps, to the laser printer ($prn)" ;;
  # A header count of 8 for 6 records rings the bell once; a scripted run writes no bell byte.
  size_disk_no_bell)
    install six.csv 8
    run scripted '' --sort size --to disk
    same "$work/scripted.txt" "$fixtures/expected/disk_count_mismatch.txt"
    expect scripted 0 "ktxlst: Map Size list, 8 of 8 maps, to $txt" ;;
  bad_value)
    install six.csv
    run scripted '' --sort sideways --to disk
    [ "$(cat "$work/scripted.status")" = 2 ] || fail "status $(cat "$work/scripted.status")"
    [ "$(head -1 "$work/scripted.stderr")" = "ktxlst: unknown sort 'sideways' (size, number, title or catalogue)" ] ||
      fail "no message: $(cat "$work/scripted.stderr")"
    grep -q '^Usage: ktxlst \[-q\]$' "$work/scripted.stderr" || fail "no usage"
    [ ! -s "$work/scripted.stdout" ] && [ ! -e "$work/scripted.txt" ] || fail "it ran" ;;
  # What came from outside reaches the caller's terminal with its control bytes escaped.
  control_bytes)
    install six.csv
    run scripted '' --sort $'\e[2J' --to disk
    [ "$(head -1 "$work/scripted.stderr")" = "ktxlst: unknown sort '\x1B[2J' (size, number, title or catalogue)" ] ||
      fail "usage line: $(head -1 "$work/scripted.stderr" | od -c | head -2)"
    tail -1 "$work/scripted.stderr" | grep -qx "Try 'ktxlst --help'." || fail "no Try line"
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX="$work/inst" KTX_LPT1="$prn"$'\e]0;x\a' \
      "$ktxlst" --sort=title --to=laser < /dev/null > "$work/printer.stdout" 2> "$work/printer.stderr")
    echo $? > "$work/printer.status"
    expect printer 0 "ktxlst: Map Title list, 6 of 6 maps, to the laser printer ($prn\x1B]0;x\x07)"
    # And in a failure line.
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX="$work/inst" \
      KTX_LPT1="$work/no"$'\e[2J'"/lpt1" "$ktxlst" --sort=title --to=laser < /dev/null \
      > /dev/null 2> "$work/failed.stderr") || true
    grep -qF "$work/no\x1B[2J/lpt1" "$work/failed.stderr" && ! grep -q $'\e' "$work/failed.stderr" ||
      fail "failure line: $(od -c "$work/failed.stderr" | head -3)" ;;
  # A newline or tab inside an argument or an environment value is escaped: it forges no line.
  forged_lines)
    install six.csv
    run scripted '' --sort $'x\nktxlst: printed all' --to disk
    [ "$(head -1 "$work/scripted.stderr")" = "ktxlst: unknown sort 'x\\x0Aktxlst: printed all' (size, number, title or catalogue)" ] ||
      fail "usage line: $(head -2 "$work/scripted.stderr")"
    ! grep -q '^ktxlst: printed all' "$work/scripted.stderr" || fail "a line was forged"
    run tabbed '' --to $'a\tb' --sort number
    [ "$(head -1 "$work/tabbed.stderr")" = "ktxlst: unknown destination 'a\\x09b' (laser, epson or disk)" ] ||
      fail "usage line: $(head -1 "$work/tabbed.stderr")"
    set +e
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX=$'/none\nktxlst: printed all' \
      "$ktxlst" --sort number --to disk < /dev/null > "$work/nowhere.stdout" 2> "$work/nowhere.stderr")
    echo $? > "$work/nowhere.status"
    set -e
    expect nowhere 53 "ktxlst: no installation found: KTXMAPDB.BIN is not in \$KARTOLUX (/none\\x0Aktxlst: printed all), C:\\KARTOLUX, D:\\KARTOLUX, the working directory or a PATH entry" ;;
  # Out of descriptors, the index that is there is not called missing: the line says why it did
  # not open, and the status stays that of the not-found screen.
  descriptors_exhausted)
    install six.csv
    # Only the standard descriptors are passed on, whatever the test runner left open; five
    # leave none for the index once the signal wake pipe is made.
    set +e
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX="$work/inst" bash -c '
      for fd in /proc/$$/fd/*; do n=${fd##*/}; if ((n > 2)); then eval "exec $n>&-"; fi; done
      ulimit -n 5 && exec "$@"' sh "$ktxlst" --sort number --to disk \
      < /dev/null > "$work/scripted.stdout" 2> "$work/scripted.stderr")
    echo $? > "$work/scripted.status"
    set -e
    expect scripted 53 "ktxlst: no installation found: $work/inst/KTXMAPDB.BIN: Too many open files" ;;
  # The spelling of the menu, and "--" ending the options.
  catalog_spelling)
    install six.csv
    run spelled '' --sort catalogue --to laser
    run scripted '' --sort catalog --to laser --
    same "$work/scripted.prn" "$work/spelled.prn"
    expect scripted 0 "ktxlst: Catalog of Maps, 6 of 6 maps, to the laser printer ($prn)" ;;
  # The error report's line on standard output as in the dialogue, then its code at once.
  config_missing)
    install six.csv
    rm "$work/inst/KTXSETUP.DAT"
    run scripted '' --sort number --to disk
    [ "$(cat "$work/scripted.status")" = 53 ] || fail "status $(cat "$work/scripted.status")"
    echo "exit 53" >> "$work/scripted.stdout"
    same "$work/scripted.stdout" "$fixtures/expected/config_missing.stdout"
    [ "$(cat "$work/scripted.stderr")" = "ktxlst: File not found (53): $work/inst/KTXSETUP.DAT: No such file or directory" ] ||
      fail "standard error: $(cat "$work/scripted.stderr")" ;;
  not_found)
    # The screen dump keeps the not-found screen, as when piped keys end there.
    KTX_SCREEN_DUMP=$work/scripted.dump run scripted '' --sort number --to disk
    expect scripted 53 "ktxlst: no installation found: KTXMAPDB.BIN is not in \$KARTOLUX ($work/inst), C:\\KARTOLUX, D:\\KARTOLUX, the working directory or a PATH entry"
    KTX_SCREEN_DUMP=$work/piped.dump run piped ''
    [ "$(cat "$work/piped.status")" = 53 ] || fail "piped: status $(cat "$work/piped.status")"
    grep -q '^ *KTXMAPDB.BIN not found *$' "$work/scripted.dump" || fail "no not-found screen dumped"
    same "$work/scripted.dump" "$work/piped.dump" ;;
  # A disk file the installation does not let us write: root meets a read-only mount, anyone else
  # a directory without write permission.
  install_read_only)
    install six.csv
    if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
      within=(unshare -m sh -c "mount --bind '$work/inst' '$work/inst' &&
        mount -o remount,bind,ro '$work/inst' && exec \"\$@\"" sh)
      code=70 want="Permission denied (70): $work/inst/KTXLST.TXT: Read-only file system"
    else
      # No mount namespace (not root, or a chroot): an installation its user may not write,
      # with root's rights dropped first.
      within=()
      [ "$(id -u)" != 0 ] || within=("${as_other_user[@]}")
      # The program copied where that user may run it (the build tree may be in root's home).
      ktxlst=$(as_other_user_copy "$ktxlst")
      chmod a+rx "$work" "$work/cwd" && chmod a-w "$work/inst"
      code=75 want="Path/File access error (75): $work/inst/KTXLST.TXT: Permission denied"
    fi
    set +e
    (cd "$work/cwd" && "${within[@]}" env -i PATH=/usr/bin:/bin KARTOLUX="$work/inst" \
      "$ktxlst" --sort number --to disk > "$work/scripted.stdout" 2> "$work/scripted.stderr")
    echo $? > "$work/scripted.status"
    set -e
    chmod u+w "$work/inst"
    [ "$(cat "$work/scripted.status")" = "$code" ] || fail "status $(cat "$work/scripted.status"), not $code"
    [ "$(cat "$work/scripted.stderr")" = "ktxlst: $want" ] || fail "standard error: $(cat "$work/scripted.stderr")"
    # The DOS line on standard output as ever.
    grep -q "^${want%% (*} in line 0 of module KTXLST   at address 0501:00[0-9A-F][0-9A-F]"$'\r'"\$" \
      "$work/scripted.stdout" || fail "standard output: $(cat -A "$work/scripted.stdout")" ;;
  # A printer command that fails: its own lines, then the failure; --quiet keeps them all.
  printer_fault)
    install six.csv
    for quiet in "" -q; do
      printer="|cat > /dev/null; echo out of toner; exit 3" run "scripted$quiet" '' $quiet \
        --sort number --to laser
      printf 'ktxlst: printer: out of toner\nktxlst: Device fault (25): |cat > /dev/null; echo out of toner; exit 3: the command ended with status 3\n' |
        cmp -s - "$work/scripted$quiet.stderr" || fail "standard error$quiet: $(cat "$work/scripted$quiet.stderr")"
      [ "$(cat "$work/scripted$quiet.status")" = 25 ] || fail "status $(cat "$work/scripted$quiet.status")"
      grep -q "^Device fault in line 0 of module KTXLST   at address 0603:0003"$'\r'"\$" \
        "$work/scripted$quiet.stdout" || fail "standard output: $(cat -A "$work/scripted$quiet.stdout")"
    done ;;
  # A printer command gone before it read the report: the reason says so, not "Broken pipe".
  printer_gone)
    install many
    printer='|exec 0<&-; exit 0' run scripted '' --sort number --to laser
    [ "$(cat "$work/scripted.status")" = 25 ] || fail "status $(cat "$work/scripted.status")"
    [ "$(cat "$work/scripted.stderr")" = "ktxlst: Device fault (25): |exec 0<&-; exit 0: the command ended before it read the whole report" ] ||
      fail "standard error: $(cat "$work/scripted.stderr")" ;;
  # A printer that takes nothing: the wait's limit is the reason.
  printer_timeout)
    install six.csv
    mkfifo "$work/fifo"
    printer="$work/fifo" KTX_LPT1_TIMEOUT=1 run scripted '' --sort number --to laser
    [ "$(cat "$work/scripted.status")" = 24 ] || fail "status $(cat "$work/scripted.status")"
    [ "$(cat "$work/scripted.stderr")" = "ktxlst: Device timeout (24): $work/fifo: not ready for 1 second (KTX_LPT1_TIMEOUT)" ] ||
      fail "standard error: $(cat "$work/scripted.stderr")" ;;
  # --quiet leaves out the summaries and what a printer command that did its job said.
  quiet)
    install six.csv
    for quiet in "" --quiet; do
      printer='|cat > /dev/null; echo request id is lp-7' run "scripted$quiet" '' $quiet \
        --sort number --to laser --sort title --to disk
    done
    expect scripted 0 "ktxlst: printer: request id is lp-7
ktxlst: Map Number list, 6 of 6 maps, to the laser printer (|cat > /dev/null; echo request id is lp-7)
ktxlst: Map Title list, 6 of 6 maps, to $txt"
    expect scripted--quiet 0 ""
    same "$work/scripted--quiet.txt" "$work/scripted.txt" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
