#!/usr/bin/env bash
# Out of memory end to end: wherever an allocation fails, each program ends with its out-of-memory
# failure (ktxlst: error 7 and its report), never an abort, and leaves nothing staged behind.
# Allocations are refused by a preloaded shim from the Nth on, for N over the whole run; the
# address-space limit of the fault as found (`ulimit -v`) is bisected for ktxlst.
# Usage: out_of_memory.sh SHIM KTXLST KTXIDX KTXPDF CASE   (plain builds only: the sanitizers
# have allocators of their own)
. "$(dirname "$0")/preamble.sh"
shim=$(realpath "$1") ktxlst=$(realpath "$2") ktxidx=$(realpath "$3") ktxpdf=$(realpath "$4")
case=$5
samples=$(dirname "$(realpath "$0")")/../sample
inst=$work/inst out=$work/out
mkdir -p "$inst" "$out" "$work/cwd"
cp "$samples/KTXSETUP.DAT" "$inst/"
"$ktxidx" build "$samples/maps.csv" "$inst/KTXMAPDB.BIN"

fail() { echo "$case: $*" >&2; exit 1; }

status=0
limits=()  # what the program runs under: the shim and its count, or a shell's ulimit
run() {  # run PROGRAM ARGS...: status, stdout and stderr of one run in $work
  set +e
  (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX="$inst" "${limits[@]}" "$@" \
    > "$work/stdout" 2> "$work/stderr")
  status=$?
  set -e
}

with_allocations() {  # with_allocations N PROGRAM ARGS...: the Nth allocation on fails
  local n=$1
  shift
  limits=(LD_PRELOAD="$shim" KTX_FAIL_ALLOCATIONS_AFTER="$n")
  run "$@"
}

# What a run leaves: a failed report keeps KTXLST.TXT, emptied or as far as it went.
left() { ls -A "$out" "$inst" | grep -vx KTXLST.TXT; }

# The smallest N with which a run succeeds: every allocation the run makes.
allocations_of() {  # allocations_of PROGRAM ARGS...
  local low=0 high=1
  while with_allocations $high "$@"; rm -rf "${out:?}"/*; [ $status != 0 ]; do
    low=$high high=$((high * 2))
    [ $high -le 10000000 ] || fail "$*: fails with every allocation allowed: $(cat "$work/stderr")"
  done
  while [ $((high - low)) -gt 1 ]; do
    local mid=$(((low + high) / 2))
    with_allocations $mid "$@"
    rm -rf "${out:?}"/*
    if [ $status = 0 ]; then high=$mid; else low=$mid; fi
  done
  echo $high
}

# Every Nth allocation on failing, over the whole run (every N, or about 400 of them spread
# over it): the run succeeds or fails with STATUS and a line LINE matches (a glob), and OUT holds
# what it held before.
sweep() {  # sweep STATUS LINE PROGRAM ARGS...
  local want_status=$1 want_line=$2
  shift 2
  local before total
  before=$(left)
  total=$(allocations_of "$@")
  rm -rf "${out:?}"/* "$inst/KTXLST.TXT"
  [ "$total" -ge 50 ] || fail "$*: $total allocations; the shim is not in the way"
  local step=$(((total + 399) / 400)) failed=0
  for ((n = 0; n <= total + 10; n += step)); do
    with_allocations $n "$@"
    if [ $status != 0 ]; then
      failed=$((failed + 1))
      [ $status = "$want_status" ] && [[ "$(cat "$work/stderr")" == $want_line ]] ||
        fail "$* with the allocation $n on refused: status $status, $(cat -A "$work/stderr")"
      [ -z "${want_report:-}" ] || [ "$(cat "$work/stdout")" = "$want_report" ] ||
        fail "$*, allocation $n: the report is $(cat -A "$work/stdout")"
      [ "$(left)" = "$before" ] || fail "$*, allocation $n: left $(left | tr '\n' ' ')"
    fi
    rm -rf "${out:?}"/* "$inst/KTXLST.TXT"
  done
  [ $failed -gt $((total / step / 2)) ] || fail "$*: only $failed of the runs failed"
}

case $case in
  ktxlst_allocations)
    want_report=$'\r\nOut of memory in line 0 of module KTXLST   at address 0000:0000\r'
    sweep 7 "ktxlst: Out of memory (7)" "$ktxlst" --sort number --to disk ;;
  ktxlst_address_space)
    # The lowest limit (KiB) that a run succeeds under, then every limit a little below it: the
    # dynamic loader's own failure (127) is the only end other than error 7 or success.
    succeeds_under() {
      limits=(sh -c 'ulimit -v "$0" && exec "$@"' "$1")
      run "$ktxlst" --sort number --to disk
      [ $status = 0 ]
    }
    low=1024 high=262144
    succeeds_under $high || fail "fails under $high KiB: $(cat "$work/stderr")"
    while [ $((high - low)) -gt 4 ]; do
      mid=$(((low + high) / 2))
      if succeeds_under $mid; then high=$mid; else low=$mid; fi
    done
    sevens=0
    for ((kib = high - 400; kib < high; kib += 4)); do
      succeeds_under $kib || true
      case $status in
        0) ;;
        7)
          sevens=$((sevens + 1))
          [ "$(cat "$work/stderr")" = "ktxlst: Out of memory (7)" ] ||
            fail "under $kib KiB: $(cat -A "$work/stderr")" ;;
        127)
          grep -qE "error while loading shared libraries|cannot allocate TLS" "$work/stderr" ||
            fail "under $kib KiB: 127, $(cat "$work/stderr")" ;;
        *) fail "under $kib KiB: status $status, $(cat "$work/stderr")" ;;
      esac
    done
    [ $sevens -gt 0 ] || fail "no run below $high KiB got as far as its own code" ;;
  ktxidx_allocations)
    sweep 1 "ktxidx: Out of memory" "$ktxidx" build "$samples/maps.csv" "$out/maps.bin" ;;
  ktxpdf_allocations)
    printf '22%*sN' 170 '' | tr ' ' '.' > "$work/keys"
    (cd "$work/cwd" && env -i PATH=/usr/bin:/bin KARTOLUX="$inst" KTX_LPT1="$work/lpt1.prn" \
      "$ktxlst" < "$work/keys" > /dev/null)
    # One page, so that one worker draws: cairo 1.16 shares a font's failure between threads and
    # can then fail an assertion of its own. Its fill of an outline can crash when malloc fails,
    # so the type here is all from glyph images (both heights at 20 dpi).
    { printf '\eE\e(s16.67h8.5VMap list by Map Number'; printf '\r\n%.0s' {1..50}
      printf '\e(s1h200VMaps\f\eE'; } > "$work/page.prn"
    # cairo and libpng tell their own failures to allocate, as what they could not do.
    sweep 1 "ktxpdf: *out of memory" "$ktxpdf" "$work/page.prn" --png "$out/pages" --dpi 20
    sweep 1 "ktxpdf: *out of memory" "$ktxpdf" "$work/lpt1.prn" -o "$out/list.pdf" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac
