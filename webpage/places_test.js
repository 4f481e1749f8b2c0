// The page's place parser, folding, gazetteer search and covering rule against the tables the
// programs' tests read (atlas/place_text_cases.tsv, atlas/covering_cases.tsv), and the
// programs' fold table against the page's folding.
// Usage: node places_test.js SCRIPT_DIR ATLAS_DIR MAKE_FOLD_TABLE   (CommonJS, no npm package)
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const vm = require("vm");

const [scriptDir, atlasDir, makeFoldTable] = process.argv.slice(2);
const context = vm.createContext({});
const file = path.join(scriptDir, "12_places.js");
vm.runInContext(`"use strict";${fs.readFileSync(file, "utf8")};this.geo = geo;`, context,
  { filename: file });
const geo = context.geo;

let failures = 0;
const check = (ok, what, got, want) => {
  if (ok) return;
  ++failures;
  console.error(`FAIL: ${what}\n  got:  ${JSON.stringify(got)}\n  want: ${JSON.stringify(want)}`);
};
const rows = (name) => fs.readFileSync(path.join(atlasDir, name), "utf8").split("\n")
  .filter((l) => l !== "" && !l.startsWith("#")).map((l) => l.split("\t"));

let cases = 0;
for (const [text, lat, lon, said] of rows("place_text_cases.tsv")) {
  ++cases;
  const p = geo.parsePlaceText(text);
  if (lat === "error") {
    check(p.error === lon, `'${text}' is refused`, p, lon);
    continue;
  }
  check(p.error === undefined && Math.abs(p.lat - Number(lat)) < 1e-9 &&
    Math.abs(p.lon - Number(lon)) < 1e-9, `'${text}' reads`, p, [Number(lat), Number(lon)]);
  if (p.error === undefined) check(geo.describePoint(p) === said, `'${text}' said back`,
    geo.describePoint(p), said);
}

for (const [extent, usable, query, covers, why] of rows("covering_cases.tsv")) {
  ++cases;
  // A record without a usable extent is kind 0 in the page's rows, and covers nothing.
  if (usable !== "yes") continue;
  const [w, s, e, n] = extent.split(",").map(Number);
  let got;
  if (query.startsWith("at ")) {
    const [lat, lon] = query.slice(3).split(" ").map(Number);
    got = geo.mapCovers(w, s, e, n, lat, lon);
  } else {
    const box = query.slice(4).split(",").map(Number);
    got = geo.boxesMeet([w, s, e, n], box);
    check(geo.boxesMeet(box, [w, s, e, n]) === got, `${extent} ${query} the other way round`,
      !got, got);
  }
  check(got === (covers === "yes"), `${extent} ${query}: ${why}`, got, covers === "yes");
}

// Folding, and the gazetteer's search, as the programs' tests have them.
for (const [text, folded] of [["Zürich", "zurich"], ["São Paulo", "sao paulo"],
  ["Zu\u0308rich", "zurich"], ["Łódź", "lodz"], ["Straße", "strasse"], ["İstanbul", "istanbul"],
  ["Hà Nội", "ha noi"], ["Côte d’Ivoire", "cote d'ivoire"], ["東京", "東京"]]) {
  check(geo.foldForSearch(text) === folded, `fold ${text}`, geo.foldForSearch(text), folded);
}
const place = (name, ascii, country, population) => ({ name, ascii, country, population });
const places = [place("Paris", "Paris", "FR", 2138551), place("Zürich", "Zurich", "CH", 341730),
  place("Paris", "Paris", "US", 24782), place("Parisot", "Parisot", "FR", 2138551),
  place("Paris", "Paris", "CA", 11177), place("São Paulo", "Sao Paulo", "BR", 10021295)];
for (const [query, want] of [["Paris", "Paris FR,Paris US,Paris CA,Parisot FR"],
  ["Paris, FR", "Paris FR,Parisot FR"], ["paris,us", "Paris US"], ["Paris, TX", ""],
  ["zurich", "Zürich CH"], ["sao paulo", "São Paulo BR"], ["pari", "Paris FR,Parisot FR,Paris US,Paris CA"],
  ["   ", ""]]) {
  const got = geo.findPlaces(places, query).map((p) => `${p.name} ${p.country}`).join(",");
  check(got === want, `find ${query}`, got, want);
}

// The programs' fold table is the page's folding, made again.
const work = fs.mkdtempSync(path.join(os.tmpdir(), "places-test-"));
try {
  childProcess.execFileSync(process.execPath, [makeFoldTable, path.join(work, "fold_table.inc")],
    { stdio: ["ignore", "ignore", "inherit"] });
  const made = fs.readFileSync(path.join(work, "fold_table.inc"), "utf8");
  check(made === fs.readFileSync(path.join(atlasDir, "fold_table.inc"), "utf8"),
    "atlas/fold_table.inc is what scripts/make-fold-table makes", "differs", "the same");
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}

if (failures > 0) {
  console.error(`${failures} failures`);
  process.exit(1);
}
console.log(`places_test: ${cases} table cases pass`);
