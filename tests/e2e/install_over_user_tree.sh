#!/usr/bin/env bash
# An ordinary user's checkout, built by that user and installed by root (into a DESTDIR): the
# install leaves nothing in the build tree but its two records, and the user then builds again,
# runs tests and removes the build tree. Makes a user of its own, removed again however it ends.
# Usage: install_over_user_tree.sh SOURCE_DIR   (77 unless root)
. "$(dirname "$0")/preamble.sh"
source=$(realpath "$1")
fail() { echo "install over a user's tree: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || skip "makes a user and installs as root: run as root"
command -v useradd > /dev/null || skip "useradd is not installed"

user=ktx$(od -An -N4 -tx4 /dev/urandom | tr -d ' ')
useradd --no-create-home --user-group --shell /bin/sh "$user" || fail "useradd $user"
on_exit 'userdel "$user"'
chmod 711 "$work"  # the user's home below it must be reachable
home=$work/home
tree=$home/ktxlst
mkdir -p "$tree"
# The checkout's own files, as a clone gives them: no build trees, nothing ignored.
if git -C "$source" rev-parse --git-dir > /dev/null 2>&1; then
  (cd "$source" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$tree" 2> /dev/null) || true
else
  (cd "$source" && tar --exclude='./build*' --exclude=node_modules -cf - .) | tar -C "$tree" -xf -
fi
[ -f "$tree/CMakeLists.txt" ] || fail "no copy of the checkout in $tree"
chown -R "$user:" "$home"

as_user() {  # as_user COMMAND: a login-like shell of the user's in the tree
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin LC_ALL=C.UTF-8 \
    bash -c "cd '$tree' && $1"
}
# What the install takes, and the two tests that read it: not the unit tests.
needed="ktxlst ktxidx ktxpdf ktx_data_files sample_installation manual_page_ktxlst.1 manual_page_ktxidx.1 manual_page_ktxpdf.1"
as_user "cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKTX_TESTS=ON > /dev/null &&
  cmake --build build -j${KTX_JOBS:-4} --target $needed > build.log 2>&1" ||
  { tail -30 "$tree/build.log" >&2; fail "the user's build"; }

(cd "$tree/build" && find . | sort) > "$work/before"
DESTDIR=$work/stage cmake --install "$tree/build" > "$work/install.log" || fail "the install as root"
[ -x "$work/stage/usr/local/bin/ktxlst" ] && [ -s "$work/stage/usr/local/share/man/man1/ktxlst.1.gz" ] ||
  fail "the install put no program or manual page in place"
(cd "$tree/build" && find . | sort) > "$work/after"
made=$(comm -13 "$work/before" "$work/after" | tr '\n' ' ')
[ "$made" = "./install_manifest.txt ./install_record.txt " ] || fail "the install made $made"
roots=$(cd "$tree" && find . ! -user "$user" | sort | tr '\n' ' ')
[ "$roots" = "./build/install_manifest.txt ./build/install_record.txt " ] ||
  fail "root owns $roots in the user's tree"

# The user's next steps: build again, the README's commands and a golden report, then away.
as_user "cmake --build build -j${KTX_JOBS:-4} --target $needed > build.log 2>&1" ||
  { tail -30 "$tree/build.log" >&2; fail "the user's build after the install"; }
as_user "ctest --test-dir build -R '^(documented_commands|golden_disk_number)\$' \
  --output-on-failure > ctest.log 2>&1" || { cat "$tree/ctest.log" >&2; fail "the user's tests"; }
grep -q '100% tests passed, 0 tests failed out of 2' "$tree/ctest.log" ||
  { cat "$tree/ctest.log" >&2; fail "the user's tests did not all run"; }
as_user "rm -rf build" || fail "rm -rf build as the user"
[ ! -e "$tree/build" ] || fail "the build tree is still there"
