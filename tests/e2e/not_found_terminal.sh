#!/usr/bin/env bash
# The not-found screen in a real terminal (tmux, 80 x 25): yellow on blue, no CPU while it
# waits, and the terminal back with its earlier contents and modes after a key or a SIGTERM.
# Usage: not_found_terminal.sh KTXLST key|sigterm   (exit 77 without tmux)
set -euo pipefail
ktxlst=$(realpath "$1") how=$2
command -v tmux > /dev/null || { echo "tmux is not installed" >&2; exit 77; }
work=$(mktemp -d)
sock=$work/tmux.sock
t() { tmux -S "$sock" "$@"; }
trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/empty"

cat > "$work/session" <<EOS
cd "$work/empty"
echo "before the program"
stty -a > "$work/stty.before"
sh -c 'echo \$\$ > "\$1"; exec env -i PATH=/usr/bin:/bin TERM="\$TERM" KARTOLUX="\$2" "\$3"' \\
  sh "$work/pid" "$work/empty" "$ktxlst"
echo "exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS
t -f /dev/null new-session -d -x 80 -y 25 "bash $work/session"

fail() { echo "not found ($how): $*" >&2; t capture-pane -p -e | cat -A >&2; exit 1; }
for _ in $(seq 100); do
  t capture-pane -p | sed -n 10p | grep -q '^ \{26\}KTXMAPDB.BIN not found *$' && break
  sleep 0.05
done
t capture-pane -p | sed -n 10p | grep -q '^ \{26\}KTXMAPDB.BIN not found *$' || fail "no screen"
t capture-pane -p | sed -n 13p | grep -q '^ \{24\}Hit any key to exit program *$' ||
  fail "no key line"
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
  want=143
fi
for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
[ -s "$work/stty.after" ] || fail "the program did not end"
screen=$(t capture-pane -p)
grep -q '^before the program$' <<< "$screen" || fail "the earlier contents are gone"
grep -q "^exit status $want\$" <<< "$screen" || fail "exit status is not $want"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored"
