# Sourced, after preamble.sh, by the runs in a real terminal: a private tmux server of its own in
# $work, an 80 x 25 session running a script given on standard input, and the row checks. Set
# `what` before sourcing.
command -v tmux > /dev/null || skip "tmux is not installed"
# The rows hold the screen's glyphs in UTF-8: read and match them as such whatever the caller's
# locale (a fresh system sets none).
export LC_ALL=C.UTF-8
sock=$work/tmux.sock
t() { tmux -S "$sock" "$@"; }
on_exit 't kill-server 2>/dev/null'

start_session() {  # start_session < SCRIPT
  cat > "$work/session"
  # A server just told to end may still be going when the next session starts; try again then.
  for _ in $(seq 50); do
    t -f /dev/null new-session -d -x 80 -y 25 "bash $work/session" 2>/dev/null && return 0
    sleep 0.1
  done
  t -f /dev/null new-session -d -x 80 -y 25 "bash $work/session"
}
fail() { echo "$what: $*" >&2; t capture-pane -p -e | cat -A >&2; exit 1; }
row() { t capture-pane -p | sed -n "${1}p"; }
wait_for() {  # wait_for ROW TEXT: until the row reads TEXT (trailing blanks dropped)
  for _ in $(seq 100); do
    [ "$(row "$1" | sed 's/ *$//')" = "$2" ] && return 0
    sleep 0.05
  done
  fail "row $1 is not \"$2\""
}
pad() { printf "%$(($1 - 1))s%s" "" "$2"; }  # pad COL TEXT: TEXT starting in column COL
make_installation() {  # make_installation COUNT: $work/inst with COUNT maps numbered 1, 2, ...
  mkdir -p "$work/inst"
  {
    echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
    for ((i = 1; i <= $1; i++)); do echo "$i,50,40,-10,10,100,0,L,Map $i,45,0"; done
  } > "$work/maps.csv"
  "$ktxidx" build "$work/maps.csv" "$work/inst/KTXMAPDB.BIN"
  printf 'x\r\n' > "$work/inst/KTXSETUP.DAT"
}
