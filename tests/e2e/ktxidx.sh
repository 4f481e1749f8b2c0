#!/usr/bin/env bash
# ktxidx end to end: where build and -o write (files replaced whole, devices and FIFOs written
# directly, links and owners kept, read-only files refused, temporaries unguessable and short,
# nothing left on a full disk or a signal), bounded input, the command-line conventions, messages
# that quote outside text, FILE as a host path, and indexes longer than the reports read.
# Usage: ktxidx.sh KTXIDX CASE
. "$(dirname "$0")/preamble.sh"
ktxidx=$(realpath "$1") case=$2
fail() { echo "ktxidx $case: $*" >&2; exit 1; }
{
  echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
  for ((i = 1; i <= 5; i++)); do echo "$i,50,40,-10,10,100,0,L,Map $i,45,0"; done
} > "$work/maps.csv"
"$ktxidx" build "$work/maps.csv" "$work/want.bin"

status=0
run() {  # run ARGS...: status, standard output and error kept; never more than 5 s
  set +e
  timeout -k 1 5 "$ktxidx" "$@" > "$work/stdout" 2> "$work/stderr"
  status=$?
  set -e
}
# staging_pid TRACER: the ktxidx under strace TRACER once it holds its staged page, an unnamed
# file in $work (its descriptor's link reads "$work/#INODE (deleted)").
staging_pid() {
  local pid="" i
  for ((i = 0; i < 100; i++)); do
    pid=$(ps -o pid= --ppid "$1" | tr -d ' ')
    [ -n "$pid" ] && ls -l "/proc/$pid/fd" 2> /dev/null | grep -q -- "-> $work/#" && break
    sleep 0.05
  done
  echo "$pid"
}
expect() {  # expect STATUS [STDERR]
  [ "$status" = "$1" ] || fail "status $status, not $1 ($(cat "$work/stderr"))"
  [ -z "${2+x}" ] || [ "$(cat "$work/stderr")" = "$2" ] || fail "said \"$(cat "$work/stderr")\""
}

case $case in
  build_targets)
    # A character device is written, and stays one: /dev/null checks a CSV.
    run build "$work/maps.csv" /dev/null
    expect 0 ""
    [ -c /dev/null ] || fail "/dev/null is no device any more"
    # A FIFO with a reader gets the index; one without fails at once.
    # The reader has the FIFO open before the build starts: this shell opens it and hands it to
    # cat, and holds a writer's end of its own until the build is done, so that cat reads on
    # to the build's end and not to the end of no writer yet.
    mkfifo "$work/fifo"
    exec 3<> "$work/fifo" 4< "$work/fifo"
    cat <&4 3>&- 4<&- > "$work/through" &
    reader=$!
    exec 4<&-
    run build "$work/maps.csv" "$work/fifo"
    exec 3>&-
    wait "$reader"
    expect 0 ""
    cmp -s "$work/want.bin" "$work/through" || fail "the FIFO's reader did not get the index"
    [ -p "$work/fifo" ] || fail "the FIFO was replaced"
    run build "$work/maps.csv" "$work/fifo"
    expect 1 "ktxidx: cannot write $work/fifo: No such device or address"
    # A link stays, and the file it leads to gets the index.
    echo old > "$work/real"
    ln -s real "$work/link"
    run build "$work/maps.csv" "$work/link"
    expect 0 ""
    [ -L "$work/link" ] || fail "the link was replaced"
    cmp -s "$work/want.bin" "$work/real" || fail "the linked file did not get the index"
    # A directory is an error, and nothing is left beside it.
    mkdir "$work/dir"
    run build "$work/maps.csv" "$work/dir"
    expect 1 "ktxidx: cannot write $work/dir: Is a directory"
    [ -z "$(ls -A "$work" | grep '^\.')" ] || fail "a temporary is left: $(ls -A "$work")" ;;
  planted_temporary)
    # A link planted at the name a build once staged under leads nowhere it can write.
    echo keep > "$work/victim"
    ln -s "$work/victim" "$work/out.bin.ktxidx-tmp"
    run build "$work/maps.csv" "$work/out.bin"
    expect 0 ""
    [ "$(cat "$work/victim")" = keep ] || fail "the planted link's file was written"
    [ -f "$work/out.bin" ] && [ ! -L "$work/out.bin" ] || fail "out.bin is no plain file"
    cmp -s "$work/want.bin" "$work/out.bin" || fail "out.bin is not the index" ;;
  endless_input)
    # /dev/zero never ends: the read stops at 64 MiB with a clear error, and nothing is written.
    run build /dev/zero "$work/z.bin"
    expect 1 "ktxidx: /dev/zero: more than 64 MiB"
    [ ! -e "$work/z.bin" ] || fail "z.bin was written"
    # A slow producer that pauses is read to its end.
    (sleep 0.3; cat "$work/maps.csv") | "$ktxidx" build - "$work/piped.bin"
    cmp -s "$work/want.bin" "$work/piped.bin" || fail "the piped CSV was cut short" ;;
  conventions)
    # "-" is standard input or output, "--" ends the options, -V is --version.
    "$ktxidx" build "$work/maps.csv" - > "$work/stdout.bin"
    cmp -s "$work/want.bin" "$work/stdout.bin" || fail "build CSV - is not the index"
    "$ktxidx" dump - < "$work/want.bin" > "$work/from_stdin.csv"
    "$ktxidx" dump "$work/want.bin" > "$work/from_file.csv"
    cmp -s "$work/from_file.csv" "$work/from_stdin.csv" || fail "dump - differs from dump FILE"
    cp "$work/want.bin" "$work/-V"
    (cd "$work" && "$ktxidx" dump -- -V) > "$work/dashed.csv"
    cmp -s "$work/from_file.csv" "$work/dashed.csv" || fail "-- did not end the options"
    run -V
    expect 0 ""
    grep -Eq '^ktxidx [0-9]+\.[0-9]+\.[0-9]+$' "$work/stdout" || fail "-V: $(cat "$work/stdout")"
    run --bogus
    expect 2 "ktxidx: unknown option '--bogus'
Usage: ktxidx dump FILE | build CSV FILE | geojson FILE | kml FILE |
       picture FILE -o OUT | html FILE | covering FILE | --help | --version
Try 'ktxidx --help'."
    run dump
    expect 2 "Usage: ktxidx dump FILE | build CSV FILE | geojson FILE | kml FILE |
       picture FILE -o OUT | html FILE | covering FILE | --help | --version
Try 'ktxidx --help'."
    run dump $'\e[2J'
    expect 1 "ktxidx: \\x1B[2J: File not found"
    for option in --help --version; do
      set +e
      "$ktxidx" "$option" > /dev/full 2> "$work/stderr"
      status=$?
      set -e
      expect 1 "ktxidx: cannot write standard output: No space left on device"
    done ;;
  messages)
    # A CSV error quotes the user's own UTF-8, escaped for a terminal that does not show it.
    header=$(head -1 "$work/maps.csv")
    printf '%s\n%s\n' "$header" 'Zürich,50,40,-10,10,100,0,L,Map,45,0' > "$work/z.csv"
    LC_ALL=C.UTF-8 run build "$work/z.csv" "$work/z.bin"
    expect 1 "ktxidx: $work/z.csv:2: map number \"Zürich\" is not a whole number"
    LC_ALL=C run build "$work/z.csv" "$work/z.bin"
    expect 1 "ktxidx: $work/z.csv:2: map number \"Z\\xC3\\xBCrich\" is not a whole number"
    printf '%s\n%s\n' "$header" '1,50,40,-10,10,100,¢,L,Map,45,0' > "$work/c.csv"
    LC_ALL=C run build "$work/c.csv" "$work/c.bin"
    expect 1 "ktxidx: $work/c.csv:2: projection code \"\\xC2\\xA2\" is not a whole number"
    # Option values and file names are escaped, a newline in them too: no line is forged.
    run geojson "$work/want.bin" --sort "$(printf 'a\e[31m')"
    expect 2 "ktxidx: --sort takes size, number or title, not 'a\\x1B[31m'
Try 'ktxidx --help'."
    run picture "$work/want.bin" -o "$(printf 'a\e]0;t\a.bmp')"
    expect 2 "ktxidx: 'a\\x1B]0;t\\x07.bmp' does not end in .png, .svg or .pdf
Try 'ktxidx --help'."
    run dump $'x\nktxidx: done'
    expect 1 "ktxidx: x\\x0Aktxidx: done: File not found"
    run build $'x\tz.csv' "$work/z.bin"
    expect 1 "ktxidx: cannot open x\\x09z.csv: No such file or directory"
    # A comment is free text: characters with no code page byte are no fault there.
    { echo '# Łódź and 🌍 maps'; cat "$work/maps.csv"; } > "$work/commented.csv"
    run build "$work/commented.csv" "$work/commented.bin"
    expect 0 ""
    cmp -s "$work/want.bin" "$work/commented.bin" || fail "the comment changed the index" ;;
  host_paths)
    # FILE is a host path, read as it is written: no drive letters, no backslashes as separators,
    # no case folded. Only the index inside an installation directory is found ignoring case.
    cd "$work"
    run build maps.csv 'C:new.bin'
    expect 0 ""
    run dump 'C:new.bin'
    expect 0 ""
    cp want.bin 'a\b.bin'
    run dump 'a\b.bin'
    expect 0 ""
    cp want.bin ktxmapdb.bin
    run dump ./KTXMAPDB.BIN
    expect 1 "ktxidx: ./KTXMAPDB.BIN: File not found"
    run dump ./ktxmapdb.bin
    expect 0 ""
    cp stdout by_name.csv
    mkdir inst && mv ktxmapdb.bin inst/
    run dump inst
    expect 0 ""
    cmp -s by_name.csv stdout || fail "dump DIR is not its index"
    run geojson inst
    expect 0 "" ;;
  long_index)
    # Past the reports' 32767 records the header's count is read, the rest ignored, by path and
    # through standard input alike.
    cp "$work/want.bin" "$work/long.bin"
    head -c $((62 * 33000)) /dev/zero >> "$work/long.bin"
    for verb in dump geojson; do
      run "$verb" "$work/long.bin"
      expect 0 ""
      cp "$work/stdout" "$work/by_path"
      set +e
      "$ktxidx" "$verb" - < "$work/long.bin" > "$work/stdout" 2> "$work/stderr"
      status=$?
      set -e
      expect 0 ""
      cmp -s "$work/by_path" "$work/stdout" || fail "$verb: - differs from FILE"
    done
    [ "$(jq '.features | length' "$work/stdout")" = 5 ] || fail "not the 5 maps"
    "$ktxidx" dump "$work/long.bin" > "$work/long.csv"
    grep -qx '# more records than the reports read (32767): the map count.s are dumped' \
      "$work/long.csv" || fail "no note: $(head -5 "$work/long.csv")"
    [ "$(grep -c '^[0-9]' "$work/long.csv")" = 5 ] || fail "not the 5 maps' rows" ;;
  link_full_disk)
    # A full disk, written through a link and over a hard-linked index: the index keeps its old
    # bytes, the link stays a link, the hard link is not split, nothing is left beside them. The
    # link's own path is what is opened, so that the kernel's rules for links apply.
    command -v strace > /dev/null || skip "strace is not installed"
    printf 'old index' > "$work/index.bin"
    ln -s index.bin "$work/link.BIN"
    ln "$work/index.bin" "$work/other.BIN"
    # The first write, the spool's (the index has two names, so it is written in place), and the
    # room taken before the overwrite in place (its own writes come after that, and so never meet
    # a full disk). The spool's full disk is its directory's, not the index's.
    for target_call in link.BIN:write:spool other.BIN:write:spool other.BIN:fallocate:index; do
      IFS=: read -r target call full <<< "$target_call"
      set +e
      strace -qq -o /dev/null -e inject="$call":error=ENOSPC:when=1 \
        env -u TMPDIR "$ktxidx" build "$work/maps.csv" "$work/$target" 2> "$work/stderr"
      status=$?
      set -e
      if [ "$full" = spool ]; then
        expect 1 "ktxidx: cannot use the spool directory /tmp: No space left on device"
      else
        expect 1 "ktxidx: cannot write $work/$target: No space left on device"
      fi
      [ "$(cat "$work/index.bin")" = "old index" ] || fail "$target, $call: the index changed"
      [ -L "$work/link.BIN" ] && [ "$(stat -c %h "$work/index.bin")" = 2 ] ||
        fail "$target, $call: the link or the hard link went"
      [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "$target, $call: $(ls -A "$work")"
    done
    strace -qq -o "$work/trace" -e trace=openat "$ktxidx" build "$work/maps.csv" "$work/link.BIN"
    grep -q "openat(AT_FDCWD, \"$work/link.BIN\", O_WRONLY" "$work/trace" ||
      fail "the link's own path was not opened: $(cat "$work/trace")"
    cmp -s "$work/want.bin" "$work/index.bin" && [ -L "$work/link.BIN" ] &&
      [ "$(stat -c %h "$work/index.bin")" = 2 ] || fail "the build through the link"
    # Where the file's directory cannot be found (no /proc), it is written in place, whole.
    head -c 4096 /dev/urandom > "$work/alone.bin"  # longer than the new index: cut to its length
    inode=$(stat -c %i "$work/alone.bin")
    strace -qq -o /dev/null -e inject=readlink:error=ENOENT \
      "$ktxidx" build "$work/maps.csv" "$work/alone.bin"
    cmp -s "$work/want.bin" "$work/alone.bin" && [ "$(stat -c %i "$work/alone.bin")" = "$inode" ] &&
      [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "without /proc: $(ls -Ali "$work")" ;;
  owners)
    # As a shell's redirection has it: a file the user may not write is refused and stays; one
    # the user may write is written, in place where a replacement would take it from its owner
    # or split it; a replaced file keeps its mode and owner.
    [ "$(id -u)" = 0 ] || skip "needs root, to make another user's files"
    as_user=("${as_other_user[@]}")
    ktxidx=$(as_other_user_copy "$ktxidx")  # the build tree may be in root's home
    chmod 755 "$work"
    mkdir -m 777 "$work/open"
    printf old > "$work/open/keep.json"
    chmod 444 "$work/open/keep.json"
    chown 65534:65534 "$work/open/keep.json"
    run_as() { set +e; "${as_user[@]}" "$ktxidx" "$@" > "$work/stdout" 2> "$work/stderr"; status=$?; set -e; }
    run_as geojson "$work/want.bin" -o "$work/open/keep.json"
    expect 1 "ktxidx: $work/open/keep.json: Permission denied"
    [ "$(cat "$work/open/keep.json")" = old ] || fail "the read-only file was written"
    run_as build "$work/maps.csv" "$work/open/keep.json"
    expect 1 "ktxidx: cannot write $work/open/keep.json: Permission denied"
    [ "$(cat "$work/open/keep.json")" = old ] || fail "the read-only index was written"
    # Another user's 0666 file in a sticky directory, and a writable file in a directory the
    # user may not write: written, in place.
    mkdir -m 1777 "$work/sticky"
    printf old > "$work/sticky/shared.json"
    chmod 666 "$work/sticky/shared.json"
    chown 65533:65533 "$work/sticky/shared.json"
    mkdir "$work/locked"
    printf old > "$work/locked/mine.json"
    chown 65534:65534 "$work/locked/mine.json"
    for file in sticky/shared.json locked/mine.json; do
      run_as geojson "$work/want.bin" -o "$work/$file"
      expect 0 ""
      "$ktxidx" geojson "$work/want.bin" | cmp -s - "$work/$file" || fail "$file: not the export"
      [ "$(ls -A "$(dirname "$work/$file")" | wc -l)" = 1 ] || fail "$file: something left beside it"
    done
    [ "$(stat -c %u:%g:%a "$work/sticky/shared.json")" = 65533:65533:666 ] ||
      fail "the shared file: $(stat -c %u:%g:%a "$work/sticky/shared.json")"
    # Root writing over another user's set-id file, and over a hard-linked one.
    printf old > "$work/theirs.bin"
    chown 65533:65532 "$work/theirs.bin"
    chmod 6750 "$work/theirs.bin"
    ln "$work/theirs.bin" "$work/twin.bin"
    run build "$work/maps.csv" "$work/twin.bin"
    expect 0 ""
    printf old > "$work/alone.bin"
    chown 65533:65532 "$work/alone.bin"
    chmod 6750 "$work/alone.bin"
    run build "$work/maps.csv" "$work/alone.bin"
    expect 0 ""
    for file in theirs.bin alone.bin; do
      cmp -s "$work/want.bin" "$work/$file" || fail "$file: not the index"
      [ "$(stat -c %u:%g:%a "$work/$file")" = 65533:65532:6750 ] ||
        fail "$file: $(stat -c %u:%g:%a "$work/$file")"
    done
    [ "$(stat -c %i "$work/theirs.bin")" = "$(stat -c %i "$work/twin.bin")" ] ||
      fail "the hard link was split" ;;
  long_name)
    # Any name the file system takes: 255 bytes, with nothing left beside it.
    name=$(printf 'a%.0s' {1..250}).json
    run geojson "$work/want.bin" -o "$work/$name"
    expect 0 ""
    "$ktxidx" geojson "$work/want.bin" | cmp -s - "$work/$name" || fail "not the export"
    run build "$work/maps.csv" "$work/${name%.json}.BIN"
    expect 0 ""
    cmp -s "$work/want.bin" "$work/${name%.json}.BIN" || fail "not the index"
    [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "a temporary is left" ;;
  signal_rt)
    # A real-time signal while the page is staged: nothing left, the death by that signal.
    command -v strace > /dev/null || skip "strace is not installed"
    printf old > "$work/page.html"
    for signal in RTMIN RTMIN+5 RTMAX; do
      (exec strace -qq -o /dev/null -e inject=fsync:delay_enter=1000000 \
        "$ktxidx" html "$work/want.bin" -o "$work/page.html" 2> "$work/stderr") &
      tracer=$!
      pid=$(staging_pid "$tracer")
      [ -n "$pid" ] || fail "$signal: no ktxidx under strace"
      kill -s "$signal" "$pid"
      set +e
      wait "$tracer"
      status=$?
      set -e
      [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
      [ "$(cat "$work/stderr")" = "ktxidx: stopped by SIG$signal" ] || fail "SIG$signal: $(cat "$work/stderr")"
      [ "$(cat "$work/page.html")" = old ] && [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] ||
        fail "SIG$signal left something: $(ls -A "$work")"
    done ;;
  own_descriptors)
    # A path naming one of our descriptors is written through it, as "-" is: the file the shell
    # opened keeps what it held, at its offset or appended, and is never replaced.
    printf 'precious log\n' > "$work/log.txt"
    "$ktxidx" geojson "$work/want.bin" > "$work/export.json"
    inode=$(stat -c %i "$work/log.txt")
    "$ktxidx" geojson "$work/want.bin" -o /dev/stdout >> "$work/log.txt"
    "$ktxidx" geojson "$work/want.bin" -o /proc/self/fd/1 >> "$work/log.txt"
    "$ktxidx" geojson "$work/want.bin" -o "$work/log.txt" >> "$work/log.txt"
    { printf 'precious log\n'; cat "$work/export.json" "$work/export.json" "$work/export.json"; } |
      cmp -s - "$work/log.txt" || fail "the log: $(head -c 200 "$work/log.txt")"
    [ "$(stat -c %i "$work/log.txt")" = "$inode" ] || fail "the log was replaced"
    "$ktxidx" kml "$work/want.bin" > "$work/export.kml"
    { echo HEADER; "$ktxidx" kml "$work/want.bin" -o /dev/stdout; echo FOOTER; } > "$work/out.kml"
    { echo HEADER; cat "$work/export.kml"; echo FOOTER; } | cmp -s - "$work/out.kml" ||
      fail "HEADER and FOOTER: $(head -3 "$work/out.kml")"
    # /dev/fd/N of an inherited descriptor; standard error; the build's index.
    "$ktxidx" html "$work/want.bin" -o /dev/fd/3 3>> "$work/log.txt"
    "$ktxidx" html "$work/want.bin" -o /dev/stderr 2> "$work/page.html"
    "$ktxidx" html "$work/want.bin" | cmp -s - "$work/page.html" || fail "the page on stderr"
    [ "$(tail -c 8 "$work/log.txt")" = "$(tail -c 8 "$work/page.html")" ] || fail "/dev/fd/3"
    "$ktxidx" build "$work/maps.csv" /dev/stdout > "$work/index.bin"
    cmp -s "$work/want.bin" "$work/index.bin" || fail "build to /dev/stdout"
    # A picture's name must say its kind: a link to /dev/stdout that does.
    ln -s /dev/stdout "$work/out.svg"
    "$ktxidx" picture "$work/want.bin" -o "$work/out.svg" > "$work/picture.svg"
    "$ktxidx" picture "$work/want.bin" -o "$work/want.svg"
    cmp -s "$work/want.svg" "$work/picture.svg" && [ -L "$work/out.svg" ] ||
      fail "the picture through a link to /dev/stdout"
    # One not open for writing: a message, status 1, and nothing written.
    set +e
    "$ktxidx" geojson "$work/want.bin" -o /dev/stdin < "$work/log.txt" 2> "$work/stderr"
    status=$?
    set -e
    expect 1 "ktxidx: /dev/stdin: Bad file descriptor"
    [ "$(stat -c %i "$work/log.txt")" = "$inode" ] && [ "$(head -1 "$work/log.txt")" = "precious log" ] ||
      fail "the read-only descriptor's file changed"
    [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "a temporary is left: $(ls -A "$work")" ;;
  room_first)
    # Where fallocate is refused (ext2, ext3, vfat), the file takes its new length before the
    # overwrite: the run succeeds, in place, and the hard link stays one.
    command -v strace > /dev/null || skip "strace is not installed"
    printf old > "$work/page.html"
    ln "$work/page.html" "$work/twin.html"
    strace -f -qq -o /dev/null -e inject=fallocate:error=EOPNOTSUPP \
      "$ktxidx" html "$work/want.bin" -o "$work/page.html"
    "$ktxidx" html "$work/want.bin" | cmp -s - "$work/twin.html" || fail "not the page"
    [ "$(stat -c %h "$work/page.html")" = 2 ] || fail "the hard link was split" ;;
  file_systems | file_systems_without_proc)
    # Real small file systems, full: an overwrite in place that cannot have its room fails
    # before it touches a byte, on ext2 (no fallocate), ext4 without extents and ext4; a file
    # there without /proc (where its directory cannot be found) is the same, and on btrfs it is
    # staged and renamed all the same.
    [ "$(id -u)" = 0 ] || skip "needs root, to mount file system images"
    # In a mount namespace of its own, so that no mount outlives the case, however it ends.
    if [ -z "${KTX_OWN_MOUNTS:-}" ]; then
      KTX_OWN_MOUNTS=1 unshare -m --propagation private "$0" "$ktxidx" "$case"
      exit
    fi
    {
      echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
      for ((i = 1; i <= 700; i++)); do echo "$i,50,40,-10,10,100,0,L,Map number $i,45,0"; done
    } > "$work/big.csv"
    "$ktxidx" build "$work/big.csv" "$work/big.bin"
    "$ktxidx" html "$work/big.bin" > "$work/big.html"
    "$ktxidx" html "$work/want.bin" > "$work/old.html"
    # SIZE MKFS: btrfs, where a file without /proc is staged by its given name, only there.
    images=("4M mkfs.ext2 -q -F" "4M mkfs.ext4 -q -F -O ^extent,^64bit" "4M mkfs.ext4 -q -F")
    [ "$case" = file_systems ] || images+=("128M mkfs.btrfs -q -f")
    for image in "${images[@]}"; do
      read -r size mkfs <<< "$image"
      fs=${mkfs%% -q*}
      mnt=$(mktemp -d "$work/mnt.XXXXXX")
      truncate -s "$size" "$mnt.img"
      $mkfs "$mnt.img" > /dev/null 2>&1 || fail "$mkfs failed"
      if ! mount -o loop "$mnt.img" "$mnt" 2> "$work/mount.err"; then
        [ "${CI:-}" != true ] || fail "mount of $fs refused: $(cat "$work/mount.err")"
        skip "loop mounts refused here: $(cat "$work/mount.err")"
      fi
      on_exit "umount -l '$mnt' 2> /dev/null"
      cp "$work/old.html" "$mnt/maps.html"
      ln "$mnt/maps.html" "$mnt/twin.html"
      cp "$work/old.html" "$mnt/alone.html"
      # Longer than the new page, its first pages whole and the rest a hole: the hole's blocks
      # are taken first too.
      head -c 8K /dev/zero | tr '\0' o > "$mnt/sparse.html"
      truncate -s 1M "$mnt/sparse.html"
      ln "$mnt/sparse.html" "$mnt/sparse-twin.html"
      dd if=/dev/zero of="$mnt/fill" bs=4k status=none 2> /dev/null || true
      sync
      if [ "$case" = file_systems ]; then
        for file in maps sparse; do
          run html "$work/big.bin" -o "$mnt/$file.html"
          expect 1 "ktxidx: $mnt/$file.html: No space left on device"
        done
        { head -c 8K /dev/zero | tr '\0' o; head -c $((1024 * 1024 - 8192)) /dev/zero; } |
          cmp -s - "$mnt/sparse.html" ||
          fail "$fs: the sparse file changed on a full disk"
      else
        set +e
        unshare -m sh -c 'umount -l /proc && exec "$@"' sh "$ktxidx" html "$work/big.bin" \
          -o "$mnt/alone.html" 2> "$work/stderr"
        status=$?
        set -e
        expect 1 "ktxidx: $mnt/alone.html: No space left on device"
      fi
      for file in maps twin alone; do
        cmp -s "$work/old.html" "$mnt/$file.html" || fail "$fs: $file.html changed on a full disk"
      done
      [ "$(stat -c %h "$mnt/maps.html")" = 2 ] || fail "$fs: the hard link was split"
      [ "$(ls -A "$mnt" | grep -c '^\.')" = 0 ] || fail "$fs: left $(ls -A "$mnt")"
      rm "$mnt/fill"
      run html "$work/big.bin" -o "$mnt/maps.html"
      expect 0 ""
      cmp -s "$work/big.html" "$mnt/twin.html" || fail "$fs: not the page once there is room"
      if [ "$case" != file_systems ]; then
        # Once there is room, without /proc: in place, but staged and renamed on btrfs.
        inode=$(stat -c %i "$mnt/alone.html")
        unshare -m sh -c 'umount -l /proc && exec "$@"' sh "$ktxidx" html "$work/big.bin" \
          -o "$mnt/alone.html"
        cmp -s "$work/big.html" "$mnt/alone.html" || fail "$fs: not the page without /proc"
        replaced=no
        [ "$(stat -c %i "$mnt/alone.html")" = "$inode" ] || replaced=yes
        [ "$replaced" = "$([ "$fs" = mkfs.btrfs ] && echo yes || echo no)" ] ||
          fail "$fs: without /proc, replaced: $replaced"
      fi
      umount "$mnt"
    done ;;
  attributes)
    # A replaced file keeps its ACL, its extended attributes and its flags; a new one gets what
    # the directory's default ACL gives a shell's `>`.
    for tool in setfacl getfacl setfattr getfattr chattr lsattr; do
      command -v $tool > /dev/null || skip "$tool is not installed"
    done
    printf old > "$work/a.geojson"
    chmod 640 "$work/a.geojson"
    setfacl -m u:nobody:rw "$work/a.geojson" 2> /dev/null || skip "no ACLs on $work"
    setfattr -n user.origin -v survey "$work/a.geojson"
    chattr +d +A "$work/a.geojson" 2> /dev/null || true
    getfacl -cp "$work/a.geojson" > "$work/acl.before"
    lsattr "$work/a.geojson" | cut -d' ' -f1 > "$work/flags.before"
    run geojson "$work/want.bin" -o "$work/a.geojson"
    expect 0 ""
    cmp -s "$work/export.json" "$work/a.geojson" 2> /dev/null ||
      "$ktxidx" geojson "$work/want.bin" | cmp -s - "$work/a.geojson" || fail "not the export"
    getfacl -cp "$work/a.geojson" | diff "$work/acl.before" - > "$work/diff" || fail "ACL: $(cat "$work/diff")"
    lsattr "$work/a.geojson" | cut -d' ' -f1 | diff "$work/flags.before" - || fail "the flags changed"
    [ "$(getfattr --absolute-names --only-values -n user.origin "$work/a.geojson")" = survey ] ||
      fail "user.origin is gone"
    chattr -d -A "$work/a.geojson" 2> /dev/null || true
    mkdir "$work/shared"
    setfacl -d -m u:nobody:rw "$work/shared"
    : > "$work/shared/by-shell.json"
    run geojson "$work/want.bin" -o "$work/shared/by-ktxidx.json"
    expect 0 ""
    diff <(getfacl -cp "$work/shared/by-shell.json") <(getfacl -cp "$work/shared/by-ktxidx.json") \
      > "$work/diff" || fail "new file's ACL: $(cat "$work/diff")"
    [ "$(stat -c %a "$work/shared/by-shell.json")" = "$(stat -c %a "$work/shared/by-ktxidx.json")" ] ||
      fail "new file's mode: $(stat -c %a "$work/shared/by-ktxidx.json")"
    [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "a temporary is left: $(ls -A "$work")" ;;
  bind_mount)
    # A file mounted on another (as into a container) is written, in place, as `>` writes it.
    [ "$(id -u)" = 0 ] || skip "needs root, to bind-mount a file"
    printf old > "$work/source.html"
    mkdir "$work/dir"
    printf old > "$work/dir/t.html"
    set +e
    unshare -m sh -c 'mount --bind "$1" "$2" && exec "$3" html "$4" -o "$2"' sh \
      "$work/source.html" "$work/dir/t.html" "$ktxidx" "$work/want.bin" 2> "$work/stderr"
    status=$?
    set -e
    [ "$status" = 0 ] || fail "status $status: $(cat "$work/stderr")"
    "$ktxidx" html "$work/want.bin" | cmp -s - "$work/source.html" || fail "the mounted file"
    [ "$(cat "$work/dir/t.html")" = old ] || fail "the file under the mount was written"
    [ "$(ls -A "$work/dir")" = t.html ] || fail "left beside it: $(ls -A "$work/dir")" ;;
  append_only)
    # A directory that keeps its names: an existing file there is written in place, a new one
    # is made whole, and a failed run leaves nothing beside them.
    [ "$(id -u)" = 0 ] || skip "needs root, for chattr +a"
    command -v strace > /dev/null || skip "strace is not installed"
    mkdir "$work/box"
    printf old > "$work/box/page.html"
    chattr +a "$work/box" 2> /dev/null || skip "no append-only directories on $work"
    on_exit "chattr -a '$work/box'"
    set +e
    strace -f -qq -o /dev/null -e inject=fallocate:error=ENOSPC \
      "$ktxidx" html "$work/want.bin" -o "$work/box/page.html" 2> "$work/stderr"
    status=$?
    set -e
    expect 1 "ktxidx: $work/box/page.html: No space left on device"
    [ "$(cat "$work/box/page.html")" = old ] && [ "$(ls -A "$work/box")" = page.html ] ||
      fail "after the failed run: $(ls -A "$work/box")"
    run html "$work/want.bin" -o "$work/box/page.html"
    expect 0 ""
    run html "$work/want.bin" -o "$work/box/new.html"
    expect 0 ""
    for file in page new; do
      "$ktxidx" html "$work/want.bin" | cmp -s - "$work/box/$file.html" || fail "$file.html"
    done
    [ "$(ls -A "$work/box" | tr '\n' ' ')" = "new.html page.html " ] ||
      fail "left beside them: $(ls -A "$work/box")" ;;
  sigkill)
    # SIGKILL, which no handler sees, while the page is staged: the old page and nothing else.
    command -v strace > /dev/null || skip "strace is not installed"
    printf old > "$work/page.html"
    (exec strace -qq -o /dev/null -e inject=fsync:delay_enter=1000000 \
      "$ktxidx" html "$work/want.bin" -o "$work/page.html" 2> /dev/null) &
    tracer=$!
    pid=$(staging_pid "$tracer")
    [ -n "$pid" ] || fail "no ktxidx staging under strace"
    kill -KILL "$pid"
    wait "$tracer" || true
    [ "$(cat "$work/page.html")" = old ] && [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] ||
      fail "SIGKILL left something: $(ls -A "$work")" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
