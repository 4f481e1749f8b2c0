#!/usr/bin/env bash
# Printer waits in a real terminal (tmux, 80 x 25): the confirmation screen is drawn before the
# printer holds the program, a resize is redrawn while it waits, SIGTERM gives the terminal back;
# a printer command's messages never reach the dialogue, only the shell after the end; Esc stops
# a report whose printer is not ready, or whose KTXLST.TXT is a FIFO that nobody drains.
# Usage: printer_terminal.sh KTXLST KTXIDX fifo|messages|esc|esc_disk   (exit 77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") how=$3
what="printer ($how)"
. "$(dirname "$0")/tmux_session.sh"

if [ "$how" = esc_disk ]; then
  make_installation 700  # more than a pipe holds
  mkfifo "$work/inst/KTXLST.TXT"
  # The reader has it open before the program starts: opened here, handed to sleep.
  exec 3<> "$work/inst/KTXLST.TXT" 4< "$work/inst/KTXLST.TXT" 3>&-
  sleep 60 <&4 > /dev/null 2>&1 &  # holds it open, never reads
  holder=$!
  exec 4<&-
else
  make_installation 50
fi
mkfifo "$work/lpt1"
if [ "$how" = fifo ] || [ "$how" = esc ]; then
  lpt1=$work/lpt1
else
  lpt1="|cat > /dev/null; echo 'request id is lp-7'; echo 'lp: on the tty' > /dev/tty; echo 'lp: oops' >&2"
fi

start_session <<EOS
stty -a > "$work/stty.before"
sh -c 'echo \$\$ > "\$1"; exec env -i PATH=/usr/bin:/bin TERM="\$TERM" KARTOLUX="\$2" KTX_LPT1="\$3" "\$4"' \\
  sh "$work/pid" "$work/inst" "$lpt1" "$ktxlst"
echo "exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS

wait_for 8 "$(pad 25 'Select Sort Option:')"
t send-keys 2
wait_for 8 "$(pad 25 'Select Output Destination:')"
[ "$how" = esc_disk ] && t send-keys 4 || t send-keys 2
ended() {  # ended STATUS: the shell has the terminal back, modes as before
  for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.01; done
  [ -s "$work/stty.after" ] || fail "the program did not end"
  t capture-pane -p | grep -q "^exit status $1\$" || fail "no exit status $1 on the main screen"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored"
}

if [ "$how" = fifo ]; then
  # The FIFO has no reader: the program waits in the open, its confirmation on the screen.
  wait_for 10 "$(pad 25 'Your Selections Are:')"
  wait_for 14 "$(pad 25 'Output Maps to: - Laser Printer')"
  wait_for 18 "$(pad 30 'Please Wait....')"
  t resize-window -x 70 -y 20
  wait_for 20 "ktxlst needs an 80 x 25 terminal"
  t resize-window -x 80 -y 25
  wait_for 20 ""
  wait_for 18 "$(pad 30 'Please Wait....')"
  start=$(date +%s%N)
  kill -TERM "$(cat "$work/pid")"
  ended 143
  took=$((($(date +%s%N) - start) / 1000000))
  [ "$took" -lt 1000 ] || fail "SIGTERM took $took ms"
elif [ "$how" = esc ] || [ "$how" = esc_disk ]; then
  # Nobody reads the FIFO: Esc stops the report in its wait, and the dialogue goes on.
  if [ "$how" = esc ]; then
    wait_for 18 "$(pad 30 'Please Wait....')"
  else
    wait_for 20 "$(pad 25 'Printing Sorted Map List...')"
    sleep 0.3  # the report fills the FIFO and waits
  fi
  t send-keys Escape
  wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
  t send-keys n
  ended 0
  [ -z "${holder:-}" ] || kill "$holder"
else
  # The command has written its lines by the time the prompt shows: none is on the dialogue.
  wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
  sleep 0.2
  [ "$(t capture-pane -p | grep -cv '^ *$')" = 1 ] || fail "more than the prompt on the screen"
  t send-keys n
  ended 0
  screen=$(t capture-pane -p)
  grep -q '^ktxlst: printer: request id is lp-7$' <<< "$screen" || fail "the job id is not shown"
  grep -q '^ktxlst: printer: lp: oops$' <<< "$screen" || fail "the error is not shown"
fi
