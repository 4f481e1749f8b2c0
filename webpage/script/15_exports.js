// The downloads' texts, made from the rows as ktxidx geojson and ktxidx dump write the same maps,
// byte for byte; pure, and tested in node against the programs (webpage/exports_test.js).
const pageExports = ((f) => {
  // A JSON string as the exports write it: \u007f too, which JSON.stringify leaves.
  const jsonString = (text) => JSON.stringify(text).replace(/\x7f/g, "\\u007f");
  // The exports' numbers: a real always with a decimal point, so that GIS reads it as one.
  const realText = (text) => (/[.e]/.test(text) ? text : `${text}.0`);
  const real = (m, field) => realText(f.numberText(m[field]));
  // The shortest text that reads back as the same single, fixed or with an exponent, whichever
  // is shorter (fixed on a tie), as the exports write a number the data does not hold.
  const singleText = (v) => {
    if (v === 0) return Object.is(v, -0) ? "-0" : "0";
    let precision = 1;
    while (precision < 9 && Math.fround(Number(v.toPrecision(precision))) !== v) ++precision;
    let [mantissa, power] = Math.abs(v).toExponential(precision - 1).split("e");
    // Halfway between two texts, JavaScript takes the larger and the programs the even digit.
    const [finer, finerPower] = Math.abs(v).toExponential(precision).split("e");
    const lower = finer.slice(0, -1).replace(/\.$/, "");
    if (finer.endsWith("5") && finerPower === power && Number(`${finer}e${power}`) === Math.abs(v) &&
        Number(lower.slice(-1)) % 2 === 0 && Math.fround(Number(`${lower}e${power}`)) === Math.abs(v)) {
      mantissa = lower;
    }
    const digits = mantissa.replace(".", "").replace(/0+$/, "") || "0";
    const e = Number(power);
    const fixed = e >= digits.length - 1 ? digits + "0".repeat(e - digits.length + 1)
      : e >= 0 ? `${digits.slice(0, e + 1)}.${digits.slice(e + 1)}`
      : `0.${"0".repeat(-e - 1)}${digits}`;
    const exponent = `${digits[0]}${digits.length > 1 ? `.${digits.slice(1)}` : ""}e` +
      `${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
    return (v < 0 ? "-" : "") + (exponent.length < fixed.length ? exponent : fixed);
  };
  // A part's ring as the export makes it: points along the parallels at most kParallelStep
  // degrees apart, each longitude computed in single precision as the export computes it.
  const kParallelStep = 10;
  const ringText = (w, s, e, n) => {
    const width = Math.fround(e - w);
    const steps = Math.max(1, Math.ceil(Math.fround(width / kParallelStep)));
    const lonAt = (i) => (i === steps ? e : Math.fround(w + Math.fround(Math.fround(width * i) / steps)));
    const point = (lon, lat) => `[${realText(singleText(lon))},${realText(singleText(lat))}]`;
    const points = [];
    for (let i = 0; i <= steps; ++i) points.push(point(lonAt(i), s));
    for (let i = steps; i >= 0; --i) points.push(point(lonAt(i), n));
    points.push(point(w, s));
    return `[[${points.join(",")}]]`;
  };
  // The sentence of the KML's description and the GeoJSON's note.
  const description = (m) => `Map ${m[f.kNumber]}, ${m[f.kProj]}, resolution ` +
    `${m[f.kRes] === "" ? "blank" : m[f.kRes]}, ${m[f.kKm]} km north to south, centre ` +
    `${f.numberText(m[f.kCentreLat])}, ${f.numberText(m[f.kCentreLon])}`;
  // Each GeoJSON property by the name the export gives it (the page's data lists the names).
  const property = {
    label: (m) => jsonString(String(m[f.kNumber])), title: (m) => jsonString(m[f.kTitle]),
    west: (m) => real(m, f.kWest), east: (m) => real(m, f.kEast),
    north: (m) => real(m, f.kNorth), south: (m) => real(m, f.kSouth),
    projection: (m) => jsonString(m[f.kProj]), note: (m) => jsonString(description(m)),
    mapNumber: (m) => String(m[f.kNumber]), record: (m) => String(m[f.kRecord]),
    resolution: (m) => jsonString(m[f.kRes]), northSouthKm: (m) => String(m[f.kKm]),
    centreLat: (m) => real(m, f.kCentreLat), centreLon: (m) => real(m, f.kCentreLon),
  };
  // A property the export has and this script does not know would make another file than the
  // export's: the page refuses the download rather than make it without it.
  const unknownProperties = (names) => names.filter((name) => !(name in property));
  // The rows of the maps (fields.rows) in the order given that have a usable extent, a Feature
  // a line, with the properties named.
  const geojson = (maps, order, names) => {
    const features = Array.from(order, maps.row).filter((m) => m[f.kKind] !== 0).map((m) => {
      // The extents as the singles the index holds, which the export's ring is computed from.
      const [north, south, west, east] = [f.kNorth, f.kSouth, f.kWest, f.kEast]
        .map((field) => Math.fround(f.numberValue(m[field])));
      const bbox = [f.kWest, f.kSouth, f.kEast, f.kNorth].map((field) => real(m, field)).join(",");
      const polygons = f.split(west, east).map(([w, e]) => ringText(w, south, e, north));
      const props = names.map((name) => `"${name}":${property[name](m)}`).join(",");
      return `{"type":"Feature","id":${m[f.kRecord]},"bbox":[${bbox}],"geometry":` +
        `{"type":"MultiPolygon","coordinates":[${polygons.join(",")}]},"properties":{${props}}}`;
    });
    return `{"type":"FeatureCollection","features":[${features.length ? "\n" : ""}${features.join(",\n")}\n]}\n`;
  };
  // The dump's fields: bytes it cannot write plainly as \xHH, a comma or quote quoted.
  const csvField = (text) => {
    const out = text.replace(/[\x00-\x1F\x7F\u00A0\\]/g, (c) => (c === "\\" ? "\\\\"
      : `\\x${(c === "\u00A0" ? 0xFF : c.charCodeAt(0)).toString(16).toUpperCase().padStart(2, "0")}`));
    return /[,"]/.test(out) ? `"${out.replace(/"/g, '""')}"` : out;
  };
  // The dump's column header and the rows of the maps in the order given, without its # lines:
  // what ktxidx build takes back.
  const csv = (maps, order) => {
    const lines = ["map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution," +
      "title,centre_lat,centre_lon,number_order,title_order"];
    for (const m of Array.from(order, maps.row)) {
      lines.push([m[f.kNumber], ...[f.kNorth, f.kSouth, f.kWest, f.kEast].map((field) => f.numberText(m[field])),
        m[f.kKm], m[f.kProjCode], csvField(m[f.kDumpRes]), csvField(m[f.kDumpTitle]),
        f.numberText(m[f.kCentreLat]), f.numberText(m[f.kCentreLon]), m[f.kNumberOrder],
        m[f.kTitleOrder]].join(","));
    }
    return lines.join("\n") + "\n";
  };

  return { jsonString, realText, singleText, ringText, description, unknownProperties, geojson,
    csvField, csv };
})(fields);

