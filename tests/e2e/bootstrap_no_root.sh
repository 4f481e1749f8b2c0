#!/usr/bin/env bash
# The bootstrap as a user who can install nothing (not root; no sudo, or a sudo that does not let
# them in): it lists what is missing and the command that installs it, and installs nothing.
# Then a machine whose npm fails: the browser tests are given up in one line, except in CI.
# Usage: bootstrap_no_root.sh BOOTSTRAP
. "$(dirname "$0")/preamble.sh"
bootstrap=$(realpath "$1")
fail() { echo "bootstrap without root: $*" >&2; cat "$work/stderr" >&2 || true; exit 1; }

# A machine of a user without sudo, on which cmake and g++ are missing.
mkdir -p "$work/repo/scripts" "$work/bin"
cp "$bootstrap" "$work/repo/scripts/bootstrap"
for tool in bash dirname grep; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
printf '#!%s\necho 1000\n' "$(command -v bash)" > "$work/bin/id"
printf '#!%s\ncase ${!#} in cmake | g++) exit 1 ;; esac\necho "install ok installed"\n' \
  "$(command -v bash)" > "$work/bin/dpkg-query"
printf '#!%s\necho ran >> "%s/installed"\n' "$(command -v bash)" "$work" > "$work/bin/apt-get"
chmod +x "$work/bin/id" "$work/bin/dpkg-query" "$work/bin/apt-get"

# Each machine: without sudo, and with a sudo that refuses this user.
for machine in no_sudo sudo_refuses; do
  rm -f "$work/bin/sudo" "$work/sudo-ran"
  if [ "$machine" = sudo_refuses ]; then
    printf '#!%s\necho "$*" >> "%s/sudo-ran"\necho "Sorry, user ktx may not run sudo on here." >&2\nexit 1\n' \
      "$(command -v bash)" "$work" > "$work/bin/sudo"
    chmod +x "$work/bin/sudo"
  fi
  set +e
  PATH=$work/bin bash "$work/repo/scripts/bootstrap" --packages-only > "$work/stdout" 2> "$work/stderr"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "$machine: status $status"
  [ ! -e "$work/installed" ] || fail "$machine: it ran apt-get"
  grep -q '^bootstrap: 2 Debian packages are missing:$' "$work/stderr" || fail "$machine: no count"
  grep -Eq '^bootstrap:   cmake +configures the build$' "$work/stderr" || fail "$machine: cmake not listed"
  grep -Eq '^bootstrap:   g\+\+ +compiles the programs$' "$work/stderr" || fail "$machine: g++ not listed"
  grep -qxF 'bootstrap: install them as root, then run scripts/bootstrap again:' "$work/stderr" ||
    fail "$machine: does not say what to run again"
  grep -qxF 'bootstrap:   apt-get update && apt-get install --no-install-recommends cmake g++' \
    "$work/stderr" || fail "$machine: no command to install them"
  ! grep -q Sorry "$work/stderr" || fail "$machine: sudo's own refusal is the last word"
  [ "$machine" = no_sudo ] || grep -qx -- "-v" "$work/sudo-ran" || fail "sudo was not asked"
done

# A machine with every package, whose npm cannot reach the registry: one line with npm's reason,
# and the bootstrap goes on (the browser tests to be skipped); with CI=true it fails.
printf '#!%s\necho "install ok installed"\n' "$(command -v bash)" > "$work/bin/dpkg-query"
printf '#!%s\necho "npm ERR! code ENOTFOUND" >&2\necho "npm ERR! network request failed" >&2\nexit 1\n' \
  "$(command -v bash)" > "$work/bin/npm"
chmod +x "$work/bin/dpkg-query" "$work/bin/npm"
for ci in "" true; do
  set +e
  CI=$ci PATH=$work/bin bash "$work/repo/scripts/bootstrap" --tests --packages-only \
    > "$work/stdout" 2> "$work/stderr"
  status=$?
  set -e
  if [ -z "$ci" ]; then
    [ "$status" = 0 ] || fail "npm fails: status $status"
    [ "$(cat "$work/stderr")" = "bootstrap: the browser tests will be skipped: npm ci failed: code ENOTFOUND" ] ||
      fail "npm fails: said $(cat "$work/stderr")"
  else
    [ "$status" = 1 ] || fail "npm fails in CI: status $status"
    [ "$(cat "$work/stderr")" = "bootstrap: FAILED: the browser tests cannot run, and CI must run them: npm ci failed: code ENOTFOUND" ] ||
      fail "npm fails in CI: said $(cat "$work/stderr")"
  fi
done
