#!/usr/bin/env bash
# Terminals the dialogue cannot use, and NO_COLOR, in a real terminal (tmux, 80 x 25).
# Usage: plain_terminal.sh KTXLST KTXIDX dumb|empty|unset|no_color   (exit 77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") how=$3
what="plain terminal ($how)"
. "$(dirname "$0")/tmux_session.sh"
make_installation 6

# in_session TERM_ASSIGNMENT ARGS...: the program in the session, then its status.
in_session() {
  local term=$1
  shift
  start_session <<EOS
cd "$work"
env -i PATH=/usr/bin:/bin $term KARTOLUX="$work/inst" "$ktxlst" $*
echo "exit status \$?"
sleep 60
EOS
}
ended() {  # ended STATUS: the session's program has ended with STATUS
  for _ in $(seq 100); do
    t capture-pane -p | grep -qx "exit status $1" && return 0
    sleep 0.05
  done
  fail "no exit status $1"
}

case $how in
  dumb | empty | unset)
    case $how in
      dumb) term=TERM=dumb said=TERM=dumb ;;
      empty) term=TERM= said=TERM= ;;
      unset) term="" said="TERM unset" ;;
    esac
    in_session "$term"
    ended 2
    t capture-pane -p -J | grep -qxF "ktxlst: this terminal ($said) cannot show the dialogue; use --sort and --to, or a terminal such as xterm" ||
      fail "no message"
    t capture-pane -p -e | grep -q $'\e\\[' && fail "escape sequences were drawn"
    [ ! -e "$work/inst/KTXLST.TXT" ] || fail "a report was made"
    # Piped keys and batch runs are as they were.
    printf '24N' | env -i PATH=/usr/bin:/bin $term KARTOLUX="$work/inst" "$ktxlst" > /dev/null ||
      fail "piped keys refused"
    [ -s "$work/inst/KTXLST.TXT" ] || fail "piped keys made no report"
    rm "$work/inst/KTXLST.TXT"
    t kill-server
    in_session "$term" --sort number --to disk
    ended 0
    [ -s "$work/inst/KTXLST.TXT" ] || fail "the batch run made no report" ;;
  no_color)
    in_session "TERM=\$TERM NO_COLOR=1"
    wait_for 8 "$(pad 25 'Select Sort Option:')"
    wait_for 16 "$(pad 25 '4 - Catalog of Maps')"
    t capture-pane -p -e | grep -q $'\e\\[' && fail "colours at the sort menu"
    t send-keys 2
    wait_for 8 "$(pad 25 'Select Output Destination:')"
    # The printer command holds the confirmation screen for a look at its blinking dots.
    t send-keys 4
    wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
    t send-keys n
    ended 0
    [ -s "$work/inst/KTXLST.TXT" ] || fail "no report"
    # NO_COLOR empty is as good as unset: the colours stay.
    t kill-server
    in_session "TERM=\$TERM NO_COLOR="
    wait_for 8 "$(pad 25 'Select Sort Option:')"
    [ "$(t capture-pane -p -e | head -c 10)" = $'\e[93m\e[44m' ] || fail "not yellow on blue" ;;
  *) echo "unknown case $how" >&2; exit 2 ;;
esac
