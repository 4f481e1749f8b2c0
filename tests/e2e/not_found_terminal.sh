#!/usr/bin/env bash
# The not-found screen in a real terminal (tmux, 80 x 25): yellow on blue, no CPU while it
# waits, and the terminal back with its earlier contents and modes after a key or a SIGTERM.
# Usage: not_found_terminal.sh KTXLST key|sigterm   (exit 77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") how=$2
what="not found ($how)"
. "$(dirname "$0")/tmux_session.sh"
mkdir -p "$work/empty"

start_session <<EOS
cd "$work/empty"
echo "before the program"
stty -a > "$work/stty.before"
sh -c 'echo \$\$ > "\$1"; exec env -i PATH=/usr/bin:/bin TERM="\$TERM" KARTOLUX="\$2" "\$3"' \\
  sh "$work/pid" "$work/empty" "$ktxlst"
echo "exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS

wait_for 10 "$(pad 27 'KTXMAPDB.BIN not found')"
wait_for 13 "$(pad 25 'Hit any key to exit program')"
[ "$(t capture-pane -p -e | head -c 10)" = $'\e[93m\e[44m' ] || fail "not yellow on blue"

# No CPU while it waits: user and system ticks stay put over a second.
pid=$(cat "$work/pid")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 1
after=$(ticks)
[ $((after - before)) -le 1 ] || fail "$((after - before)) ticks used while waiting"

if [ "$how" = key ]; then
  t send-keys F1
  want=53
else
  kill -TERM "$pid"
  want=53  # the screen is shown: its code is the status, whatever ends the wait
fi
for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
[ -s "$work/stty.after" ] || fail "the program did not end"
screen=$(t capture-pane -p)
grep -q '^before the program$' <<< "$screen" || fail "the earlier contents are gone"
grep -q "^exit status $want\$" <<< "$screen" || fail "exit status is not $want"
# What was looked for and where, once the terminal is given back (joined where tmux wrapped it).
line="ktxlst: no installation found: KTXMAPDB.BIN is not in \$KARTOLUX ($work/empty), C:\\KARTOLUX, D:\\KARTOLUX, the working directory or a PATH entry"
[ "$(t capture-pane -p -J | grep -cxF -- "$line")" = 1 ] || fail "no not-found line on standard error"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored"
