#!/usr/bin/env bash
# Signals and the locale in a real terminal (tmux, 80 x 25): a stop from outside and going on
# take the terminal back whole; a signal that would end the process gives it back first; with
# LANG=C the screen is drawn in ASCII; a terminal that stops draining still lets one SIGTERM end
# the program.  Usage: signals_terminal.sh KTXLST KTXIDX CASE
# (CASE: stop_cont, usr1, lang_c or frozen; exit 77 without tmux)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
what="signals ($case)"
. "$(dirname "$0")/tmux_session.sh"

make_installation 700
locale=C.UTF-8
[ "$case" = lang_c ] && locale=C

start_session <<EOS
echo "before the program"
stty -a > "$work/stty.before"
sh -c 'echo \$\$ > "\$1"; shift; exec env -i "\$@"' sh "$work/pid" PATH=/usr/bin:/bin \\
  TERM="\$TERM" LANG=$locale KARTOLUX="$work/inst" KTX_LPT1="|sleep 2; cat > /dev/null" "$ktxlst"
echo "exit status \$?"
stty -a > "$work/stty.after"
sleep 60
EOS

ended_with() {  # ended_with STATUS: the program is gone, its status shown, the modes as before
  for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
  [ -s "$work/stty.after" ] || fail "the program did not end"
  local screen
  screen=$(t capture-pane -p)
  grep -q '^before the program$' <<< "$screen" || fail "the main screen is not back"
  grep -q "^exit status $1\$" <<< "$screen" || fail "exit status is not $1"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored"
}

wait_for 16 "$(pad 25 '4 - Catalog of Maps')"
pid=$(cat "$work/pid")
case $case in
  stop_cont)
    menu=$(t capture-pane -p -e)
    kill -STOP "$pid"
    for _ in $(seq 100); do [ "$(awk '{print $3}' "/proc/$pid/stat")" = T ] && break; sleep 0.02; done
    # What a shell does meanwhile: its own modes, its lines over the dialogue.
    tty=$(t display -p '#{pane_tty}')
    stty -F "$tty" sane
    printf '\r\n[1]+  Stopped    ktxlst\r\n$ fg\r\n' > "$tty"
    for _ in $(seq 100); do t capture-pane -p | grep -q '^\$ fg$' && break; sleep 0.05; done
    t capture-pane -p | grep -q '^\$ fg$' || fail "the shell's lines are not shown"
    kill -CONT "$pid"
    for _ in $(seq 100); do [ "$(t capture-pane -p -e)" = "$menu" ] && break; sleep 0.05; done
    [ "$(t capture-pane -p -e)" = "$menu" ] || fail "the sort menu is not whole again"
    t send-keys 2   # taken without Enter: the keyboard is raw again
    wait_for 8 "$(pad 25 'Select Output Destination:')"
    t send-keys x   # an unlisted key ends the program
    ended_with 0 ;;
  usr1)
    kill -USR1 "$pid"
    ended_with 138 ;;
  lang_c)
    t send-keys 2 2
    wait_for 20 "$(pad 25 'Printing Sorted Map List...')"
    row 23 | grep -Eq '^ {13}#+\|? *[ 0-9]{3}% *$' || fail "no ASCII bar on row 23"
    ! t capture-pane -p | LC_ALL=C grep -q '[^ -~]' || fail "bytes that are not ASCII"
    wait_for 14 "$(pad 25 'Do you want another report? (Y/N)')"
    t send-keys n
    ended_with 0 ;;
  frozen)
    # A frozen link: tmux stops reading the pane, and each change of size redraws the whole
    # screen until the terminal takes no more. One SIGTERM ends the program all the same, its
    # restore given half a second.
    server=$(t display -p '#{pid}')
    tty=$(t display -p '#{pane_tty}')
    kill -STOP "$server"
    for i in $(seq 60); do stty -F "$tty" cols $((80 + i % 2)); sleep 0.01; done
    for _ in $(seq 100); do
      [ "$(awk '{print $3}' "/proc/$pid/stat")" = S ] && break
      sleep 0.02
    done
    [ "$(awk '{print $3}' "/proc/$pid/stat")" = S ] || fail "the program is not waiting"
    kill -TERM "$pid"
    for _ in $(seq 40); do kill -0 "$pid" 2> /dev/null || break; sleep 0.05; done
    gone=yes
    kill -0 "$pid" 2> /dev/null && gone=""
    kill -CONT "$server"
    stty -F "$tty" cols 80
    [ -n "$gone" ] || fail "one SIGTERM did not end the program within 2 s"
    for _ in $(seq 100); do [ -s "$work/stty.after" ] && break; sleep 0.05; done
    t capture-pane -p | grep -q "exit status 143" || fail "exit status is not 143"
    cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes not restored" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
