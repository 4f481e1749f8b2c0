#!/usr/bin/env bash
# A dialogue in a real terminal (tmux, 80 x 25) that ends on an error report: once the terminal
# is given back, standard error holds the same failure line a batch run writes, with the path
# and the system's reason or the printer command's status.
# Usage: failure_terminal.sh KTXLST KTXIDX read_only|no_printer|printer_fails   (77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") how=$3
what="failure in the dialogue ($how)"
. "$(dirname "$0")/tmux_session.sh"

# One row a case: its name, the keys (sort, output), KTX_LPT1 ("-" leaves it unset), the status
# and the line on standard error.
keys=""
case_row() { [ "$1" != "$how" ] || { keys=$2 lpt1=$3 status=$4 line=$5; }; }
case_row read_only 24 - 75 "ktxlst: Path/File access error (75): $work/inst/KTXLST.TXT: Permission denied"
case_row no_printer 22 - 68 "ktxlst: Device unavailable (68): /dev/lp0: No such file or directory"
case_row printer_fails 22 "|cat > /dev/null; exit 3" 25 \
  "ktxlst: Device fault (25): |cat > /dev/null; exit 3: the command ended with status 3"
[ -n "$keys" ] || { echo "no case $how" >&2; exit 2; }

[ "$how" != no_printer ] || [ ! -e /dev/lp0 ] || skip "this machine has a /dev/lp0"
make_installation 5
# An ordinary user's installation it may not write: as root, the rights are dropped first, and
# the program is copied where that user may run it (the build tree may be in root's home).
as_user=""
if [ "$how" = read_only ]; then
  ktxlst=$(as_other_user_copy "$ktxlst")
  chmod a+rx "$work" && chmod a-w "$work/inst"
  [ "$(id -u)" != 0 ] || as_user="${as_other_user[*]}"
fi
lpt1_env=""
[ "$lpt1" = - ] || lpt1_env="KTX_LPT1=$(printf %q "$lpt1")"

start_session <<EOS
cd "$work"
$as_user env -i PATH=/usr/bin:/bin TERM="\$TERM" KARTOLUX="$work/inst" $lpt1_env "$ktxlst" \\
  2> "$work/stderr"
echo "exit status \$?" > "$work/status"
sleep 60
EOS

wait_for 8 "$(pad 25 'Select Sort Option:')"
t send-keys "${keys:0:1}"
wait_for 8 "$(pad 25 'Select Output Destination:')"
t send-keys "${keys:1:1}"
# The error report waits for a key, as on DOS; standard error stays empty until the end.
for _ in $(seq 100); do t capture-pane -p | grep -q ' in line 0 of module KTXLST' && break; sleep 0.05; done
t capture-pane -p | grep -q ' in line 0 of module KTXLST' || fail "no error report on the screen"
[ ! -s "$work/stderr" ] || fail "standard error written while the dialogue runs"
# Keys typed in its first 300 ms are dropped: press one until the program ends.
for _ in $(seq 50); do
  [ -s "$work/status" ] && break
  t send-keys x
  sleep 0.1
done
[ "$(cat "$work/status" 2> /dev/null)" = "exit status $status" ] || fail "not status $status: $(cat "$work/status" "$work/stderr")"
grep -qxF -- "$line" "$work/stderr" || { cat "$work/stderr" >&2; fail "no line: $line"; }
