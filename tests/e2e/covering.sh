#!/usr/bin/env bash
# ktxidx covering end to end: the maps found against GDAL's spatial filter (ogrinfo -spat) over
# a grid of points on the realistic index of bench/make_sheets.py, every form of --at giving the
# same maps, whole outputs of the orders, --csv and --box on a small index, places of the
# gazetteer and their homonyms, and what a usage error, a missing or damaged gazetteer get.
# Usage: covering.sh KTXLST KTXIDX CASE   (exit 77: GDAL is missing, outside CI)
. "$(dirname "$0")/preamble.sh"
ktxidx=$(realpath "$2") case=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "covering $case: $*" >&2; exit 1; }

status=0
run() {  # run ARGS...: status, standard output and error kept
  set +e
  "$ktxidx" "$@" > "$work/out" 2> "$work/err"
  status=$?
  set -e
}
expect() {  # expect STATUS STDOUT [STDERR]
  [ "$status" = "$1" ] || fail "status $status, not $1 ($(cat "$work/err"))"
  [ "$(cat "$work/out")" = "$2" ] || fail "wrote:
$(cat "$work/out")
not:
$2"
  [ -z "${3+x}" ] || [ "$(cat "$work/err")" = "$3" ] || fail "said \"$(cat "$work/err")\", not \"$3\""
}

# Six maps: a quarter-degree sheet inside a 10-degree box, the same box again (ties go by number),
# the world, a box across 180 and a record whose latitude runs past the pole.
cat > "$work/maps.csv" << 'CSV'
map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon
10,50,40,0,10,1110,0,M,West Europe,45,5
20,49,48.5,2,2.5,55,0,V,Paris Sheet,48.75,2.24
30,90,-90,-180,180,20016,0,L,World,0,0
40,10,-10,170,-170,2220,0,M,Across 180,0,180
50,50,40,0,10,1110,1,H,Zürich Same Box,45,5
60,95,80,0,10,1670,0,L,Beyond The Pole,87.5,5
CSV
"$ktxidx" build "$work/maps.csv" "$work/maps.bin"
note="ktxidx: 1 of 6 maps has no usable extent (record 6)"
sheet="    20    55km V Paris Sheet           Rectangular    48.75    2.24   49.00   48.50    2.00    2.50"
west="    10  1110km M West Europe           Rectangular    45.00    5.00   50.00   40.00    0.00   10.00"
same="    50  1110km H Zürich Same Box       Polar          45.00    5.00   50.00   40.00    0.00   10.00"
world="    30 20016km L World                 Rectangular     0.00    0.00   90.00  -90.00 -180.00  180.00"
across="    40  2220km M Across 180            Rectangular     0.00  180.00   10.00  -10.00  170.00 -170.00"

case $case in
  gdal)
    if ! command -v ogr2ogr > /dev/null; then
      [ "${CI:-}" = true ] && fail "GDAL is not installed (scripts/bootstrap --tests)"
      skip "covering gdal: ogr2ogr is not installed"
    fi
    python3 "$root/bench/make_sheets.py" "$work/sheets.csv" > /dev/null
    "$ktxidx" build "$work/sheets.csv" "$work/sheets.bin"
    "$ktxidx" geojson "$work/sheets.bin" -o "$work/sheets.geojson"
    # The same features with a spatial index, so that each point is a quick look-up.
    ogr2ogr -f FlatGeobuf "$work/sheets.fgb" "$work/sheets.geojson"
    # Each sheet has a map number of its own.
    [ -z "$(tail -n +2 "$work/sheets.csv" | cut -d, -f1 | sort | uniq -d)" ] ||
      fail "the sheets share map numbers"
    gdal_maps() {  # gdal_maps LAT LON: the map numbers GDAL finds at the point
      ogrinfo -ro -al -q -geom=NO -spat "$2" "$1" "$2" "$1" "$work/sheets.fgb" |
        sed -n 's/^  mapNumber (Integer) = //p'
    }
    points=0 found=0
    # Sheet edges and corners (whole and quarter degrees), 180 both ways, and points in between.
    for lat in -50 -12.5 0 23.25 45 48.85 50 51.5 52.75 60 71.25 83; do
      for lon in -180 -122.5 -75 -3.75 0 2.35 10 14.5 37.25 100 151.2 180; do
        if [ "$lon" = 180 ] || [ "$lon" = -180 ]; then
          # 180 and -180 are one meridian: GDAL's polygons hold it on one side or the other.
          want=$( { gdal_maps "$lat" 180; gdal_maps "$lat" -180; } | sort -nu)
        else
          want=$(gdal_maps "$lat" "$lon" | sort -n)
        fi
        set +e
        "$ktxidx" covering "$work/sheets.bin" --at "$lat, $lon" --csv > "$work/out" 2> "$work/err"
        status=$?
        set -e
        [ "$status" = "$([ -n "$want" ] && echo 0 || echo 1)" ] || fail "$lat $lon: status $status"
        got=$(tail -n +2 "$work/out" | cut -d, -f1 | sort -n)
        [ "$got" = "$want" ] || fail "at $lat $lon: ktxidx finds $(echo $got), GDAL $(echo $want)"
        points=$((points + 1))
        found=$((found + $(echo "$want" | grep -c . || true)))
      done
    done
    [ "$found" -gt 200 ] || fail "only $found maps over $points points: the grid misses the sheets"
    # Boxes, touching sheets' edges and across 180 (two rectangles for GDAL).
    for box in "2.25,48.75,2.5,49" "-3.75,50,0,52.75" "10,45,10.25,45.25" "100,-10,140,10" \
      "175,-20,-175,-10" "-10,70.5,40,84"; do
      IFS=, read -r w s e n <<< "$box"
      if awk -v w="$w" -v e="$e" 'BEGIN { exit !(w > e) }'; then
        want=$( { ogrinfo -ro -al -q -geom=NO -spat "$w" "$s" 180 "$n" "$work/sheets.fgb"
                  ogrinfo -ro -al -q -geom=NO -spat -180 "$s" "$e" "$n" "$work/sheets.fgb"; } |
                sed -n 's/^  mapNumber (Integer) = //p' | sort -nu)
      else
        want=$(ogrinfo -ro -al -q -geom=NO -spat "$w" "$s" "$e" "$n" "$work/sheets.fgb" |
               sed -n 's/^  mapNumber (Integer) = //p' | sort -n)
      fi
      got=$("$ktxidx" covering "$work/sheets.bin" --box "$box" --csv | tail -n +2 | cut -d, -f1 |
            sort -n)
      [ -n "$want" ] || fail "--box $box: GDAL finds no sheet"
      [ "$got" = "$want" ] || fail "--box $box: ktxidx finds $(echo $got | wc -w), GDAL $(echo $want | wc -w)"
    done
    ;;
  at_forms)
    # Every way of writing the sheet's corner finds the same maps.
    run covering "$work/maps.bin" --at 48.75,2.25
    expect 0 "      1$sheet
      2$west
      3$same
      4$world" "$note"
    cp "$work/out" "$work/want"
    for at in "48.75, 2.25" "48.75 2.25" "48.75N 2.25E" "2.25E 48.75N" "N48.75 E2.25" \
      "48°45′N 2°15′E" "48°45'N 2°15'E" "48º45'N 2º15'E" "48 45 N 2 15 E" "48 45, 2 15" \
      "48°45′0″N 2°15′0″E"; do
      run covering "$work/maps.bin" --at "$at"
      cmp -s "$work/out" "$work/want" || fail "--at '$at' found: $(cat "$work/out")"
    done
    run covering "$work/maps.bin" --at=-10.5,-179.9
    expect 0 "      1$world" "$note"
    run covering "$work/maps.bin" --at "10S 170W"
    expect 0 "      1$across
      2$world" "$note"
    ;;
  orders)
    run covering "$work/maps.bin" --at 45,5 --sort title
    expect 0 "      1$west
      2$world
      3$same" "$note"
    run covering "$work/maps.bin" --at 45,5 --sort number
    expect 0 "      1$west
      2$world
      3$same" "$note"
    run covering "$work/maps.bin" --at 45,5 --sort size
    expect 0 "      1$west
      2$world
      3$same" "$note"
    run covering "$work/maps.bin" --at 48.75,2.25 --csv
    expect 0 "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon,number_order,title_order
20,49,48.5,2,2.5,55,0,V,Paris Sheet,48.75,2.24,2,6
10,50,40,0,10,1110,0,M,West Europe,45,5,1,4
50,50,40,0,10,1110,1,H,Zürich Same Box,45,5,5,3
30,90,-90,-180,180,20016,0,L,World,0,0,3,2" "$note"
    # A box across 180 meets the map across it and the world; one touching the sheet's corner
    # meets the sheet.
    run covering "$work/maps.bin" --box 175,-5,-175,5
    expect 0 "      1$across
      2$world" "$note"
    run covering "$work/maps.bin" --box 2.5,49,3,50 --sort number
    expect 0 "      1$west
      2$sheet
      3$world
      4$same" "$note"
    ;;
  none)
    # Nothing covers the point: status 1, no line; the unusable record covers nothing either.
    grep -v "^30," "$work/maps.csv" > "$work/no_world.csv"
    "$ktxidx" build "$work/no_world.csv" "$work/no_world.bin"
    run covering "$work/no_world.bin" --at 85,5
    expect 1 "" "ktxidx: 1 of 5 maps has no usable extent (record 5)"
    run covering "$work/no_world.bin" --at -30,-30 --csv
    expect 1 "map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution,title,centre_lat,centre_lon,number_order,title_order"
    ;;
  usage)
    try="Try 'ktxidx --help'."
    while IFS='|' read -r args said; do
      eval "run covering $args"
      expect 2 "" "ktxidx: $said
$try"
    done << 'CASES'
"$work/maps.bin"|covering needs --at PLACE, --box WEST,SOUTH,EAST,NORTH or --place NAME
"$work/maps.bin" --at 1,1 --box 0,0,1,1|covering takes one of --at, --box and --place
--at 1,1|no index FILE given
"$work/maps.bin" "$work/maps.bin" --at 1,1|one index FILE only
"$work/maps.bin" --at Paris|--at 'Paris': not a place: give latitude and longitude, as 48.85, 2.35 or 48°51′N 2°21′E
"$work/maps.bin" --at "91, 0"|--at '91, 0': latitude 91 is outside -90 to 90
"$work/maps.bin" --at "0, 181"|--at '0, 181': longitude 181 is outside -180 to 180
"$work/maps.bin" --at 48.85|--at '48.85': only one coordinate: give latitude and longitude, as 48.85, 2.35 or 48°51′N 2°21′E
"$work/maps.bin" --at $'1,\e[2J1'|--at '1,\x1B[2J1': not a place: give latitude and longitude, as 48.85, 2.35 or 48°51′N 2°21′E
"$work/maps.bin" --box 1,1,1,2|--box takes WEST,SOUTH,EAST,NORTH in degrees with south < north and west != east (west > east crosses 180), not '1,1,1,2'
"$work/maps.bin" --place " , FR"|--place needs a name, as --place Paris or --place 'Paris, FR'
"$work/maps.bin" --at 1,1 --sort area|--sort takes size, number or title, not 'area'
"$work/maps.bin" --at|option '--at' needs a value
"$work/maps.bin" --at 1,1 --csv=yes|option '--csv=yes' takes no value
CASES
    # A failure is status 2 too, as grep has it.
    run covering "$work/missing.bin" --at 1,1
    expect 2 "" "ktxidx: $work/missing.bin: File not found"
    ;;
  places)
    # The gazetteer's places, folded both ways, as the points they stand at.
    for place in "Paris, FR|48.8534, 2.3488" "zurich|47.3667, 8.55" "ZÜRICH|47.3667, 8.55" \
      "sao paulo|-23.5475, -46.6361" "São Paulo, br|-23.5475, -46.6361"; do
      run covering "$work/maps.bin" --place "${place%|*}"
      [ "$status" = 0 ] || fail "--place ${place%|*}: status $status ($(cat "$work/err"))"
      cp "$work/out" "$work/by_name"
      run covering "$work/maps.bin" --at "${place#*|}"
      cmp -s "$work/out" "$work/by_name" || fail "--place ${place%|*} differs from its point"
    done
    run covering "$work/maps.bin" --place "Paris, FR"
    expect 0 "      1$sheet
      2$west
      3$same
      4$world" "$note"
    ;;
  homonyms)
    # A name of places in several countries asks for one, listing them largest first.
    run covering "$work/maps.bin" --place paris
    [ "$status" = 2 ] && [ ! -s "$work/out" ] || fail "--place paris: status $status"
    head -n 3 "$work/err" > "$work/said"
    [ "$(cat "$work/said")" = "ktxidx: 'paris' names places in more than one country; give its country, as --place 'Paris, FR':
  Paris, FR  48.8534°N 2.3488°E  2138551 people
  Paris, US  33.6609°N 95.5555°W  24782 people" ] || fail "said: $(cat "$work/err")"
    # Two places of one country: the largest is taken, and said.
    run covering "$work/maps.bin" --place "Paris, US"
    [ "$status" = 0 ] || fail "--place 'Paris, US': status $status"
    [ "$(head -n 1 "$work/err")" = "ktxidx: 'Paris, US' names 2 places; the largest is taken: Paris, US  33.6609°N 95.5555°W  24782 people" ] ||
      fail "said: $(cat "$work/err")"
    run covering "$work/maps.bin" --place "Nowhere Atall"
    expect 2 "" "ktxidx: no place named 'Nowhere Atall' in the gazetteer"
    ;;
  gazetteer)
    # The gazetteer is found beside the program; a missing or damaged one is a failure, told.
    mkdir -p "$work/bin" "$work/share/ktxlst"
    cp "$ktxidx" "$work/bin/"
    run_copy() {
      set +e
      "$work/bin/ktxidx" "$@" > "$work/out" 2> "$work/err"
      status=$?
      set -e
    }
    run_copy covering "$work/maps.bin" --place Paris
    [ "$status" = 2 ] || fail "no gazetteer: status $status"
    [ "$(cat "$work/err")" = "ktxidx: no places.tsv beside the programs" ] ||
      fail "no gazetteer: said $(cat "$work/err")"
    printf '# a test gazetteer\nParis\tParis\tFR\t1\t48.85\t2.35\nBad\tBad\tFR\tmany\t1\t1\n' \
      > "$work/share/ktxlst/places.tsv"
    run_copy covering "$work/maps.bin" --place Paris
    [ "$status" = 2 ] || fail "damaged gazetteer: status $status"
    [ "$(cat "$work/err")" = "ktxidx: $work/bin/../share/ktxlst/places.tsv: line 3: the population is not a whole number" ] ||
      fail "damaged gazetteer: said $(cat "$work/err")"
    head -n 2 "$work/share/ktxlst/places.tsv" > "$work/places.tsv"
    mv "$work/places.tsv" "$work/share/ktxlst/places.tsv"
    run_copy covering "$work/maps.bin" --place paris
    expect 0 "      1$sheet
      2$west
      3$same
      4$world" "$note"
    ;;
  *)
    fail "no such case"
    ;;
esac
