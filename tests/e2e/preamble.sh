# Sourced first by every end-to-end script: strict mode, a scratch directory $work removed on
# exit, `skip`, and the copy of a program that another user is to run.
set -euo pipefail

work=$(mktemp -d)
exit_steps=()
on_exit() { exit_steps+=("$1"); }  # on_exit COMMAND: run at exit, before $work goes
remove_work() {
  local step
  for step in "${exit_steps[@]}"; do eval "$step" || true; done
  # A test may have left parts read-only; without root's rights nothing else could remove them.
  chmod -R u+rwX "$work" 2> /dev/null || true
  rm -rf "$work"
}
trap remove_work EXIT

skip() { echo "$*" >&2; exit 77; }  # skip WHY: this machine cannot run the case

# The other user the cases that need one run as: nobody, without root's groups.
as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)

# as_other_user_copy PROGRAM: copies PROGRAM where the other user may run it and prints the
# copy's path. The build tree may be in a home no one else may enter; the copy keeps its name.
as_other_user_copy() {
  chmod a+x "$work"
  mkdir -p "$work/programs"
  chmod 755 "$work/programs"
  local dir
  dir=$(mktemp -d "$work/programs/XXXXXX")
  chmod 755 "$dir"
  cp "$1" "$dir/"
  chmod 755 "$dir/${1##*/}"
  if [ "$(id -u)" = 0 ] && ! "${as_other_user[@]}" test -x "$dir/${1##*/}"; then
    echo "uid 65534 cannot reach $dir (is ${TMPDIR:-/tmp} closed to others?)" >&2
    exit 1
  fi
  echo "$dir/${1##*/}"
}
