#!/usr/bin/env bash
# The dialogue in a real terminal (tmux, 80 x 25): rows, columns and colours of the menus, the
# confirmation screen with its blinking dots, the progress rows, the prompt, and the terminal
# given back on N.  Usage: terminal.sh KTXLST KTXIDX   (exit 77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2")
what=terminal
. "$(dirname "$0")/tmux_session.sh"

make_installation 700

# The printer command holds the report back for a while, so its screen can be looked at.
start_session <<EOS
stty -a > "$work/stty.before"
KARTOLUX="$work/inst" KTX_LPT1="|sleep 2; cat > /dev/null" "$ktxlst"
echo "exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS

wait_for 8 "$(pad 25 'Select Sort Option:')"
for i in 1 2 3 4; do
  want=("" "1 - Map Size" "2 - Map Number" "3 - Map Title" "4 - Catalog of Maps")
  wait_for $((8 + 2 * i)) "$(pad 25 "${want[$i]}")"
done
# The whole screen is yellow on blue: one colour change at the top and no other.
screen=$(t capture-pane -p -e)
[ "$(printf '%s' "$screen" | head -c 10)" = $'\e[93m\e[44m' ] || fail "not yellow on blue"
[ "$(printf '%s' "$screen" | grep -o $'\e\\[[0-9;]*m' | wc -l)" = 2 ] || fail "stray colours"

t send-keys 9 x   # ignored at the sort menu
sleep 0.2
wait_for 8 "$(pad 25 'Select Sort Option:')"
t send-keys 2
wait_for 8 "$(pad 25 'Select Output Destination:')"
wait_for 12 "$(pad 25 '2 - Laser Printer')"
wait_for 14 "$(pad 25 '3 - Epson Printer')"
wait_for 16 "$(pad 25 '4 - Disk File')"
t send-keys 2
wait_for 10 "$(pad 25 'Your Selections Are:')"
wait_for 12 "$(pad 25 'Sort Maps by:   - Map Number')"
wait_for 14 "$(pad 25 'Output Maps to: - Laser Printer')"
wait_for 18 "$(pad 30 'Please Wait....')"
wait_for 20 "$(pad 25 'Printing Sorted Map List...')"
row 22 | grep -Eq '^ {29} [0-9]+  of  700 *$' || fail "no position counter on row 22"
row 23 | grep -Eq '^ {13}█+▌? *[ 0-9]{3}% *$' || fail "no bar and percentage on row 23"
t capture-pane -p -e -S 17 -E 17 | grep -q $'Please Wait\e\\[5m\\.\\.\\.\\.' ||
  fail "the dots do not blink"

wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
t send-keys q   # ignored
sleep 0.2
wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
t send-keys n
for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
[ -s "$work/stty.after" ] || fail "the program did not end on N"
t capture-pane -p | grep -q '^exit status 0$' || fail "no exit status 0 on the main screen"
# Where the report went, once the terminal is given back, as a batch run says it.
want="ktxlst: Map Number list, 700 of 700 maps, to the laser printer (|sleep 2; cat > /dev/null)"
[ "$(t capture-pane -p -J | grep -c '^ktxlst: ')" = 1 ] &&
  t capture-pane -p -J | grep -qxF -- "$want" || fail "no summary line on standard error"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored"
