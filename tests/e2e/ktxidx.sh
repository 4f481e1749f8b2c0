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
       picture FILE -o OUT | html FILE | --help | --version
Try 'ktxidx --help'."
    run dump
    expect 2 "Usage: ktxidx dump FILE | build CSV FILE | geojson FILE | kml FILE |
       picture FILE -o OUT | html FILE | --help | --version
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
    # The staged file's first write; the spool's, and the room taken before the overwrite in
    # place (its own writes come after that, and so never meet a full disk).
    for target_call in link.BIN:write other.BIN:write other.BIN:fallocate; do
      IFS=: read -r target call <<< "$target_call"
      set +e
      strace -qq -o /dev/null -e inject="$call":error=ENOSPC:when=1 \
        "$ktxidx" build "$work/maps.csv" "$work/$target" 2> "$work/stderr"
      status=$?
      set -e
      expect 1 "ktxidx: cannot write $work/$target: No space left on device"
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
      for ((i = 0; i < 100; i++)); do
        ls "$work"/.ktx* > /dev/null 2>&1 && break
        sleep 0.05
      done
      pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ')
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
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
