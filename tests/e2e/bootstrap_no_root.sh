#!/usr/bin/env bash
# The bootstrap as a user who can install nothing (not root, no sudo): it lists what is missing
# and the command that installs it, and installs nothing.  Usage: bootstrap_no_root.sh BOOTSTRAP
set -euo pipefail
bootstrap=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

set +e
PATH=$work/bin bash "$work/repo/scripts/bootstrap" --packages-only > "$work/stdout" 2> "$work/stderr"
status=$?
set -e
[ "$status" = 1 ] || fail "status $status"
[ ! -e "$work/installed" ] || fail "it ran apt-get"
grep -q '^bootstrap: 2 Debian packages are missing:$' "$work/stderr" || fail "no count"
grep -Eq '^bootstrap:   cmake +configures the build$' "$work/stderr" || fail "cmake not listed"
grep -Eq '^bootstrap:   g\+\+ +compiles the programs$' "$work/stderr" || fail "g++ not listed"
grep -qxF 'bootstrap:   apt-get update && apt-get install --no-install-recommends cmake g++' \
  "$work/stderr" || fail "no command to install them"
