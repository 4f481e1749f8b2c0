#!/usr/bin/env bash
# ktxpdf end to end: reports ktxlst prints, rendered and read back with pdftotext -bbox, each word
# where the printer puts it; and the runs that must write nothing.
# Usage: ktxpdf.sh KTXPDF KTXLST KTXIDX CASE
. "$(dirname "$0")/preamble.sh"
ktxpdf=$(realpath "$1") ktxlst=$(realpath "$2") ktxidx=$(realpath "$3") case=$4
for tool in pdftotext pdfinfo perl; do
  command -v "$tool" > /dev/null || skip "$case: $tool is not installed"
done
inst=$work/inst
mkdir -p "$inst" "$work/cwd" "$work/bin"
ln -s "$ktxpdf" "$work/bin/ktxpdf"
printf 'setup\r\n' > "$inst/KTXSETUP.DAT"
export SOURCE_DATE_EPOCH=1798020000 PAPERSIZE=letter

fail() { echo "$case: $*" >&2; exit 1; }

index_of() {  # index_of N [TITLE]: an index of N maps numbered 1..N, map 1 titled TITLE
  {
    echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
    for ((i = 1; i <= $1; i++)); do
      title="Map $i"
      [ "$i" = 1 ] && [ -n "${2:-}" ] && title=$2
      echo "$i,50,40,-10,10,$((1000 - i % 1000)),0,L,$title,45,0"
    done
  } > "$work/maps.csv"
  "$ktxidx" build "$work/maps.csv" "$inst/KTXMAPDB.BIN"
}

report() {  # report KEYS [VAR=VALUE...]: ktxlst with keys piped, the printer in lpt1.prn
  local keys=$1
  shift
  (cd "$work/cwd" && printf "$keys" | env -i PATH="$work/bin:/usr/bin:/bin" KARTOLUX="$inst" \
    KTX_LPT1="$work/lpt1.prn" KTX_CLOCK="2026-12-23 10:00:00.00" "$@" "$ktxlst" > /dev/null) ||
    fail "ktxlst ended with status $?"
}

dots() { printf '%*s' "$1" '' | tr ' ' '.'; }

# The words the printer puts on paper, from the stream itself: "page x baseline word" lines.
# Pages end at the given eject sequence and every LINES lines; line n has its baseline at
# TOP + SPACING x (n - 1), column c its left edge at LEFT + PITCH x c.
printed_words() {  # printed_words STREAM EJECT LINES TOP SPACING LEFT PITCH
  perl -e '
    my ($file, $eject, $lines, $top, $spacing, $left, $pitch) = @ARGV;
    local $/; open my $f, "<:raw", $file or die; my $s = <$f>;
    my @jobs = split /\e\@|\eE/, $s;   # a job resets the page: none carries over
    my $page = 0;
    for my $job (@jobs) {
      for my $sheet (split /\Q$eject\E/, $job) {
        $sheet =~ s/\e[\x21-\x2f][\x60-\x7e]?(?:[-+.0-9]*[\x60-\x7e])*[-+.0-9]*[\x40-\x5e]//g;
        $sheet =~ s/\e[\x00-\x7e]//g;
        $sheet =~ s/[\x00-\x09\x0b-\x0c\x0e-\x1f]//g;
        my @l = split /\r?\n/, $sheet, -1;
        next unless grep { /\S/ } @l;
        for (my $n = 0; $n < @l; $n++) {
          $page++ if $n % $lines == 0;
          while ($l[$n] =~ /(\S+)/g) {
            printf "%d %.2f %.2f %s\n", $page, $left + $pitch * $-[1],
                   $top + $spacing * ($n % $lines), $1;
          }
        }
      }
    }' "$@"
}

# The words pdftotext finds: "page xMin yMin yMax word" lines.
found_words() {  # found_words PDF
  pdftotext -bbox "$1" - | perl -CS -ne '
    $page++ if /<page /;
    printf "%d %s %s %s %s\n", $page, $1, $2, $3, $4
      if /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(.*)<\/word>/;'
}

# Each printed word found on its page, in order, its left edge within 1 pt of its column's, its
# box around its baseline.
same_words() {  # same_words PDF STREAM EJECT LINES TOP SPACING LEFT PITCH
  local pdf=$1
  shift
  printed_words "$@" > "$work/printed"
  found_words "$pdf" > "$work/found"
  perl -e '
    open my $p, "<", $ARGV[0]; open my $f, "<", $ARGV[1];
    # Both in reading order: page, line, column.
    my @p = sort { my @a = split / /, $a; my @b = split / /, $b;
                   $a[0] <=> $b[0] || $a[2] <=> $b[2] || $a[1] <=> $b[1] } <$p>;
    my @f = sort { my @a = split / /, $a; my @b = split / /, $b;
                   $a[0] <=> $b[0] || $a[3] <=> $b[3] || $a[1] <=> $b[1] } <$f>;
    die "printed " . @p . " words, found " . @f . "\n" unless @p == @f;
    for my $i (0 .. $#p) {
      my ($pg, $x, $base, $w) = split / /, $p[$i], 4;
      my ($fpg, $fx, $y0, $y1, $fw) = split / /, $f[$i], 5;
      chomp $w; chomp $fw;
      die "word $i: printed \"$w\" page $pg x $x baseline $base; found \"$fw\" page $fpg x $fx y $y0-$y1\n"
        unless $pg == $fpg && $w eq $fw && abs($x - $fx) <= 1 && $y0 < $base && $base < $y1;
    }' "$work/printed" "$work/found" || fail "the PDF's words are not the printed ones"
}

pages_of() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
size_of() { pdfinfo "$1" | awk '/^Page size:/ {print $3 "x" $5}'; }

# The laser list: header on line 1, footer on line 79 (baseline 36 + 9 x 78.75), 79 lines a page.
laser_list_on() {  # laser_list_on PAPER PAGES SIZE LEFT
  "$ktxpdf" --paper "$1" "$work/lpt1.prn" -o "$work/$1.pdf"
  [ "$(pages_of "$work/$1.pdf")" = "$2" ] || fail "$1: $(pages_of "$work/$1.pdf") pages, not $2"
  [ "$(size_of "$work/$1.pdf")" = "$3" ] || fail "$1: page size $(size_of "$work/$1.pdf")"
  same_words "$work/$1.pdf" "$work/lpt1.prn" $'\e&l0H' 1000 42.75 9 "$4" 4.32
  awk '$1 == 1 && $4 == "Cnt" {ok = $3 == 42.75} END {exit !ok}' "$work/printed" ||
    fail "$1: page 1 does not start with the header on line 1"
  for ((p = 1; p <= $2; p++)); do
    awk -v p=$p '$1 == p && $4 == "Sorted" {ok = $3 == 744.75} END {exit !ok}' "$work/printed" ||
      fail "$1: page $p has no footer on line 79"
  done
}

case $case in
  laser_list)
    index_of 900
    report "22$(dots 900)N"
    laser_list_on letter 10 612x792 18
    laser_list_on a4 10 595.3x841.9 17.04
    pdfinfo "$work/letter.pdf" > "$work/info"
    grep -q '^Creator: *ktxpdf$' "$work/info" || fail "creator is not ktxpdf"
    grep -q '^Title: *Map list by Map Number$' "$work/info" || fail "title: $(grep Title "$work/info")"
    # The same input gives the same bytes.
    "$ktxpdf" < "$work/lpt1.prn" > "$work/again.pdf"
    cmp -s "$work/letter.pdf" "$work/again.pdf" || fail "a second run gave other bytes"
    # Empty variables are unset ones: the date of the run, the usual font.
    SOURCE_DATE_EPOCH= KTXPDF_FONT= "$ktxpdf" "$work/lpt1.prn" -o "$work/unset.pdf" ||
      fail "empty SOURCE_DATE_EPOCH and KTXPDF_FONT refused"
    pdffonts "$work/unset.pdf" | grep -q DejaVuSansMono || fail "not the usual font"
    pdfinfo "$work/unset.pdf" | grep -q "^CreationDate: .* $(date -u +%Y) UTC" ||
      fail "not the date of the run: $(pdfinfo "$work/unset.pdf" | grep CreationDate)" ;;
  laser_catalogue)
    # No ejects in the stream: the printer breaks the pages after 80 (A4: 85) lines.
    index_of 900
    report "42$(dots 900)N"
    for paper in letter:80:18 a4:85:17.04; do
      IFS=: read -r name lines left <<< "$paper"
      "$ktxpdf" --paper "$name" "$work/lpt1.prn" -o "$work/$name.pdf"
      [ "$(pages_of "$work/$name.pdf")" = 3 ] || fail "$name: $(pages_of "$work/$name.pdf") pages"
      same_words "$work/$name.pdf" "$work/lpt1.prn" $'\f' "$lines" 42.75 9 "$left" 4.32
    done ;;
  epson_list)
    # Condensed, 1/8 in lines whose cells start 0.5 in down (baseline 7 pt lower), an 11 in form.
    index_of 900
    report "23$(dots 900)N"
    "$ktxpdf" "$work/lpt1.prn" -o "$work/epson.pdf"
    [ "$(pages_of "$work/epson.pdf")" = 10 ] || fail "$(pages_of "$work/epson.pdf") pages, not 10"
    [ "$(size_of "$work/epson.pdf")" = 612x792 ] || fail "page size $(size_of "$work/epson.pdf")"
    same_words "$work/epson.pdf" "$work/lpt1.prn" $'\f' 1000 43 9 18 $(perl -e 'print 72 / 17.14') ;;
  laser_then_epson)
    # One printer file holding a laser list and then an Epson catalogue: the pages of both.
    index_of 120
    report "22$(dots 120)N"
    report "43$(dots 120)N"
    "$ktxpdf" - < "$work/lpt1.prn" > "$work/both.pdf"
    found_words "$work/both.pdf" > "$work/found"
    [ "$(pages_of "$work/both.pdf")" = 3 ] || fail "$(pages_of "$work/both.pdf") pages, not 2 + 1"
    awk '$1 == 1 && $5 == "Cnt" {a = $2} $1 == 3 {n++} END {exit !(a > 70 && a < 75 && n > 100)}' \
      "$work/found" || fail "the laser pages do not come first, then the Epson page" ;;
  zurich)
    # Byte 129 is ü in code page 437: text in the PDF, a glyph on the PNG.
    index_of 3 'Z\x81rich'
    report "22$(dots 3)N"
    "$ktxpdf" "$work/lpt1.prn" -o "$work/z.pdf" --png "$work/png" --dpi 100
    pdftotext "$work/z.pdf" "$work/z.txt"
    grep -q 'Zürich' "$work/z.txt" || fail "no Zürich in the PDF's text"
    [ "$(ls "$work/png")" = page-001.png ] || fail "pages: $(ls "$work/png")"
    [[ $(file "$work/png/page-001.png") = *"PNG image data, 850 x 1100"* ]] || fail "not a 100 dpi page"
    [ -n "${KTX_KEEP_PNG:-}" ] && cp "$work/png/page-001.png" "$KTX_KEEP_PNG"
    true ;;
  piped)
    # A PDF per report straight from ktxlst's printer command.
    index_of 20
    report "22$(dots 20)N" KTX_LPT1="|ktxpdf -o '$work/piped.pdf'"
    [ "$(pages_of "$work/piped.pdf")" = 1 ] || fail "no one-page PDF from the printer command"
    found_words "$work/piped.pdf" > "$work/found"
    grep -q ' Map$' "$work/found" || fail "the piped PDF holds no list"
    # A FIFO as the input: read once its writer comes, to its end.
    mkfifo "$work/fifo"
    "$ktxpdf" "$work/fifo" -o "$work/fifo.pdf" & pid=$!
    report "22$(dots 20)N" KTX_LPT1="$work/fifo"
    wait "$pid" || fail "the FIFO's pages: status $?"
    [ "$(pages_of "$work/fifo.pdf")" = 1 ] || fail "no one-page PDF from the FIFO" ;;
  own_descriptor)
    # -o /dev/stdout writes through the shell's descriptor, after what the file held.
    index_of 20
    report "22$(dots 20)N"
    printf 'HEADER\n' > "$work/out"
    inode=$(stat -c %i "$work/out")
    "$ktxpdf" "$work/lpt1.prn" -o /dev/stdout >> "$work/out"
    [ "$(head -1 "$work/out")" = HEADER ] && [ "$(stat -c %i "$work/out")" = "$inode" ] ||
      fail "the file standard output appends to was replaced"
    tail -n +2 "$work/out" > "$work/out.pdf"
    [ "$(pages_of "$work/out.pdf")" = 1 ] || fail "no one-page PDF after the header" ;;
  nothing_written)
    # Runs that fail leave what was there as it was, and no staged file beside it.
    index_of 700
    report "22$(dots 700)N"
    echo old > "$work/out.pdf"
    mkdir "$work/pages"
    echo old > "$work/pages/page-001.png"
    expect_failure() {  # expect_failure STATUS MESSAGE ARG...
      local want=$1 message=$2
      shift 2
      set +e
      "$ktxpdf" "$@" > "$work/stdout" 2> "$work/stderr"
      local status=$?
      set -e
      [ "$status" = "$want" ] || fail "$*: status $status, not $want"
      [ "$(cat "$work/stderr")" = "$message" ] || fail "$*: said \"$(cat "$work/stderr")\""
      [ ! -s "$work/stdout" ] || fail "$*: wrote on standard output"
      [ "$(cat "$work/out.pdf")" = old ] && [ "$(ls -A "$work/pages")" = page-001.png ] &&
        [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "$*: something was written"
    }
    expect_failure 1 "ktxpdf: no pages" /dev/null -o "$work/out.pdf" --png "$work/pages"
    printf '\x1bE\x1b@\r\n' > "$work/blank.prn"
    expect_failure 1 "ktxpdf: no pages" "$work/blank.prn" -o "$work/out.pdf"
    expect_failure 1 "ktxpdf: $work/none.prn: No such file or directory" "$work/none.prn" \
      -o "$work/out.pdf"
    # A name that holds terminal commands is said with them escaped.
    expect_failure 1 "ktxpdf: $work/red\\x1B[31m.prn: No such file or directory" \
      "$work/red"$'\e'"[31m.prn" -o "$work/out.pdf"
    # And a newline in it forges no line of its own.
    expect_failure 1 "ktxpdf: $work/two\\x0Aktxpdf: done.prn: No such file or directory" \
      "$work/two"$'\n'"ktxpdf: done.prn" -o "$work/out.pdf"
    expect_failure 2 "ktxpdf: --paper takes letter or a4, not 'a\\x0Aktxpdf: done'
Try 'ktxpdf --help'." --paper $'a\nktxpdf: done' "$work/lpt1.prn" -o "$work/out.pdf"
    expect_failure 1 "ktxpdf: cannot write $work/no/out.pdf: No such file or directory" \
      "$work/lpt1.prn" -o "$work/no/out.pdf"
    expect_failure 1 "ktxpdf: cannot write /dev/full: No space left on device" \
      "$work/lpt1.prn" -o /dev/full
    # A write that fails half-way (a file size limit of 8 KiB): the staged files go too.
    (ulimit -f 8 && expect_failure 1 "ktxpdf: cannot write $work/out.pdf: File too large" \
      "$work/lpt1.prn" -o "$work/out.pdf")
    (ulimit -f 8 && expect_failure 1 "ktxpdf: cannot write $work/pages/page-001.png: File too large" \
      "$work/lpt1.prn" --png "$work/pages")
    KTXPDF_FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf expect_failure 1 \
      "ktxpdf: the font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf cannot print code page 437 at a fixed pitch: it is not monospaced (install fonts-dejavu-core, or name another font in KTXPDF_FONT)" \
      "$work/lpt1.prn" -o "$work/out.pdf" --png "$work/pages"
    # Input with no end, and more pages than one run renders (the limit holds for all inputs).
    expect_failure 1 "ktxpdf: standard input: more than 64 MiB of printer data" \
      -o "$work/out.pdf" < /dev/zero
    truncate -s 100G "$work/sparse.prn"
    expect_failure 1 "ktxpdf: $work/sparse.prn: more than 64 MiB of printer data" \
      "$work/sparse.prn" -o "$work/out.pdf"
    rm "$work/sparse.prn"
    expect_failure 2 "ktxpdf: --paper takes letter or a4, not 'legal'
Try 'ktxpdf --help'." \
      --paper legal "$work/lpt1.prn" -o "$work/out.pdf"
    # Every signal that ends the process, while the pages are being made: nothing staged is
    # left, and the process dies by it.
    for ((i = 0; i < 60; i++)); do cat "$work/lpt1.prn"; done > "$work/long.prn"
    for signal in TERM INT HUP USR1 USR2 ALRM VTALRM PROF RTMIN RTMIN+3 RTMAX; do
      "$ktxpdf" "$work/long.prn" -o "$work/out.pdf" --png "$work/pages" --dpi 300 2> "$work/stderr" &
      pid=$!
      for ((i = 0; i < 200; i++)); do
        ls "$work/pages/.ktxpdf-"*/page-002.png > /dev/null 2>&1 && break
        sleep 0.05
      done
      kill -"$signal" "$pid"
      set +e
      wait "$pid"
      status=$?
      set -e
      [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: status $status"
      [ "$(cat "$work/stderr")" = "ktxpdf: stopped by SIG$signal" ] || fail "SIG$signal: $(cat "$work/stderr")"
      [ "$(cat "$work/out.pdf")" = old ] && [ "$(ls -A "$work/pages")" = page-001.png ] &&
        [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "SIG$signal left something: $(ls -A "$work")"
    done
    # A directory in the place of a page: found before any page is moved in.
    mkdir "$work/pages/page-003.png"
    set +e
    "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 10 2> "$work/stderr"
    status=$?
    set -e
    [ "$status" = 1 ] &&
      [ "$(cat "$work/stderr")" = "ktxpdf: cannot write $work/pages/page-003.png: Is a directory" ] ||
      fail "a directory in a page's place: status $status, $(cat "$work/stderr")"
    [ "$(cat "$work/pages/page-001.png")" = old ] && [ "$(ls -A "$work/pages" | wc -l)" = 2 ] ||
      fail "a directory in a page's place: $(ls -A "$work/pages")"
    rmdir "$work/pages/page-003.png"
    # A shorter run over a longer one: its pages, and no page of the earlier run beyond them.
    touch "$work/pages/page-999.png" "$work/pages/page-0005.png" "$work/pages/notes.txt"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 10
    [ "$(ls -A "$work/pages" | tr '\n' ' ')" = "notes.txt page-0005.png page-001.png page-002.png page-003.png page-004.png page-005.png page-006.png page-007.png page-008.png page-009.png page-010.png " ] ||
      fail "pages after the second run: $(ls -A "$work/pages")"
    # DIR a symbolic link to a directory on another file system (as a mount point would be):
    # the pages are made where they go. A writable tmpfs of our own user serves, where there is one.
    shm=""
    for fs in /dev/shm "${XDG_RUNTIME_DIR:-}" "/run/user/$(id -u)"; do
      [ -n "$fs" ] && [ -d "$fs" ] && [ -w "$fs" ] &&
        [ "$(stat -c %d "$fs")" != "$(stat -c %d "$work")" ] || continue
      shm=$(mktemp -d "$fs/ktxpdf-test.XXXXXX") && break
    done
    if [ -z "$shm" ]; then
      [ "${CI:-}" != true ] || fail "no writable directory on another file system"
      echo "not checked: pages through a link to another file system (none writable here)" >&2
      exit 0
    fi
    on_exit 'rm -rf "$shm"'
    ln -s "$shm" "$work/elsewhere"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/elsewhere" --dpi 10 ||
      fail "no pages through a link to $shm"
    [ "$(ls -A "$shm" | wc -l)" = 10 ] && [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] ||
      fail "pages through a link elsewhere: $(ls -A "$shm")" ;;
  png_all_or_nothing)
    # Pages that cannot be replaced, found before any moves: the old set stays byte for byte.
    [ "$(id -u)" = 0 ] || skip "$case: only root sets immutable and append-only flags"
    index_of 700
    report "22$(dots 700)N"
    mkdir "$work/pages"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 10
    touch "$work/pages/page-011.png"  # of an earlier, longer run
    cp -a "$work/pages" "$work/old"
    chattr +i "$work/pages/page-002.png" 2> /dev/null || skip "$case: no inode flags on $work"
    chattr -i "$work/pages/page-002.png"
    on_exit 'chattr -R -i -a "$work/pages" 2> /dev/null'
    # FLAG NAME: what cannot change; the message names it.
    for row in "+i page-002.png" "+a page-001.png" "+i page-011.png" "+a ." "+i ."; do
      read -r flag name <<< "$row"
      target=$work/pages/$name
      [ "$name" = . ] && target=$work/pages
      chattr "$flag" "$target"
      set +e
      "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 20 2> "$work/stderr"
      status=$?
      set -e
      chattr "-${flag#+}" "$target"
      said="ktxpdf: cannot write $target: Operation not permitted"
      [ "$name" = . ] && said="ktxpdf: cannot write pages into $target: Operation not permitted"
      [ "$status" = 1 ] && [ "$(cat "$work/stderr")" = "$said" ] ||
        fail "$row: status $status, $(cat "$work/stderr")"
      diff -r "$work/old" "$work/pages" || fail "$row: the old pages changed"
      [ "$(ls -A "$work/pages" | grep -c '^\.')" = 0 ] || fail "$row left $(ls -A "$work/pages")"
    done
    # A file mounted over a page (as a container is given one), in a mount namespace of its own.
    if ! unshare -m true 2> /dev/null; then
      [ "${CI:-}" != true ] || fail "no mount namespace for a page mounted over"
      echo "not checked: a page mounted over (no mount namespace here)" >&2
      exit 0
    fi
    echo mounted > "$work/mounted"
    set +e
    unshare -m sh -c 'mount --bind "$1" "$2/page-002.png" && shift 2 && exec "$@"' sh \
      "$work/mounted" "$work/pages" "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 20 \
      2> "$work/stderr"
    status=$?
    set -e
    [ "$status" = 1 ] && [ "$(cat "$work/stderr")" = \
      "ktxpdf: cannot write $work/pages/page-002.png: Device or resource busy" ] ||
      fail "a page mounted over: status $status, $(cat "$work/stderr")"
    diff -r "$work/old" "$work/pages" || fail "a page mounted over: the old pages changed" ;;
  link_signal)
    # A PDF through a link, stopped between its last write and its rename: the old PDF stays
    # whole and the link a link. Then real-time signals while the input is still to come.
    command -v strace > /dev/null || skip "$case: strace is not installed"
    index_of 20
    report "22$(dots 20)N"
    echo old > "$work/old.pdf"
    ln -s old.pdf "$work/link.pdf"
    (exec strace -qq -f -o /dev/null -e inject=fsync:delay_enter=1000000 \
      "$ktxpdf" "$work/lpt1.prn" -o "$work/link.pdf" 2> "$work/stderr") &
    tracer=$!
    # Once its PDF is staged: an unnamed file in $work, with bytes in it.
    for ((i = 0; i < 200; i++)); do
      pid=$(ps -o pid= --ppid "$tracer" | tr -d ' ') || true  # none yet: strace has not forked
      staged=""
      for fd in /proc/${pid:-none}/fd/*; do
        case $(readlink "$fd" 2> /dev/null) in "$work/#"*) [ ! -s "$fd" ] || staged=yes ;; esac
      done
      [ -z "$staged" ] || break
      sleep 0.02
    done
    [ -n "$pid" ] || fail "no ktxpdf under strace"
    kill -TERM "$pid"
    set +e
    wait "$tracer"
    status=$?
    set -e
    [ "$status" = 143 ] || fail "SIGTERM through the link: status $status"
    [ "$(cat "$work/old.pdf")" = old ] && [ -L "$work/link.pdf" ] &&
      [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] || fail "SIGTERM through the link: $(ls -A "$work")"
    # The input a pipe whose writer (this script) never writes.
    mkfifo "$work/input"
    exec 3<> "$work/input"
    for signal in RTMIN RTMIN+7 RTMAX; do
      for png in "" "--png=$work/pages"; do
        "$ktxpdf" -o "$work/link.pdf" $png < "$work/input" 2> "$work/stderr" &
        pid=$!
        for ((i = 0; i < 200; i++)); do
          ls "$work"/.ktx* > /dev/null 2>&1 && break
          ls -l "/proc/$pid/fd" 2> /dev/null | grep -q -- "-> $work/#" && break
          sleep 0.02
        done
        kill -s "$signal" "$pid"
        set +e
        wait "$pid"
        status=$?
        set -e
        [ "$status" = $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal $png: status $status"
        [ "$(cat "$work/stderr")" = "ktxpdf: stopped by SIG$signal" ] ||
          fail "SIG$signal $png: $(cat "$work/stderr")"
        [ "$(cat "$work/old.pdf")" = old ] && [ "$(ls -A "$work" | grep -c '^\.')" = 0 ] &&
          { [ ! -e "$work/pages" ] || [ -z "$(ls -A "$work/pages")" ]; } ||
          fail "SIG$signal $png left something: $(ls -A "$work" "$work/pages" 2> /dev/null)"
      done
    done
    exec 3>&- ;;
  a4_right_edge)
    # Reports of no maps have no set-up: at the printer's default pitch the A4 logical page's
    # edge cuts the 78th column, which still prints what lies inside and stays text.
    index_of 0
    report "22N"
    report "42N"
    "$ktxpdf" --paper a4 "$work/lpt1.prn" -o "$work/edge.pdf"
    pdftotext -layout "$work/edge.pdf" - | tr -d '\f' > "$work/edge.txt"
    [ "$(awk 'NF {print $NF}' "$work/edge.txt" | tr '\n' ' ')" = "Fi KTXMAPDB " ] ||
      fail "the footers end: $(awk '{print $NF}' "$work/edge.txt")"
    pdfinfo "$work/edge.pdf" | grep -q '^Title: *Map Number list and Catalog of Maps$' ||
      fail "title: $(pdfinfo "$work/edge.pdf" | grep Title)" ;;
  memory_bound)
    # Reports appended to one printer file and rendered later: one page in memory at a time,
    # whatever the number of pages (GNU time's peak resident set).
    command -v /usr/bin/time > /dev/null || skip "$case: GNU time is not installed"
    index_of 700
    report "22$(dots 700)N"
    for ((i = 0; i < 300; i++)); do cat "$work/lpt1.prn"; done > "$work/appended.prn"
    # The sanitizers hold freed memory back for a while; here only a little of it.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4
    peak_of() {  # peak_of FILE: the peak KiB of rendering FILE
      /usr/bin/time -f %M "$ktxpdf" "$1" -o "$work/out.pdf" 2>&1 > /dev/null | tail -1
    }
    small=$(peak_of "$work/lpt1.prn")
    large=$(peak_of "$work/appended.prn")
    [ "$(pages_of "$work/out.pdf")" = 3000 ] || fail "$(pages_of "$work/out.pdf") pages, not 3000"
    pdfinfo "$work/out.pdf" | grep -q '^Title: *Map Number list and 299 more reports$' ||
      fail "title: $(pdfinfo "$work/out.pdf" | grep Title)"
    # 8 MB of overstrikes on one cell of one page.
    perl -e 'print "x\b" x 4_000_000, "\f"' > "$work/overstrikes.prn"
    struck=$(peak_of "$work/overstrikes.prn")
    # The sanitizers' own bookkeeping grows with what the run does; there only the growth is held.
    if [ -n "${KTX_SANITIZED:-}" ]; then
      [ $((large - small)) -le $((16 * 1024)) ] && [ $((struck - small)) -le $((16 * 1024)) ] ||
        fail "peak ${small} KiB for 10 pages, ${large} KiB for 3000, ${struck} KiB overstruck"
    else
      [ "$large" -le $((48 * 1024)) ] && [ "$struck" -le $((48 * 1024)) ] ||
        fail "peak ${large} KiB for 3000 pages, ${struck} KiB overstruck"
    fi ;;
  png_memory)
    # PNG pages of many type heights take what the reports' own pages take, at 150 and 600 dpi:
    # large type is filled as outlines, and the glyph images kept stay within their 16 MiB.
    command -v /usr/bin/time > /dev/null || skip "$case: GNU time is not installed"
    "$ktxidx" build "$(dirname "$0")/../sample/maps.csv" "$inst/KTXMAPDB.BIN"
    report "22$(dots 170)N"
    for ((i = 0; i < 10; i++)); do cat "$work/lpt1.prn"; done > "$work/own.prn"
    # 30 pages, each of the 222 printable codes in its own height: 999 pt down, and 8 pt up in
    # tenths (as many styles of glyph images as fit, then outlines).
    perl -e 'my @g = unpack "(a8)*", join "", map chr, 33 .. 254;
             print "\eE\e(s1h", (map { "\e(s" . (999 - $_) . "v" . join("\r\n", @g) . "\f" } 0 .. 29), "\eE"' \
      > "$work/large.prn"
    perl -e 'my @g = unpack "(a40)*", join "", map chr, 33 .. 254;
             print "\eE\e(s10h", (map { sprintf("\e(s%.1fv", 8 + $_ / 10) . join("\r\n", @g) . "\f" } 0 .. 29), "\eE"' \
      > "$work/heights.prn"
    png_peak() {  # png_peak FILE DPI: the peak KiB of its PNG pages
      rm -rf "$work/pages"
      /usr/bin/time -f %M "$ktxpdf" "$1" --png "$work/pages" --dpi "$2" 2>&1 > /dev/null | tail -1
      [ "$(ls "$work/pages" | wc -l)" = 30 ] || fail "$1: $(ls "$work/pages" | wc -l) pages at $2 dpi"
    }
    # The sanitizers hold freed memory back for a while; here only a little of it. Their own
    # bookkeeping grows with what the run does, large fills too: there the margins are wider.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4
    large_margin=8 heights_margin=20
    [ -z "${KTX_SANITIZED:-}" ] || large_margin=40 heights_margin=40
    for dpi in 150 600; do
      own=$(png_peak "$work/own.prn" $dpi)
      large=$(png_peak "$work/large.prn" $dpi)
      heights=$(png_peak "$work/heights.prn" $dpi)
      [ "$large" -le $((own + large_margin * 1024)) ] &&
        [ "$heights" -le $((own + heights_margin * 1024)) ] ||
        fail "$dpi dpi: ${own} KiB for the reports, ${large} KiB large, ${heights} KiB heights"
      if [ -z "${KTX_SANITIZED:-}" ]; then
        [ "$large" -le $((96 * 1024)) ] && [ "$heights" -le $((96 * 1024)) ] ||
          fail "$dpi dpi: past the 96 MiB of pages in flight: ${large} KiB, ${heights} KiB"
      fi
    done ;;
  page_limit)
    # A stream of nothing but form feeds: more pages than any report makes fail whole.
    echo old > "$work/out.pdf"
    head -c 100001 /dev/zero | tr '\0' '\f' > "$work/blanks.prn"
    set +e
    "$ktxpdf" "$work/blanks.prn" -o "$work/out.pdf" 2> "$work/stderr"
    status=$?
    set -e
    [ "$status" = 1 ] && [ "$(cat "$work/stderr")" = "ktxpdf: more than 100000 pages to render" ] ||
      fail "status $status, $(cat "$work/stderr")"
    [ "$(cat "$work/out.pdf")" = old ] && [ "$(ls -A "$work" | grep -c '^\.out')" = 0 ] ||
      fail "something was written: $(ls -A "$work")" ;;
  png_pages)
    # 8-bit greyscale with the resolution recorded, one file a page.
    index_of 700
    report "22$(dots 700)N"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/pages" --dpi 100
    [ "$(ls "$work/pages" | wc -l)" = 10 ] || fail "pages: $(ls "$work/pages")"
    for page in "$work/pages"/page-*.png; do
      [[ $(file "$page") = *"PNG image data, 850 x 1100, 8-bit grayscale, non-interlaced" ]] ||
        fail "$(file "$page")"
      perl -e 'local $/; open my $f, "<:raw", $ARGV[0] or die; my $s = <$f>;
               $s =~ /pHYs(.{4})(.{4})(.)/s or die "no pHYs\n";
               my ($x, $y, $unit) = (unpack("N", $1), unpack("N", $2), ord $3);
               die "pHYs $x x $y unit $unit\n" unless $x == 3937 && $y == 3937 && $unit == 1;' \
        "$page" || fail "$page: no 100 dpi resolution"
    done
    # Runs at once into one new directory, of two different printouts: it ends holding one
    # run's whole set of pages, no mixture and no holes.
    mv "$work/lpt1.prn" "$work/ten.prn"
    index_of 160
    report "22$(dots 160)N"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/three" --dpi 30
    "$ktxpdf" "$work/ten.prn" --png "$work/ten" --dpi 30
    for round in 1 2 3; do
      rm -rf "$work/together"
      pids=()
      for ((i = 0; i < 8; i++)); do
        if ((i % 2)); then input=$work/lpt1.prn; else input=$work/ten.prn; fi
        "$ktxpdf" "$input" --png "$work/together" --dpi 30 & pids+=($!)
      done
      for pid in "${pids[@]}"; do wait "$pid" || fail "round $round: a run failed"; done
      listing=$(ls -A "$work/together" | tr '\n' ' ')
      if [ "$listing" = "$(ls -A "$work/three" | tr '\n' ' ')" ]; then
        want=$work/three
      elif [ "$listing" = "$(ls -A "$work/ten" | tr '\n' ' ')" ]; then
        want=$work/ten
      else
        fail "round $round: $listing"
      fi
      for page in "$want"/page-*.png; do
        cmp -s "$page" "$work/together/${page##*/}" || fail "round $round: ${page##*/} of another run"
      done
    done ;;
  png_mono)
    # --mono: 1-bit black and white pages, far smaller than the grey ones.
    index_of 700
    report "22$(dots 700)N"
    "$ktxpdf" "$work/lpt1.prn" --png "$work/grey" --dpi 100
    "$ktxpdf" "$work/lpt1.prn" --png "$work/mono" --mono --dpi 100
    [ "$(ls "$work/mono" | wc -l)" = 10 ] || fail "pages: $(ls "$work/mono")"
    for page in "$work/mono"/page-*.png; do
      [[ $(file "$page") = *"PNG image data, 850 x 1100, 1-bit grayscale, non-interlaced" ]] ||
        fail "$(file "$page")"
    done
    grey=$(cat "$work/grey"/*.png | wc -c) mono=$(cat "$work/mono"/*.png | wc -c)
    [ $((mono * 5)) -le $((grey * 2)) ] || fail "$mono bytes black and white, $grey grey" ;;
  png_workers)
    # As many workers as there are pages or CPUs the process may use, whichever is fewer.
    index_of 700
    report "22$(dots 700)N"
    command -v strace > /dev/null && command -v taskset > /dev/null ||
      skip "strace or taskset is not installed"
    workers() {  # workers ARG...: the threads a run of ktxpdf ARG... starts
      strace -f -qq -o "$work/trace" -e trace=clone,clone3 "$@" > /dev/null
      grep -c 'clone' "$work/trace" || true
    }
    cpu=$(taskset -pc $$ | sed 's/.*: //; s/[-,].*//')
    for ink in "" --mono; do
      [ "$(workers taskset -c "$cpu" "$ktxpdf" "$work/lpt1.prn" --png "$work/one" $ink)" = 1 ] ||
        fail "$ink: not one worker on one CPU: $(cat "$work/trace")"
    done
    head -c 9000 "$work/lpt1.prn" > "$work/page.prn"
    [ "$(workers "$ktxpdf" "$work/page.prn" --png "$work/page")" = 1 ] ||
      fail "not one worker for one page: $(cat "$work/trace")"
    cpus=$(nproc)
    [ "$(workers "$ktxpdf" "$work/lpt1.prn" --png "$work/ten")" -le $((cpus < 10 ? cpus : 10)) ] ||
      fail "more workers than pages or CPUs: $(cat "$work/trace")" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
