#!/usr/bin/env bash
# System calls of whole 700-map reports under strace: one positioned read of a record per map,
# one more of an order column for sort options 2-4, no whole-file read of the index, and no more
# writes of the report than its size / 4096 + 2; the same report without the dialogue (--sort,
# --to) makes no poll per map.  Usage: syscalls.sh KTXLST KTXIDX SORT
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") sort=$3
command -v strace > /dev/null || skip "strace is not installed"
mkdir -p "$work/inst"
{
  echo "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon"
  for ((i = 1; i <= 700; i++)); do echo "$((701 - i)),50,40,-10,10,100,0,L,Map $i,45,0"; done
} > "$work/maps.csv"
"$ktxidx" build "$work/maps.csv" "$work/inst/KTXMAPDB.BIN"
printf 'x\r\n' > "$work/inst/KTXSETUP.DAT"
clock="2026-12-23 10:00:00.00"  # the catalogue's time, the same in both of its runs

printf "${sort}4%s N" "$(printf '%700s' | tr ' ' .)" |
  env -i KARTOLUX="$work/inst" KTX_CLOCK="$clock" \
    strace -qq -o "$work/trace" -e trace=openat,close,read,pread64,write \
    "$ktxlst" > /dev/null
# Descriptors of the index and of the report, from their last opens.
index_fd=$(grep 'KTXMAPDB.BIN' "$work/trace" | tail -1 | sed 's/.*= //')
report_fd=$(grep 'KTXLST.TXT' "$work/trace" | tail -1 | sed 's/.*= //')
after_open=$(grep -n 'KTXMAPDB.BIN' "$work/trace" | tail -1 | cut -d: -f1)
# From the index's open to its close: what the listing does with it.
tail -n +"$after_open" "$work/trace" | sed "/^close($index_fd)/q" > "$work/report_trace"

records=$(grep -c "^pread64($index_fd, .*, 62, [0-9]*) *= " "$work/report_trace" || true)
columns=$(grep -c "^pread64($index_fd, .*, 2, [0-9]*) *= " "$work/report_trace" || true)
reads=$(grep -c "^read($index_fd," "$work/report_trace" || true)
writes=$(grep -c "^write($report_fd," "$work/trace" || true)
size=$(stat -c %s "$work/inst/KTXLST.TXT")
want_columns=0
[ "$sort" = 1 ] || want_columns=700
echo "sort $sort: $records record reads, $columns order-column reads, $reads plain reads," \
  "$writes writes of $size bytes"
[ "$records" = 700 ] && [ "$columns" = "$want_columns" ] && [ "$reads" = 0 ] &&
  [ "$writes" -le $((size / 4096 + 2)) ] || exit 1
cp "$work/inst/KTXLST.TXT" "$work/dialogue.txt"

# Without a keyboard the report's look for Esc at each map is a flag the signal handlers set,
# not a poll of their wake descriptor: no poll at all.
kinds=(size number title catalogue)
env -i KARTOLUX="$work/inst" KTX_CLOCK="$clock" strace -qq -f -o "$work/batch_trace" -e trace=poll,ppoll \
  "$ktxlst" -q --sort "${kinds[sort - 1]}" --to disk < /dev/null > /dev/null
polls=$(grep -c 'poll(' "$work/batch_trace" || true)
echo "sort $sort without the dialogue: $polls polls"
[ "$polls" = 0 ] && cmp -s "$work/inst/KTXLST.TXT" "$work/dialogue.txt"
