#!/usr/bin/env bash
# Printer waits and files in use end to end, keys piped: every wait ends on a signal within a
# second or in "Device timeout", printer commands never outlive the program and their messages
# come after the end, locked files are never mixed.  Usage: printer.sh KTXLST KTXIDX CASE
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
feeder=""
# The feeder may be gone and reaped already: that is no failure of the run.
on_exit '[ -z "$feeder" ] || kill "$feeder" 2>/dev/null'
inst=$work/inst
mkdir -p "$inst" "$work/cwd"
printf 'setup\r\n' > "$inst/KTXSETUP.DAT"
{
  echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
  for ((i = 1; i <= 900; i++)); do echo "$i,50,40,-10,10,$((1000 - i % 1000)),0,L,Map $i,45,0"; done
} > "$work/maps.csv"
"$ktxidx" build "$work/maps.csv" "$inst/KTXMAPDB.BIN"
dots=$(printf '%900s' | tr ' ' .)

fail() { echo "$case: $*" >&2; echo "--- stdout:" >&2; cat -A "$work/stdout" >&2 || true; exit 1; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# ktxlst [VAR=VALUE...]: the program in the installation, keys on standard input. Called only as
# a job or in a pipeline, whose process it becomes: $! is the program itself, not a shell above it.
ktxlst() {
  cd "$work/cwd" && exec env -i PATH=/usr/bin:/bin KARTOLUX="$inst" \
    KTX_CLOCK="2026-12-23 10:00:00.00" "$@" "$ktxlst"
}
run() {  # run KEYS [VAR=VALUE...]: status, time taken, standard output and error kept
  local keys=$1 start
  shift
  start=$(now_ms)
  set +e
  printf "$keys" | ktxlst "$@" > "$work/stdout" 2> "$work/stderr"
  status=$?
  set -e
  took=$(($(now_ms) - start))
}
expect() {  # expect STATUS [MESSAGE]: the exit status and the error report's line
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
  [ -z "${2:-}" ] || grep -q "^$2 in line 0 of module KTXLST   at address " "$work/stdout" ||
    fail "no report of \"$2\""
}
expect_about() {  # expect_about MS: the run took about that long
  [ "$took" -ge $(($1 - 200)) ] && [ "$took" -le $(($1 + 900)) ] ||
    fail "took $took ms, expected about $1"
}
start_report() {  # start_report [VAR=VALUE...]: keys 2 2 in the background, the keyboard left open
  mkfifo "$work/keys"
  (printf 22; exec sleep 30) > "$work/keys" &
  feeder=$!
  ktxlst "$@" < "$work/keys" > "$work/stdout" 2> "$work/stderr" &
  pid=$!
  for _ in $(seq 100); do group=$(pgrep -P "$pid") && break; sleep 0.02; done
  [ -n "${group:-}" ] || fail "no printer command started"
}
end_report() {  # end_report [SIGNAL]: signals the program (none: waits for it), status and time
  local start
  start=$(now_ms)
  [ -z "${1:-}" ] || kill -"$1" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  took=$(($(now_ms) - start))
}
hold_lock() {  # hold_lock FILE: another program holds FILE locked (flock) until $holder is killed
  rm -f "$work/held"
  mkfifo "$work/held"
  (flock 9 && echo held > "$work/held" && exec sleep 10) 9>> "$1" &
  holder=$!
  read -r _ < "$work/held"  # once the lock is taken
}
nothing_left() { ! pgrep -g "$group" > /dev/null || fail "a process of the printer command is left"; }

case $case in
  fifo_timeout)
    # A FIFO nobody reads: the open waits KTX_LPT1_TIMEOUT seconds, then "Device timeout".
    mkfifo "$work/lpt1"
    run "22" KTX_LPT1="$work/lpt1" KTX_LPT1_TIMEOUT=2
    expect 24 "Device timeout"
    expect_about 2000 ;;
  command_signal | command_timeout)
    # A command that takes nothing, and one that takes all and then does not end: one SIGTERM
    # ends everything within a second; KTX_LPT1_TIMEOUT ends it in "Device timeout".
    for command in 'sleep 1000' 'cat > /dev/null; sleep 1000'; do
      rm -f "$work/keys"
      if [ "$case" = command_signal ]; then
        start_report KTX_LPT1="|$command"
        sleep 0.5
        end_report TERM
        expect 143
        [ "$took" -lt 1000 ] || fail "$command: SIGTERM took $took ms"
      else
        start_report KTX_LPT1="|$command" KTX_LPT1_TIMEOUT=2
        end_report
        expect 24 "Device timeout"
        expect_about 2000
      fi
      nothing_left
      kill "$feeder"
    done ;;
  command_crash)
    # A crash signal during a printer job: the program dies by it, and takes the command along.
    for sig in SEGV ABRT BUS FPE ILL TRAP SYS; do
      rm -f "$work/keys"
      start_report KTX_LPT1="|sleep 74$$"
      sleep 0.2
      end_report "$sig"
      expect $((128 + $(kill -l "$sig")))
      for _ in $(seq 20); do pgrep -f "sleep 74$$" > /dev/null || break; sleep 0.05; done
      ! pgrep -f "sleep 74$$" > /dev/null || fail "SIG$sig left the printer command running"
      kill "$feeder"
      wait "$feeder" 2> /dev/null || true
      feeder=""  # gone: the exit trap must not try it again
    done ;;
  command_descendants)
    # What a command starts in a session or group of its own, or leaves behind at a normal end,
    # is ended with it: the program leaves nothing running.
    run "22${dots}N" KTX_LPT1_TIMEOUT=1 KTX_LPT1="|setsid sleep 70$$ & sleep 71$$"
    expect 24 "Device timeout"
    ! pgrep -f "sleep 7[01]$$" > /dev/null || fail "a descendant in a session of its own is left"
    run "22${dots}N" KTX_LPT1="|perl -e 'setpgrp(0, 0); exec qw(sleep 72$$)' & cat > /dev/null"
    expect 0
    ! pgrep -f "sleep 72$$" > /dev/null || fail "a descendant in a group of its own is left"
    run "22${dots}N" KTX_LPT1="|sh -c 'sleep 73$$ & cat > /dev/null'"
    expect 0
    ! pgrep -f "sleep 73$$" > /dev/null || fail "what the command left running at its end is left" ;;
  command_output)
    # Its standard output and error come after the end, prefixed; what is no text as escapes.
    run "22${dots}N" KTX_LPT1="|cat > /dev/null; echo 'request id is lp-7'; echo oops >&2; printf '\\033[2J\\001\\n'"
    expect 0
    printf '%s\n' 'ktxlst: printer: request id is lp-7' 'ktxlst: printer: oops' \
      'ktxlst: printer: \x1B[2J\x01' | cmp - "$work/stderr" || fail "printer lines on stderr" ;;
  command_unread)
    # Ended with status 0, but bytes it never read were left in the pipe: "Device fault".
    head -n 21 "$work/maps.csv" > "$work/twenty.csv"
    "$ktxidx" build "$work/twenty.csv" "$inst/KTXMAPDB.BIN"
    run "22$(printf '%20s' | tr ' ' .)N" KTX_LPT1="|read line" KTX_LPT1_TIMEOUT=5
    expect 25 "Device fault" ;;
  command_input_ends)
    # The keys run out at the 4th map's poll: a normal end, and the command gets what was
    # written, 4 list lines.
    run "22..." KTX_LPT1="|cat > '$work/out.prn'"
    expect 0
    [ "$(grep -ac 'km' "$work/out.prn")" = 4 ] || fail "the command did not get the 4 list lines" ;;
  command_blank)
    for command in '|' '|  '; do
      run "22N" KTX_LPT1="$command"
      expect 68 "Device unavailable"
    done ;;
  disk_file_locked)
    # A KTXLST.TXT another program has locked: "Permission denied", and the file as it was.
    printf 'earlier\r\n' > "$inst/KTXLST.TXT"
    hold_lock "$inst/KTXLST.TXT"
    run "24${dots}N"
    kill "$holder"
    expect 70 "Permission denied"
    printf 'earlier\r\n' | cmp -s - "$inst/KTXLST.TXT" || fail "the locked file was changed" ;;
  disk_file_together)
    # Two disk-file reports started together: the file is always exactly one of them.
    for keys in 14 24; do
      run "$keys${dots}N"
      expect 0
      mv "$inst/KTXLST.TXT" "$work/report$keys.txt"
    done
    for ((i = 0; i < 100; i++)); do
      printf "14${dots}N" | ktxlst > /dev/null &
      printf "24${dots}N" | ktxlst > /dev/null || true
      wait $! || true
      cmp -s "$inst/KTXLST.TXT" "$work/report14.txt" || cmp -s "$inst/KTXLST.TXT" "$work/report24.txt" ||
        fail "run $i: KTXLST.TXT is neither report"
    done ;;
  printer_file_together)
    # Two reports appended to one printer file at once follow each other whole; a lock held
    # too long ends in "Device timeout".
    for keys in 22 32; do
      run "$keys${dots}N" KTX_LPT1="$work/report$keys.prn"
      expect 0
    done
    for ((i = 0; i < 10; i++)); do
      rm -f "$work/lpt1.prn"
      printf "22${dots}N" | ktxlst KTX_LPT1="$work/lpt1.prn" > /dev/null &
      printf "32${dots}N" | ktxlst KTX_LPT1="$work/lpt1.prn" > /dev/null
      wait $!
      cat "$work/report22.prn" "$work/report32.prn" | cmp -s - "$work/lpt1.prn" ||
        cat "$work/report32.prn" "$work/report22.prn" | cmp -s - "$work/lpt1.prn" ||
        fail "run $i: the two reports are mixed"
    done
    hold_lock "$work/lpt1.prn"
    run "22N" KTX_LPT1="$work/lpt1.prn" KTX_LPT1_TIMEOUT=1
    kill "$holder"
    expect 24 "Device timeout"
    expect_about 1000 ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
