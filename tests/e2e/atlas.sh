#!/usr/bin/env bash
# The catalogue on a map, end to end: ktxidx geojson, kml and picture read by their real consumers
# (GDAL, jq, xmllint, python3-jsonschema against tests/schema), links from patterns, damaged and
# odd indexes, unwritable output, usage errors, and the UTF-8 dump and build round trip, whose
# rebuilt index gives byte-identical reports.
# Usage: atlas.sh KTXLST KTXIDX CASE   (exit 77: a consumer is missing, outside CI)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
tests=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$tests/fixtures
fail() { echo "$case: $*" >&2; exit 1; }
need() {
  for tool in "$@"; do
    command -v "$tool" > /dev/null && continue
    [ "${CI:-}" = true ] && fail "$tool is not installed (scripts/bootstrap --tests)"
    skip "$case: $tool is not installed"
  done
}

# ok NAME ARGS...: ktxidx must succeed; its output and messages land in $work/NAME.out and .err.
ok() {
  local name=$1
  shift
  "$ktxidx" "$@" > "$work/$name.out" 2> "$work/$name.err" || fail "ktxidx $* failed: $(cat "$work/$name.err")"
}
# status WANT ARGS...: ktxidx must end with status WANT; messages in $work/err.
status() {
  local want=$1 got=0
  shift
  "$ktxidx" "$@" > "$work/out" 2> "$work/err" || got=$?
  [ "$got" = "$want" ] || fail "ktxidx $* gave status $got, not $want: $(cat "$work/err")"
}

build() { "$ktxidx" build "$fixtures/$1" "$work/$2"; }

# The same reports from two installations, in every sort and to every destination.
same_reports() {
  local a=$1 b=$2
  for dir in "$a" "$b"; do printf 'setup\r\n' > "$dir/KTXSETUP.DAT"; done
  for sort in size number title catalogue; do
    for to in disk laser epson; do
      for dir in "$a" "$b"; do
        rm -f "$dir/KTXLST.TXT" "$dir/lpt1.prn"
        env -i PATH=/usr/bin:/bin KARTOLUX="$dir" KTX_LPT1="$dir/lpt1.prn" \
          KTX_CLOCK="2026-12-23 10:00:00.00" "$ktxlst" --sort "$sort" --to "$to" 2> /dev/null ||
          fail "ktxlst --sort $sort --to $to failed in $dir"
        if [ "$to" = disk ]; then cp "$dir/KTXLST.TXT" "$dir/report"; else cp "$dir/lpt1.prn" "$dir/report"; fi
      done
      cmp -s "$a/report" "$b/report" || fail "the $sort report to $to differs after the round trip"
    done
  done
}

case $case in
geojson_golden)  # the six-map and edge fixtures, whole files
  need jq
  for fixture in six edges; do
    build "$fixture.csv" "$fixture.bin"
    ok "$fixture" geojson "$work/$fixture.bin"
    cmp "$work/$fixture.out" "$fixtures/expected/$fixture.geojson" || fail "$fixture.geojson differs"
    jq -e . "$work/$fixture.out" > /dev/null || fail "jq cannot read $fixture"
  done
  grep -qx "ktxidx: 1 of 6 maps has no usable extent (record 6)" "$work/six.err" ||
    fail "note: $(cat "$work/six.err")"
  "$ktxidx" geojson - < "$work/six.bin" 2> /dev/null | cmp - "$fixtures/expected/six.geojson" ||
    fail "standard input gives another GeoJSON"
  ;;
geojson_gdal)  # GDAL reads the sample without a warning: count, types, conversion to GPKG
  need ogrinfo ogr2ogr jq
  build ../sample/maps.csv KTXMAPDB.BIN
  mkdir "$work/inst" && mv "$work/KTXMAPDB.BIN" "$work/inst/ktxmapdb.bin"  # found ignoring case
  ok sample geojson "$work/inst" -o "$work/maps.geojson"
  [ ! -s "$work/sample.out" ] || fail "-o still wrote to standard output"
  ogrinfo -ro -al -so "$work/maps.geojson" > "$work/info" 2>&1 || fail "ogrinfo failed"
  ! grep -qi "warning\|error" "$work/info" || fail "ogrinfo: $(grep -i 'warning\|error' "$work/info")"
  grep -q "Geometry: Multi Polygon" "$work/info" || fail "not one geometry type"
  grep -q "Feature Count: 169" "$work/info" || fail "$(grep Count "$work/info")"
  for field in "label: String" "title: String" "west: Real" "east: Real" "north: Real" \
    "south: Real" "projection: String" "note: String" "mapNumber: Integer" "record: Integer" \
    "resolution: String" "northSouthKm: Integer" "centreLat: Real" "centreLon: Real"; do
    grep -q "^$field" "$work/info" || fail "no field $field"
  done
  # The feature's id is its record.
  ogrinfo -ro -q "$work/maps.geojson" -where "mapNumber = 3125" maps > "$work/zurich"
  record=$(awk -F' = ' '/record \(Integer\)/ {print $2}' "$work/zurich")
  grep -q "^OGRFeature(maps):$record\$" "$work/zurich" || fail "the id is not the record $record"
  grep -q "note (String) = Map 3125, .*, centre " "$work/zurich" || fail "no note: $(cat "$work/zurich")"
  ogr2ogr -f GPKG "$work/maps.gpkg" "$work/maps.geojson" 2> "$work/ogr2ogr.err" || fail "ogr2ogr failed"
  [ ! -s "$work/ogr2ogr.err" ] || fail "ogr2ogr: $(cat "$work/ogr2ogr.err")"
  ogrinfo -ro -so "$work/maps.gpkg" | grep -q "1: maps (Multi Polygon)" || fail "the GeoPackage has no layer"
  [ "$(jq -r '.features[] | select(.properties.mapNumber == 3125) | .properties.title' \
    "$work/maps.geojson")" = "Zürich" ] || fail "Zürich is not in UTF-8"
  # The orders of the reports, through the order columns.
  ok number geojson "$work/inst" --sort number
  ok title geojson "$work/inst" --sort=title
  jq -e '[.features[].properties.mapNumber] | . == sort' "$work/number.out" > /dev/null ||
    fail "--sort number is not in map-number order"
  [ "$(jq -r '.features[0].properties.title' "$work/title.out")" = "Africa" ] ||
    fail "--sort title starts with $(jq -r '.features[0].properties.title' "$work/title.out")"
  ;;
geojson_types)  # whole degrees are still Real: a fractional index appends without losing digits
  need ogrinfo ogr2ogr
  head -3 "$fixtures/six.csv" > "$work/whole.csv"
  cp "$work/whole.csv" "$work/fraction.csv"
  echo "9,51,50,5,6,111,0,H,Whole degrees,50,5" >> "$work/whole.csv"
  echo "10,50.25,40.125,5.5,15.75,1110,0,H,Fractions,45.5,10.5" >> "$work/fraction.csv"
  for index in whole fraction; do
    "$ktxidx" build "$work/$index.csv" "$work/$index.bin"
    ok "$index" geojson "$work/$index.bin" -o "$work/$index.geojson"
  done
  ogrinfo -ro -so "$work/whole.geojson" whole > "$work/info"
  for field in west east north south centreLat centreLon; do
    grep -q "^$field: Real" "$work/info" || fail "$field is not Real: $(grep "^$field:" "$work/info")"
  done
  ogr2ogr -f "ESRI Shapefile" "$work/maps.shp" "$work/whole.geojson" -nln maps 2> "$work/ogr2ogr.err" &&
    ogr2ogr -append -f "ESRI Shapefile" "$work/maps.shp" "$work/fraction.geojson" -nln maps \
      2>> "$work/ogr2ogr.err" || fail "ogr2ogr: $(cat "$work/ogr2ogr.err")"
  ogrinfo -ro -q "$work/maps.shp" -where "mapNumber = 10" maps > "$work/appended"
  for value in "west (Real) = 5.5" "east (Real) = 15.75" "south (Real) = 40.125" \
    "north (Real) = 50.25" "centreLat (Real) = 45.5" "centreLon (Real) = 10.5"; do
    grep -qF "$value" "$work/appended" || fail "the Shapefile lost $value: $(cat "$work/appended")"
  done
  ;;
geojson_polar)  # reprojected to polar projections: boxes stay valid and keep their area
  need ogrinfo ogr2ogr jq
  build polar.csv polar.bin
  build ../sample/maps.csv sample.bin
  # The area of a box on the WGS 84 ellipsoid, where the equal-area projections measure it.
  area_check='
    function q(phi,   s) {
      s = sin(phi)
      return (1 - e2) * (s / (1 - e2 * s * s) - log((1 - e * s) / (1 + e * s)) / (2 * e))
    }
    BEGIN { a = 6378137; f = 1 / 298.257223563; e2 = f * (2 - f); e = sqrt(e2); rad = atan2(0, -1) / 180 }
    {
      width = $3 - $2; if (width <= 0) width += 360
      want = a * a / 2 * width * rad * (q($5 * rad) - q($4 * rad))
      off = ($6 - want) / want
      if (off > 0.01 || off < -0.01) { printf "record %s: %.2f%% off its area\n", $1, off * 100; bad = 1 }
      n++
    }
    END { if (!n) print "no boxes measured"; exit bad || !n }'
  # sql LAYER FILE QUERY: one line per row, the values separated by blanks.
  sql() {
    ogrinfo -ro -q -dialect SQLite -sql "$3" "$2" 2> "$work/sql.err" |
      awk -F' = ' '/^OGRFeature/ { if (line != "") print line; line = "" } / = / { line = line (line == "" ? "" : " ") $2 }
                   END { if (line != "") print line }'
  }
  for index in polar sample; do
    ok "$index" geojson "$work/$index.bin" -o "$work/$index.geojson"
    for srs in 3413 3031; do
      out=$work/$index.$srs.geojson
      ogr2ogr -t_srs "EPSG:$srs" "$out" "$work/$index.geojson" 2> "$work/ogr2ogr.err" ||
        fail "ogr2ogr to EPSG:$srs: $(cat "$work/ogr2ogr.err")"
      # Every box narrower than the world is valid; a box across the antimeridian is two halves
      # that meet along the meridian there, so it is valid once its halves are one.
      sql "$index" "$out" "SELECT record, IsValidReason(geometry) FROM $index
        WHERE NOT ST_IsValid(CASE WHEN west < east THEN geometry ELSE UnaryUnion(geometry) END)
        AND NOT (west = -180 AND east = 180)" > "$work/invalid"
      [ ! -s "$work/invalid" ] || fail "$index in EPSG:$srs: invalid: $(cat "$work/invalid")"
    done
    # In the equal-area polar projections each box keeps its area within 1 %.
    for hemisphere in "6931 south >= 0" "6932 north <= 0"; do
      read -r srs where <<< "$hemisphere"
      out=$work/$index.$srs.geojson
      ogr2ogr -where "$where" -t_srs "EPSG:$srs" "$out" "$work/$index.geojson" 2> "$work/ogr2ogr.err" ||
        fail "ogr2ogr to EPSG:$srs: $(cat "$work/ogr2ogr.err")"
      sql "$index" "$out" "SELECT record, west, east, south, north, ST_Area(geometry) FROM $index" |
        awk "$area_check" > "$work/areas" || fail "$index in EPSG:$srs: $(cat "$work/areas")"
    done
  done
  # The quarter-degree sheets stay four corners.
  jq -e '[.features[] | select(.properties.title | startswith("Sheet"))
          | .geometry.coordinates[0][0] | length] == [5, 5]' "$work/polar.geojson" > /dev/null ||
    fail "a narrow sheet has more than four corners"
  ;;
kml)  # well-formed, read by GDAL's KML driver, the antimeridian as two polygons
  need xmllint ogrinfo
  build edges.csv edges.bin
  ok edges kml "$work/edges.bin" -o "$work/edges.kml"
  xmllint --noout "$work/edges.kml" || fail "xmllint finds the KML ill-formed"
  ogrinfo -ro -al "$work/edges.kml" > "$work/info" 2>&1 || fail "ogrinfo failed"
  ! grep -qi "warning\|error" "$work/info" || fail "ogrinfo: $(grep -i 'warning\|error' "$work/info")"
  grep -q "Feature Count: 5" "$work/info" || fail "$(grep Count "$work/info")"
  grep -q "Name (String) = Genève" "$work/info" || fail "no Genève"
  grep -q "MULTIPOLYGON" "$work/info" || fail "Fiji is not in two parts"
  [ "$(xmllint --xpath 'count(//*[local-name()="Style"])' "$work/edges.kml")" -ge 5 ] ||
    fail "no styles"
  grep -qx "ktxidx: 1 of 6 maps has no usable extent (record 4)" "$work/edges.err" ||
    fail "note: $(cat "$work/edges.err")"
  ;;
kml_data)  # the whole file; GDAL reads the data as typed fields, the world's folder a layer
  need xmllint ogrinfo
  build six.csv six.bin
  ok six kml "$work/six.bin"
  cmp "$work/six.out" "$fixtures/expected/six.kml" || fail "six.kml differs"
  build ../sample/maps.csv sample.bin
  ok sample kml "$work/sample.bin" -o "$work/maps.kml"
  xmllint --noout "$work/maps.kml" || fail "xmllint finds the KML ill-formed"
  # count XPATH: how many nodes the path finds, namespaces aside.
  count() { xmllint --xpath "count($1)" "$work/maps.kml"; }
  kml='*[local-name()="kml"]/*[local-name()="Document"]'
  [ "$(count "/$kml/*[local-name()=\"Schema\"][@id=\"map\"]/*[local-name()=\"SimpleField\"]")" = 14 ] ||
    fail "the Schema has not 14 fields"
  [ "$(count '//*[local-name()="SchemaData"][@schemaUrl="#map"]')" = 169 ] || fail "not 169 SchemaData"
  [ "$(count '//*[local-name()="Placemark"]/*[local-name()="ExtendedData"]/*/*[local-name()="SimpleData"]')" = $((169 * 14)) ] ||
    fail "not 14 values a placemark"
  folder="/$kml/*[local-name()=\"Folder\"]"
  [ "$(xmllint --xpath "string($folder/*[local-name()=\"visibility\"])" "$work/maps.kml")" = 0 ] ||
    fail "the world's folder is not hidden"
  [ "$(count "$folder/*[local-name()=\"Placemark\"]")" = 11 ] || fail "not 11 maps of the whole world"
  ogrinfo -ro -al -so "$work/maps.kml" > "$work/info" 2>&1 || fail "ogrinfo failed"
  ! grep -qi "warning\|error" "$work/info" || fail "ogrinfo: $(grep -i 'warning\|error' "$work/info")"
  grep -q "^Layer name: Maps of the whole world" "$work/info" || fail "no layer of the world's maps"
  for field in "label: String" "title: String" "west: Real" "east: Real" "north: Real" \
    "south: Real" "projection: String" "note: String" "mapNumber: Integer" "record: Integer" \
    "resolution: String" "northSouthKm: Integer" "centreLat: Real" "centreLon: Real"; do
    [ "$(grep -c "^$field " "$work/info")" = 2 ] || fail "not two layers with $field"
  done
  # The values are the GeoJSON's, map by map.
  ok json geojson "$work/sample.bin" -o "$work/maps.geojson"
  for file in maps.kml maps.geojson; do
    ogrinfo -ro -al -q "$work/$file" |
      grep -E "^  (label|title|west|east|north|south|projection|note|mapNumber|record|resolution|northSouthKm|centreLat|centreLon) \(" |
      paste -d'|' - - - - - - - - - - - - - - | sort > "$work/$file.values"
  done
  [ "$(wc -l < "$work/maps.kml.values")" = 169 ] || fail "not 169 maps' values from the KML"
  cmp -s "$work/maps.kml.values" "$work/maps.geojson.values" ||
    fail "the KML's data differ from the GeoJSON's: $(diff "$work/maps.kml.values" "$work/maps.geojson.values" | head -4)"
  ;;
url_template)  # links filled per map in both exports, their patterns' faults usage errors
  need jq ogrinfo
  build edges.csv edges.bin
  links=(--url-template 'websiteUrl=https://example.org/maps/{mapNumber}?title={title}'
    --url-template 'iiifUrl=https://iiif.example.org/{label}/{record}/info.json')
  ok edges geojson "$work/edges.bin" "${links[@]}"
  jq -r '.features[] | [.properties.available, .properties.websiteUrl, .properties.iiifUrl,
    has("thumbUrl"), has("downloadUrl")] | @tsv' "$work/edges.out" > "$work/links"
  printf '%s\t%s\t%s\tfalse\tfalse\n' \
    true 'https://example.org/maps/10?title=Fiji' https://iiif.example.org/10/1/info.json \
    true 'https://example.org/maps/20?title=From%20180' https://iiif.example.org/20/2/info.json \
    true 'https://example.org/maps/30?title=Antarctica' https://iiif.example.org/30/3/info.json \
    true 'https://example.org/maps/50?title=Gen%C3%A8ve' https://iiif.example.org/50/5/info.json \
    true 'https://example.org/maps/60?title=Say%20%22hi%22%20%5C%20%07' https://iiif.example.org/60/6/info.json |
    diff - "$work/links" || fail "other links"
  # Without patterns, the export is as it always was.
  ok plain geojson "$work/edges.bin"
  jq -e '[.features[].properties | has("available") or has("websiteUrl")] | any | not' \
    "$work/plain.out" > /dev/null || fail "links without a pattern"
  ok kml kml "$work/edges.bin" "${links[@]}" -o "$work/edges.kml"
  ogrinfo -ro -al -q "$work/edges.kml" > "$work/info" 2>&1 || fail "ogrinfo failed"
  ! grep -qi "warning\|error" "$work/info" || fail "ogrinfo: $(grep -i 'warning\|error' "$work/info")"
  grep -qxF '  websiteUrl (String) = https://example.org/maps/50?title=Gen%C3%A8ve' "$work/info" ||
    fail "no link for Genève in the KML"
  [ "$(grep -c '^  available (Integer) = 1$' "$work/info")" = 5 ] ||
    fail "not five available maps: $(grep available "$work/info" | head -2)"
  # Each fault: one line naming it, then the pointer to --help; nothing written.
  while IFS='|' read -r given message; do
    "$ktxidx" geojson "$work/edges.bin" -o "$work/x.geojson" --url-template "$given" \
      > /dev/null 2> "$work/err" && fail "$given was taken"
    [ "$(sed -n 1p "$work/err")" = "ktxidx: $message" ] || fail "$given: $(cat "$work/err")"
    [ "$(wc -l < "$work/err")" = 2 ] || fail "$given: $(cat "$work/err")"
    [ ! -e "$work/x.geojson" ] || fail "$given wrote a file"
  done << 'FAULTS'
homepage=https://example.org/{mapNumber}|--url-template takes FIELD=PATTERN with FIELD websiteUrl, thumbUrl, iiifUrl or downloadUrl, not 'homepage=https://example.org/{mapNumber}'
websiteUrl|--url-template takes FIELD=PATTERN with FIELD websiteUrl, thumbUrl, iiifUrl or downloadUrl, not 'websiteUrl'
websiteUrl=https://example.org/{number}|--url-template knows {mapNumber}, {record}, {title} or {label}, not '{number}'
thumbUrl=https://example.org/{title|--url-template has a { without its } in 'https://example.org/{title'
thumbUrl=https://example.org/title}|--url-template has a } without its { in 'https://example.org/title}'
downloadUrl=|--url-template gives downloadUrl an empty pattern
FAULTS
  status 2 geojson "$work/edges.bin" --url-template websiteUrl=a --url-template websiteUrl=b
  grep -qx "ktxidx: --url-template gives websiteUrl twice" "$work/err" || fail "twice: $(cat "$work/err")"
  status 2 picture "$work/edges.bin" -o "$work/x.png" --url-template websiteUrl=a
  grep -qx "ktxidx: only geojson and kml take --url-template" "$work/err" || fail "picture: $(cat "$work/err")"
  status 2 geojson "$work/edges.bin" --url-template "$(printf 'websiteUrl=a{\e[31m}')"
  ! grep -q "$(printf '\e')" "$work/err" || fail "the escape reached the terminal: $(cat -v "$work/err")"
  ;;
geojson_schema)  # the GeoJSON, plain and with every link, valid against the kept JSON Schema
  need jq
  /usr/bin/python3 -c "import jsonschema" 2> /dev/null || {
    [ "${CI:-}" = true ] && fail "python3-jsonschema is not installed (scripts/bootstrap --tests)"
    skip "$case: python3-jsonschema is not installed"
  }
  check() { /usr/bin/python3 "$tests/schema/check_schema.py" "$tests/schema/index-maps.schema.json" "$@"; }
  build ../sample/maps.csv sample.bin
  build edges.csv edges.bin
  for index in sample edges; do
    ok "$index" geojson "$work/$index.bin" -o "$work/$index.geojson"
    ok "$index-links" geojson "$work/$index.bin" -o "$work/$index-links.geojson" \
      --url-template 'websiteUrl=https://example.org/maps/{mapNumber}?title={title}' \
      --url-template 'thumbUrl=https://example.org/thumbs/{record}.png' \
      --url-template 'iiifUrl=https://iiif.example.org/{label}/info.json' \
      --url-template 'downloadUrl=https://example.org/sheets/{title}.pdf'
    check "$work/$index.geojson" "$work/$index-links.geojson" || fail "$index: not valid"
  done
  # The schema has teeth: a link that is no URL, or a link without available, is refused.
  jq -c '.features[0].properties.websiteUrl = "no url"' "$work/edges-links.geojson" > "$work/bad.json"
  ! check "$work/bad.json" 2> /dev/null || fail "a link that is no URL passed"
  jq -c 'del(.features[0].properties.available)' "$work/edges-links.geojson" > "$work/bad.json"
  ! check "$work/bad.json" 2> /dev/null || fail "a link without available passed"
  ;;
picture)  # every format, the region, the title line, the PDF's paper, the data files
  need file xmllint pdfinfo pdftotext
  build ../sample/maps.csv maps.bin
  for ext in png svg pdf PNG; do ok "$ext" picture "$work/maps.bin" -o "$work/maps.$ext"; done
  file "$work/maps.png" | grep -q "PNG image data, 1600 x" || fail "$(file "$work/maps.png")"
  file "$work/maps.PNG" | grep -q "PNG image data" || fail "an upper-case extension"
  file "$work/maps.pdf" | grep -q "PDF document" || fail "$(file "$work/maps.pdf")"
  grep -q "<svg" "$work/maps.svg" || fail "no SVG"
  ok europe picture "$work/maps.bin" -o "$work/europe.png" --width 800 --region -15,35,35,72
  file "$work/europe.png" | grep -q "PNG image data, 800 x" || fail "$(file "$work/europe.png")"
  ok pacific picture "$work/maps.bin" -o "$work/pacific.svg" --region 150,-40,-150,0
  xmllint --noout "$work/pacific.svg" || fail "ill-formed SVG"
  # Every map drawn has its title; the texts are text, not outlines.
  [ "$(xmllint --xpath 'count(//*[local-name()="g"]/*[local-name()="title"])' "$work/pacific.svg")" -ge 5 ] ||
    fail "too few titled maps in the Pacific"
  xmllint --xpath '//*[local-name()="text"]/text()' "$work/pacific.svg" | grep -qx "180°" ||
    fail "no 180° on the graticule"
  # A file name in no valid UTF-8 is drawn with U+FFFD, as kml and html show it.
  cp "$work/maps.bin" "$work/$(printf 'lat\xd6.BIN')"
  ok latin picture "$work"/lat*.BIN -o "$work/latin.svg"
  [ "$(xmllint --xpath 'string(/*/*[local-name()="title"])' "$work/latin.svg")" = "lat�.BIN — VGA — 170 maps" ] ||
    fail "title: $(xmllint --xpath 'string(/*/*[local-name()="title"])' "$work/latin.svg")"
  ok latin_png picture "$work"/lat*.BIN -o "$work/latin.png"
  # The PDF is a landscape page: --paper, else PAPERSIZE, else the file PAPERCONF names.
  page() { pdfinfo "$1" | awk '/^Page size:/ {print $3 "x" $5}'; }
  echo a4 > "$work/papersize"
  for want in "letter 792x612 --paper=letter" "a4 841.9x595.3 --paper=A4"; do
    read -r paper size option <<< "$want"
    PAPERSIZE=$paper ok "env.$paper" picture "$work/maps.bin" -o "$work/$paper.pdf"
    [ "$(page "$work/$paper.pdf")" = "$size" ] || fail "PAPERSIZE=$paper: $(page "$work/$paper.pdf")"
    PAPERSIZE=b5 ok "option.$paper" picture "$work/maps.bin" -o "$work/$paper.pdf" "$option"
    [ "$(page "$work/$paper.pdf")" = "$size" ] || fail "$option: $(page "$work/$paper.pdf")"
  done
  env -u PAPERSIZE PAPERCONF="$work/papersize" "$ktxidx" picture "$work/maps.bin" -o "$work/conf.pdf" 2> /dev/null
  [ "$(page "$work/conf.pdf")" = 841.9x595.3 ] || fail "PAPERCONF: $(page "$work/conf.pdf")"
  # A region taller than wide is an upright page, every map number on it 6 pt or more.
  ok alps picture "$work/maps.bin" -o "$work/alps.pdf" --region 5,45,10,50 --paper a4
  [ "$(page "$work/alps.pdf")" = 595.3x841.9 ] || fail "upright: $(page "$work/alps.pdf")"
  pdftotext -bbox "$work/alps.pdf" - | awk -F'"' '/<word/ && />(3125|4200|440|12)</ {
      n++; if ($8 - $4 < 6) small = small " " $0 } END { if (n < 4 || small != "") { print n small; exit 1 } }' ||
    fail "map numbers under 6 pt"
  pdftotext "$work/alps.pdf" - | grep -qx "Basel\|Bern\|Zürich" || fail "no places named"
  # The data files beside the programs are found; without them the picture has the built-in
  # land and names no places, each said once; a damaged one is named.
  grep -v "no usable extent" "$work/alps.err" | grep . && fail "data files: $(cat "$work/alps.err")"
  mkdir -p "$work/alone/share/ktxlst"
  cp "$ktxidx" "$work/alone/"
  "$work/alone/ktxidx" picture "$work/maps.bin" -o "$work/alone.png" 2> "$work/alone.err" ||
    fail "without data files: $(cat "$work/alone.err")"
  [ -s "$work/alone.png" ] || fail "no picture without data files"
  diff - <(grep -v "no usable extent" "$work/alone.err") <<'EOF2' || fail "without data files"
ktxidx: no base-110m.bin beside the programs: the picture has the built-in 1:110m land
ktxidx: no places.tsv beside the programs: the picture names no places
EOF2
  head -c 30 "$(dirname "$ktxidx")/share/ktxlst/base-110m.bin" > "$work/alone/share/ktxlst/base-110m.bin"
  "$work/alone/ktxidx" picture "$work/maps.bin" -o "$work/alone.png" 2> "$work/alone.err" ||
    fail "a damaged base map: $(cat "$work/alone.err")"
  grep -qx "ktxidx: $work/alone/share/ktxlst/base-110m.bin: base map: more shapes than bytes at byte 20; the picture has the built-in 1:110m land" "$work/alone.err" ||
    fail "a damaged base map: $(cat "$work/alone.err")"
  ;;
direction_controls)  # U+202E in the index's name: visible as \u202E, isolated in the page's heading
  need jq xmllint pdftotext
  rlo=$'\u202e'
  name="rtl${rlo}gnp.BIN"  # raw, it would read "rtlNIB.png"
  visible='rtl\u202Egnp.BIN'
  build six.csv "$name"
  export LANG=C.UTF-8
  ok html html "$work/$name" -o "$work/p.html"
  ok kml kml "$work/$name" -o "$work/p.kml"
  ok geojson geojson "$work/$name" -o "$work/p.geojson"
  ok svg picture "$work/$name" -o "$work/p.svg"
  ok pdf picture "$work/$name" -o "$work/p.pdf"
  # The only raw one is in the page's heading, inside <bdi>.
  [ "$(grep -c "$rlo" "$work/p.html")" = 1 ] &&
    grep -qF "<header><h1><bdi>$name</bdi> <small>VGA — 6 maps</small></h1></header>" "$work/p.html" ||
    fail "the heading: $(grep -F "$rlo" "$work/p.html")"
  title="$visible — VGA — 6 maps"
  grep -qF "<title>$title</title>" "$work/p.html" || fail "the page's title: $(grep title\> "$work/p.html")"
  grep -qF "<meta name=\"description\" content=\"$title\">" "$work/p.html" || fail "the description"
  perl -0777 -ne 'print $1 if m{<script type="application/json" id="data">(.*?)</script>}s' "$work/p.html" |
    jq -r .name > "$work/data_name" || fail "the page's data is no JSON"
  [ "$(cat "$work/data_name")" = "$visible" ] || fail "the page's data names $(cat "$work/data_name")"
  xmllint --noout "$work/p.kml" "$work/p.svg" || fail "ill-formed KML or SVG"
  [ "$(xmllint --xpath 'string(//*[local-name()="Document"]/*[local-name()="name"])' "$work/p.kml")" = "$visible" ] ||
    fail "the KML's name"
  [ "$(xmllint --xpath 'string(/*/*[local-name()="title"])' "$work/p.svg")" = "$title" ] || fail "the SVG's title"
  pdftotext "$work/p.pdf" - | grep -qF "$visible" || fail "the PDF's title: $(pdftotext "$work/p.pdf" - | head -3)"
  jq -e . "$work/p.geojson" > /dev/null || fail "jq cannot read the GeoJSON"
  for out in p.kml p.geojson p.svg p.pdf; do
    ! grep -qF "$rlo" "$work/$out" || fail "$out holds the raw override"
  done
  # A message names it escaped, as every control character is.
  status 1 geojson "$work/no${rlo}map.bin"
  [ "$(cat "$work/err")" = "ktxidx: $work/no\\xE2\\x80\\xAEmap.bin: File not found" ] ||
    fail "the message: $(cat "$work/err")"
  ;;
damaged)  # every index that dump reads gives valid JSON, valid KML and a picture
  need jq xmllint
  build six.csv six.bin
  : > "$work/empty.bin"
  head -c 100 "$work/six.bin" > "$work/short.bin"
  head -c 2 "$work/six.bin" > "$work/header.bin"
  cp "$work/six.bin" "$work/count.bin"
  printf '\x09\x00' | dd of="$work/count.bin" bs=1 seek=1 conv=notrunc status=none  # 9 of 6
  cp "$work/six.bin" "$work/negative.bin"
  printf '\x00\x80' | dd of="$work/negative.bin" bs=1 seek=1 conv=notrunc status=none
  head -c 4000 /dev/urandom > "$work/noise.bin"
  printf '\x00\x40' | dd of="$work/noise.bin" bs=1 seek=1 conv=notrunc status=none  # 16384 maps
  for index in empty short header count negative noise; do
    for verb in geojson kml; do
      ok "$index.$verb" "$verb" "$work/$index.bin"
    done
    jq -e '.type == "FeatureCollection"' "$work/$index.geojson.out" > /dev/null ||
      fail "$index: not a FeatureCollection"
    xmllint --noout "$work/$index.kml.out" || fail "$index: ill-formed KML"
    ok "$index.picture" picture "$work/$index.bin" -o "$work/$index.png"
    [ -s "$work/$index.png" ] || fail "$index: no picture"
    ok "$index.html" html "$work/$index.bin"
    [ "$(tail -1 "$work/$index.html.out")" = "</html>" ] || fail "$index: the page is cut short"
  done
  for dev in /dev/null /dev/zero; do ok dev geojson "$dev"; done
  # A FIFO is refused as ktxlst refuses it, at once, whether a writer comes or not.
  mkfifo "$work/fifo.bin"
  status 1 geojson "$work/fifo.bin"
  grep -qx "ktxidx: $work/fifo.bin: Device I/O error" "$work/err" || fail "fifo: $(cat "$work/err")"
  grep -qx "ktxidx: 4 of 9 maps have no usable extent (records 6, 7, 8, 9)" "$work/count.geojson.err" ||
    fail "count: $(cat "$work/count.geojson.err")"
  grep -q ", \.\.\.)$" "$work/noise.geojson.err" || fail "noise: $(cat "$work/noise.geojson.err")"
  status 1 geojson "$work/missing.bin"
  grep -qx "ktxidx: $work/missing.bin: File not found" "$work/err" || fail "$(cat "$work/err")"
  ;;
output)  # an output that cannot be written: the system's reason, status 1, nothing left
  build six.csv six.bin
  mkdir "$work/out.d" "$work/dir.png"
  status 1 geojson "$work/six.bin" -o "$work/none/x.json"
  grep -qx "ktxidx: $work/none/x.json: No such file or directory" "$work/err" || fail "$(cat "$work/err")"
  status 1 html "$work/six.bin" -o "$work/none/x.html"
  grep -qx "ktxidx: $work/none/x.html: No such file or directory" "$work/err" || fail "$(cat "$work/err")"
  status 1 picture "$work/six.bin" -o "$work/dir.png"
  grep -q "^ktxidx: $work/dir.png: " "$work/err" || fail "$(cat "$work/err")"
  if [ "$(id -u)" != 0 ]; then
    chmod 555 "$work/out.d"
    status 1 kml "$work/six.bin" -o "$work/out.d/x.kml"
    grep -qx "ktxidx: $work/out.d/x.kml: Permission denied" "$work/err" || fail "$(cat "$work/err")"
    chmod 755 "$work/out.d"
  fi
  [ -z "$(find "$work/out.d" "$work/dir.png" -mindepth 1)" ] || fail "a file was left behind"
  echo old > "$work/keep.json"
  ok replace geojson "$work/six.bin" -o "$work/keep.json"
  jq -e . "$work/keep.json" > /dev/null || fail "-o did not replace the file"
  [ "$(ls "$work" | grep -c keep)" = 1 ] || fail "a staged file was left: $(ls "$work")"
  ;;
usage)  # usage errors end with status 2 and point to --help
  build six.csv six.bin
  for args in "geojson" "geojson a b" "geojson $work/six.bin --sort size2" \
    "kml $work/six.bin --width 100" "picture $work/six.bin" "picture $work/six.bin -o x.gif" \
    "picture $work/six.bin -o x.png --width 50" "picture $work/six.bin -o x.png --region 1,2,3" \
    "picture $work/six.bin -o x.png --region 10,0,10,20" "geojson $work/six.bin --bogus" \
    "geojson $work/six.bin -o" "picture $work/six.bin -o x.png --sort number" \
    "html" "html $work/six.bin --width 800" "html $work/six.bin --sort map" \
    "picture $work/six.bin -o x.pdf --paper b5" "picture $work/six.bin -o x.png --paper a4"; do
    # shellcheck disable=SC2086
    status 2 $args
    tail -1 "$work/err" | grep -qx "Try 'ktxidx --help'." || fail "$args: $(cat "$work/err")"
  done
  [ ! -e x.png ] && [ ! -e x.pdf ] || fail "a usage error wrote a file"
  ;;
round_trip)  # dump then build: identical files for built indexes, identical reports always
  for fixture in six.csv edges.csv ../sample/maps.csv; do
    rm -rf "$work/a" "$work/b" && mkdir "$work/a" "$work/b"
    "$ktxidx" build "$fixtures/$fixture" "$work/a/KTXMAPDB.BIN"
    "$ktxidx" dump "$work/a/KTXMAPDB.BIN" > "$work/dump.csv"
    "$ktxidx" build "$work/dump.csv" "$work/b/KTXMAPDB.BIN" || fail "$fixture: the dump does not build"
    cmp "$work/a/KTXMAPDB.BIN" "$work/b/KTXMAPDB.BIN" || fail "$fixture: other bytes after the round trip"
    same_reports "$work/a" "$work/b"
  done
  "$ktxidx" build "$fixtures/edges.csv" "$work/a/KTXMAPDB.BIN"
  "$ktxidx" dump "$work/a/KTXMAPDB.BIN" | grep -q '^50,46.3,46.1,6,6.3,22,0,V,Genève,' ||
    fail "the dump does not write Genève in UTF-8"
  "$ktxidx" dump "$work/a/KTXMAPDB.BIN" | grep -qF '"Say ""hi"" \\ \x07"' ||
    fail "the dump does not keep the bell as \\x07"
  # A title edited in a dump reaches the report as its code page byte.
  "$ktxidx" dump "$work/a/KTXMAPDB.BIN" | sed 's/,Fiji,/,Genève,/' > "$work/edited.csv"
  "$ktxidx" build "$work/edited.csv" "$work/a/KTXMAPDB.BIN"
  printf 'setup\r\n' > "$work/a/KTXSETUP.DAT"
  env -i PATH=/usr/bin:/bin KARTOLUX="$work/a" KTX_CLOCK="2026-12-23 10:00:00.00" \
    "$ktxlst" --sort size --to disk 2> /dev/null
  grep -qa "Gen$(printf '\x8a')ve" "$work/a/KTXLST.TXT" || fail "Genève is not 0x8A in KTXLST.TXT"
  # ... and ktxpdf's page shows it as è.
  need pdftotext
  ktxpdf=$(dirname "$ktxlst")/ktxpdf
  env -i PATH=/usr/bin:/bin KARTOLUX="$work/a" KTX_CLOCK="2026-12-23 10:00:00.00" \
    KTX_LPT1="|'$ktxpdf' -o '$work/a/report.pdf'" "$ktxlst" --sort size --to laser 2> /dev/null
  pdftotext "$work/a/report.pdf" - | grep -q "Genève" || fail "the PDF does not show Genève"
  ;;
*)
  fail "unknown case"
  ;;
esac
