#!/usr/bin/env bash
# Faults end to end: each case ends in the error report with the right code and exit status and
# loses nothing already written, or, for damaged indexes, ends normally without a crash.
# Usage: faults.sh KTXLST KTXIDX CASE   (exit 77: the case cannot run on this machine)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
inst=$work/inst
mkdir -p "$inst" "$work/cwd"
printf 'setup\r\n' > "$inst/KTXSETUP.DAT"

index_of() {  # index_of N: an index of N maps numbered 1..N in stored order
  {
    echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
    for ((i = 1; i <= $1; i++)); do echo "$i,50,40,-10,10,$((1000 - i % 1000)),0,L,Map $i,45,0"; done
  } > "$work/maps.csv"
  "$ktxidx" build "$work/maps.csv" "$inst/KTXMAPDB.BIN"
}

patch_bytes() {  # patch_bytes OFFSET HEX...: overwrite bytes of the index
  local at=$1
  shift
  printf "$(printf '\\x%s' "$@")" | dd of="$inst/KTXMAPDB.BIN" bs=1 seek="$at" conv=notrunc status=none
}

status=0
within=()  # a command the program runs under (a time limit, a file size limit)
run() {  # run KEYS [VAR=VALUE...]
  local keys=$1
  shift
  set +e
  (cd "$work/cwd" && printf "$keys" | "${within[@]}" env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
    KTX_LPT1="$work/lpt1.prn" KTX_CLOCK="2026-12-23 10:00:00.00" "$@" "$ktxlst" > "$work/stdout")
  status=$?
  set -e
}

fail() { echo "$case: $*" >&2; echo "--- stdout:" >&2; cat -A "$work/stdout" >&2 || true; exit 1; }

expect() {  # expect STATUS MESSAGE: the error report's line and the exit status
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  if [ -n "${2:-}" ]; then
    grep -q "^$2 in line 0 of module KTXLST   at address [0-9A-F]\{4\}:[0-9A-F]\{4\}"$'\r'"\$" \
      "$work/stdout" || fail "no report of \"$2\""
  fi
}

lines_in() { tr -cd '\n' < "$1" | wc -c; }
dots() { printf '%*s' "$1" '' | tr ' ' '.'; }

case $case in
  disk_full)
    index_of 20
    ln -s /dev/full "$inst/KTXLST.TXT"
    run "24$(dots 20)N"
    expect 61 "Disk full" ;;
  file_size_limit)
    # A write past the file size limit fails as on a full disk instead of killing the program.
    index_of 100
    within=(sh -c 'ulimit -f 4 && exec "$@"' sh)
    run "24$(dots 100)N"
    expect 61 "Disk full"
    [ -s "$inst/KTXLST.TXT" ] || fail "what fitted is lost" ;;
  closed_stdin)
    # A closed standard input is an empty one: the program ends at once, normally.
    index_of 1
    set +e
    (cd "$work/cwd" && timeout -k 1 2 env -i PATH=/usr/bin:/bin KARTOLUX="$inst" "$ktxlst" <&- \
      > "$work/stdout")
    status=$?
    set -e
    expect 0 ;;
  config_dev_zero | config_fifo | index_fifo | disk_file_fifo)
    # Endless or waiting files: each run ends at once.
    index_of 1
    within=(timeout -k 1 2)
    case $case in
      config_dev_zero) ln -sf /dev/zero "$inst/KTXSETUP.DAT"; run ""; expect 0 ;;
      config_fifo) rm "$inst/KTXSETUP.DAT"; mkfifo "$inst/KTXSETUP.DAT"
        run ""; expect 62 "Input past end of file" ;;
      index_fifo) rm "$inst/KTXMAPDB.BIN"; mkfifo "$inst/KTXMAPDB.BIN"
        run "14"; expect 57 "Device I/O error" ;;
      disk_file_fifo) mkfifo "$inst/KTXLST.TXT"; run "24"; expect 68 "Device unavailable" ;;
    esac ;;
  printer_full)
    index_of 20
    run "22$(dots 20)N" KTX_LPT1=/dev/full
    expect 57 "Device I/O error" ;;
  printer_command_fails)
    index_of 20
    run "22$(dots 20)N" KTX_LPT1='|cat > /dev/null; exit 3'
    expect 25 "Device fault" ;;
  printer_command_gone)
    # The command is gone before the report is written: a fault report, not death by SIGPIPE.
    index_of 700
    run "23$(dots 700)N" KTX_LPT1='|exec 0<&-; exit 0'
    expect 25 "Device fault" ;;
  index_directory)
    mkdir "$inst/KTXMAPDB.BIN"
    run "x"
    expect 53 ;;  # the probe's open fails: the not-found screen
  config_directory)
    index_of 1
    rm "$inst/KTXSETUP.DAT"
    mkdir "$inst/KTXSETUP.DAT"
    run ""
    expect 75 "Path/File access error" ;;
  install_read_only)
    index_of 5
    set +e
    if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
      (cd "$work/cwd" && printf '14.....N' | unshare -m sh -c '
          mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 99
          shift; exec env -i PATH=/usr/bin:/bin KARTOLUX="$0" "$@"' "$inst" "$inst" "$ktxlst" \
        > "$work/stdout")
      status=$?
      code=70 message="Permission denied"
    else
      # No mount namespace (not root, or a chroot): an installation its user may not write,
      # with root's rights dropped first.
      as_user=()
      [ "$(id -u)" != 0 ] || as_user=("${as_other_user[@]}")
      # The program copied where that user may run it (the build tree may be in root's home).
      ktxlst=$(as_other_user_copy "$ktxlst")
      chmod a+rx "$work" "$work/cwd" && chmod a-w "$inst"
      (cd "$work/cwd" && printf '14.....N' | "${as_user[@]}" env -i PATH=/usr/bin:/bin \
        KARTOLUX="$inst" "$ktxlst" > "$work/stdout")
      status=$?
      chmod u+w "$inst"
      code=75 message="Path/File access error"
    fi
    set -e
    [ "$status" != 99 ] || skip "read-only bind mount refused"
    expect "$code" "$message" ;;
  index_overflow)
    truncate -s 2031588 "$inst/KTXMAPDB.BIN"
    run "14"
    expect 6 "Overflow" ;;
  index_just_below_overflow)
    truncate -s 2031587 "$inst/KTXMAPDB.BIN"  # 32767 records of zeros, a map count of 0
    run "14N"
    expect 0
    [ ! -s "$inst/KTXLST.TXT" ] || fail "an empty list was expected" ;;
  index_empty)
    : > "$inst/KTXMAPDB.BIN"
    run "44N"
    expect 0
    grep -q "^   0 Maps     EGA " "$inst/KTXLST.TXT" || fail "summary line of an empty index" ;;
  index_truncated)
    index_of 10
    truncate -s $((3 + 62 * 7 + 30)) "$inst/KTXMAPDB.BIN"  # the 8th record cut in its title
    run "14$(dots 10)N"
    expect 0
    [ "$(lines_in "$inst/KTXLST.TXT")" = 12 ] || fail "10 list lines expected"
    grep -q "^      8     8  " "$inst/KTXLST.TXT" || fail "the cut record still lists"
    printf '\a\a' | cmp -s - "$work/stdout" || fail "one mismatch bell and the prompt's" ;;
  index_negative_count)
    index_of 3
    patch_bytes 1 ff ff
    run "14N"
    expect 0
    [ ! -s "$inst/KTXLST.TXT" ] || fail "no map lists for a negative count" ;;
  index_bad_order_columns)
    index_of 3
    patch_bytes $((3 + 58)) 00 00              # record 1: number order 0
    patch_bytes $((3 + 62 + 58)) 10 27         # record 2: number order 10000, past the end
    run "24...N"
    expect 0
    [ "$(grep -c '^      [12]     0     0km ' "$inst/KTXLST.TXT")" = 2 ] ||
      fail "both bad order columns give all-zero entries" ;;
  long_environment)
    # Linux takes no single environment string above 128 KiB, so KARTOLUX stays just below.
    path=$(seq -f '/n%g' 1 10000 | paste -sd ';')
    run "x" PATH="$path" KARTOLUX="$(head -c 130000 /dev/zero | tr '\0' k)"
    expect 53 ;;
  signal_term | signal_hup)
    # The signal arrives while the printer command holds the report back: the status tells the
    # signal, and the command's whole group has gone with the program.
    index_of 700
    sig=${case#signal_}
    mkfifo "$work/keys"
    (printf 22; exec sleep 10) > "$work/keys" &
    feeder=$!
    (cd "$work/cwd" && exec env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
      KTX_LPT1="|sleep 1; cat > '$work/out.prn'" "$ktxlst" < "$work/keys" > "$work/stdout") &
    pid=$!
    for _ in $(seq 250); do group=$(pgrep -P "$pid") && break; sleep 0.02; done
    [ -n "${group:-}" ] || fail "no printer command running"
    kill -"${sig^^}" "$pid"
    set +e
    wait "$pid"
    status=$?
    set -e
    kill "$feeder" 2>/dev/null || true
    want=$((128 + $(kill -l "${sig^^}")))
    expect "$want"
    ! pgrep -g "$group" > /dev/null || fail "the printer command outlived the program" ;;
  disk_file_fifo_stalled)
    # KTXLST.TXT is a FIFO whose reader never reads: the report waits for it in the one wait,
    # and a single SIGTERM ends the program, by that signal, at once.
    index_of 700
    mkfifo "$inst/KTXLST.TXT"
    # The reader has it open before the program starts: opened here, handed to sleep.
    exec 3<> "$inst/KTXLST.TXT" 4< "$inst/KTXLST.TXT" 3>&-
    sleep 30 <&4 &  # holds the FIFO open, never reads
    reader=$!
    exec 4<&-
    (cd "$work/cwd" && exec env -i PATH=/usr/bin:/bin KARTOLUX="$inst" "$ktxlst" --sort number \
      --to disk > "$work/stdout" 2> "$work/stderr") &
    pid=$!
    for _ in $(seq 100); do
      [ "$(awk '{print $3}' "/proc/$pid/stat" 2> /dev/null)" = S ] && break
      sleep 0.02
    done
    sleep 0.3
    kill -0 "$pid" 2> /dev/null || fail "the report did not wait for the reader"
    start=$(date +%s%N)
    kill -TERM "$pid"
    set +e
    wait "$pid"
    status=$?
    set -e
    took=$((($(date +%s%N) - start) / 1000000))
    kill "$reader"
    expect 143
    [ "$took" -lt 1000 ] || fail "SIGTERM took $took ms" ;;
  screen_dump_fifo)
    # The screen dump names a FIFO nobody reads: skipped at once, with one line on stderr.
    index_of 1
    mkfifo "$work/dump"
    set +e
    (cd "$work/cwd" && timeout -k 1 5 env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
      KTX_SCREEN_DUMP="$work/dump" "$ktxlst" --sort number --to disk > "$work/stdout" \
      2> "$work/stderr")
    status=$?
    set -e
    expect 0
    [ "$(grep -c 'screen dump' "$work/stderr")" = 1 ] &&
      grep -qx "ktxlst: screen dump not written: $work/dump: No such device or address" \
        "$work/stderr" || fail "stderr: $(cat "$work/stderr")" ;;
  screen_dump_descriptor)
    # KTX_SCREEN_DUMP=/dev/stderr writes through standard error, after what its file held.
    index_of 1
    printf 'precious log\n' > "$work/log"
    set +e
    (cd "$work/cwd" && timeout -k 1 5 env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
      KTX_SCREEN_DUMP=/dev/stderr "$ktxlst" --sort number --to disk > "$work/stdout" \
      2>> "$work/log")
    status=$?
    set -e
    expect 0
    [ "$(head -1 "$work/log")" = "precious log" ] && grep -q '^cursor ' "$work/log" ||
      fail "the log: $(head -3 "$work/log")" ;;
  screen_dump_kinds)
    # The dump through a link, over a hard-linked file, and over a read-only one as an ordinary
    # user: the link stays and its file gets the dump, the hard link is not split, the
    # read-only file is skipped with a line and stays; the run's status is never changed.
    index_of 1
    dump_run() {  # dump_run PATH [COMMAND...]
      local path=$1
      shift
      set +e
      (cd "$work/cwd" && timeout -k 1 5 "$@" env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
        KTX_SCREEN_DUMP="$path" "$ktxlst" --sort number --to disk > "$work/stdout" \
        2> "$work/stderr")
      status=$?
      set -e
      expect 0
    }
    echo old > "$work/real"
    ln -s real "$work/link"
    dump_run "$work/link"
    [ -L "$work/link" ] && grep -q '^cursor ' "$work/real" || fail "through the link: $(ls -l "$work")"
    echo old > "$work/twin"
    ln "$work/twin" "$work/other"
    dump_run "$work/twin"
    [ "$(stat -c %h "$work/twin")" = 2 ] && grep -q '^cursor ' "$work/other" ||
      fail "hard-linked: $(ls -li "$work")"
    as_user=()
    if [ "$(id -u)" = 0 ]; then
      as_user=("${as_other_user[@]}")
      ktxlst=$(as_other_user_copy "$ktxlst")  # the build tree may be in root's home
      chmod 755 "$work"
      chmod 777 "$inst"
      rm -f "$inst/KTXLST.TXT"  # root's, from the runs above
    fi
    # In a directory the user may write, where a replacement could be made.
    mkdir -m 777 "$work/open"
    echo old > "$work/open/keep"
    chmod 444 "$work/open/keep"
    [ "$(id -u)" != 0 ] || chown 65534 "$work/open/keep"
    dump_run "$work/open/keep" "${as_user[@]}"
    [ "$(cat "$work/open/keep")" = old ] && [ "$(ls -A "$work/open")" = keep ] ||
      fail "the read-only dump file was written"
    grep -qx "ktxlst: screen dump not written: $work/open/keep: Permission denied" \
      "$work/stderr" || fail "stderr: $(cat "$work/stderr")"
    [ -z "$(ls -A "$work" | grep '^\.')" ] || fail "a temporary is left: $(ls -A "$work")" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
