#!/usr/bin/env bash
# A scripted report in a real terminal (tmux, 80 x 25): the dialogue is drawn while the keyboard
# keeps its modes, the run ends by itself with its summary line below the shell's earlier lines,
# neither the error report nor the not-found screen waits for a key, and Ctrl+C kills a run by
# SIGINT, so that a script running it stops there as after any program.  Usage: scripted_terminal.sh KTXLST KTXIDX
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2")
what="scripted terminal"
. "$(dirname "$0")/tmux_session.sh"

make_installation 20

# Each printer command holds the end of its report back, so the screen can be looked at; the
# last one outlives Ctrl+C. The later runs wait until the first one's end has been looked at.
# The last run is in a script of its own, which Ctrl+C must stop; the session's shell goes on.
cat > "$work/inner" <<EOS
KARTOLUX="$work/inst" KTX_LPT1="|trap '' INT; cat > /dev/null; sleep 1.5" "$ktxlst" --sort title --to epson
echo "the script went on after status \$?"
EOS
start_session <<EOS
echo "before the program"
stty -a > "$work/stty.before"
KARTOLUX="$work/inst" KTX_LPT1="|cat > '$work/out.prn'; sleep 1.5" "$ktxlst" --sort number --to laser
echo "exit status \$?"
while [ ! -e "$work/go" ]; do sleep 0.05; done
mv "$work/inst/KTXSETUP.DAT" "$work/setup.away"
KARTOLUX="$work/inst" "$ktxlst" --sort number --to disk
echo "third exit status \$?"
KARTOLUX="$work/nothing" "$ktxlst" --sort number --to disk
echo "fourth exit status \$?"
mv "$work/setup.away" "$work/inst/KTXSETUP.DAT"
trap 'echo "the session saw SIGINT"' INT
bash "$work/inner"
echo "second exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS

wait_for 10 "$(pad 25 'Your Selections Are:')"
wait_for 12 "$(pad 25 'Sort Maps by:   - Map Number')"
wait_for 14 "$(pad 25 'Output Maps to: - Laser Printer')"
wait_for 20 "$(pad 25 'Printing Sorted Map List...')"
# The keyboard is left as it was: lines, echo and the interrupt key all still on.
modes=$(stty -F "$(t display-message -p '#{pane_tty}')" -a)
for mode in icanon echo isig; do
  grep -Eq "(^| )$mode( |$)" <<< "$modes" || fail "the program turned $mode off"
done

for _ in $(seq 100); do t capture-pane -p | grep -q '^exit status' && break; sleep 0.05; done
screen=$(t capture-pane -p -J)
grep -q '^before the program$' <<< "$screen" || fail "the earlier lines are gone"
grep -q "^ktxlst: Map Number list, 20 of 20 maps, to the laser printer (|cat > .*; sleep 1.5)$" \
  <<< "$screen" || fail "no summary line"
grep -q '^exit status 0$' <<< "$screen" || fail "the first run did not end with status 0"
[ -s "$work/out.prn" ] || fail "nothing printed"
touch "$work/go"

wait_for 12 "$(pad 25 'Sort Maps by:   - Map Title')"
t send-keys C-c
for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
[ -s "$work/stty.after" ] || fail "the later runs did not end by themselves"
screen=$(t capture-pane -p)
grep -q '^second exit status 130$' <<< "$screen" || fail "Ctrl+C did not end it with 130"
! grep -q '^the script went on' <<< "$screen" || fail "the script went on after Ctrl+C"
grep -q '^File not found in line 0 of module KTXLST   at address ' <<< "$screen" ||
  fail "no error report line"
grep -q '^third exit status 53$' <<< "$screen" || fail "the error report did not end with 53"
grep -q '^fourth exit status 53$' <<< "$screen" || fail "the not-found screen did not end with 53"
! grep -q 'Hit any key' <<< "$screen" || fail "a key was asked for"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes changed"
