// The page's downloads against the programs' exports, byte for byte: the pure script modules run
// in node on the rows that ktxidx html writes, and their GeoJSON and CSV texts are held against
// ktxidx geojson and ktxidx dump (without its # lines) for the same index.
// Usage: node exports_test.js KTXIDX SCRIPT_DIR FIXTURE_CSV   (CommonJS, no npm package)
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const vm = require("vm");

const [ktxidx, scriptDir, fixture] = process.argv.slice(2);
// The modules of the page's script that touch no page, in the order the page joins them.
const kPureModules = ["10_fields.js", "15_exports.js"];

// Where the page's downloads and the programs differ today, by record and file. The test
// holds them to differing, so that a change in either is seen; a fix takes its line out.
const kKnownDifferences = [];
const known = (record, file) => kKnownDifferences.some((d) => d.record === record && d.file === file);

let failures = 0;
const check = (ok, what, got, want) => {
  if (ok) return;
  ++failures;
  console.error(`FAIL: ${what}\n  got:  ${JSON.stringify(got)}\n  want: ${JSON.stringify(want)}`);
};
// The line of a record as the program writes it, or, where they are known to differ, not so.
const same = (record, file, what, got, want) => {
  if (!known(record, file)) check(got === want, what, got, want);
  else check(got !== want, `${what} differs as kKnownDifferences says`, got, `not ${want}`);
};
const run = (...args) => childProcess.execFileSync(ktxidx, args,
  { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });

// The modules as the page runs them: strict, one realm, each seeing the names before it.
const context = vm.createContext({});
for (const name of kPureModules) {
  const file = path.join(scriptDir, name);
  vm.runInContext(`"use strict";${fs.readFileSync(file, "utf8")}`, context, { filename: file });
}
const exportText = vm.runInContext("pageExports", context);
const fields = vm.runInContext("fields", context);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "ktx-exports-"));
try {
  const index = path.join(work, "MAPS.BIN");
  run("build", fixture, index);
  // A table of the pages to hold: the rows in the index's order and in title order.
  for (const sort of ["size", "title"]) {
    const page = path.join(work, `${sort}.html`);
    childProcess.execFileSync(ktxidx, ["html", index, "--sort", sort, "-o", page],
      { stdio: ["ignore", "ignore", "pipe"] });
    const html = fs.readFileSync(page, "utf8");
    const json = /<script type="application\/json" id="data">([\s\S]*?)<\/script>/.exec(html);
    check(json !== null, `${sort}: the page holds its data`, null, "<script id=data>");
    if (json === null) continue;
    const data = JSON.parse(json[1]);
    const maps = fields.rows(data.maps);
    const order = Array.from({ length: maps.count }, (_, i) => i);
    const rows = order.map((i) => maps.row(i));

    // The GeoJSON: every Feature as ktxidx geojson writes it, in the page's order of rows.
    const exported = run("geojson", index);
    check(exportText.unknownProperties(data.properties).length === 0,
      `${sort}: the script knows every property`, data.properties, "all known");
    const byId = new Map(exported.split("\n").slice(1, -2)
      .map((line) => [JSON.parse(line.replace(/,$/, "")).id, line.replace(/,$/, "")]));
    const text = exportText.geojson(maps, order, data.properties);
    const features = text.split("\n").slice(1, -2).map((line) => line.replace(/,$/, ""));
    const wanted = rows.map((m) => m[0]).filter((record) => byId.has(record));
    check(features.length === wanted.length, `${sort}: a Feature per usable map`,
      features.length, wanted.length);
    features.forEach((line, k) => same(wanted[k], "geojson",
      `${sort}: the Feature of record ${wanted[k]}`, line, byId.get(wanted[k])));
    // The file around the Features, and in the index's order the whole file but known lines.
    const frame = (t) => [t.split("\n")[0], t.split("\n").slice(-2).join("\n")];
    check(frame(text).join() === frame(exported).join(), `${sort}: the GeoJSON's frame`,
      frame(text), frame(exported));
    const withoutKnown = (t) => t.split("\n").filter((line) => !/^\{"type":"Feature"/.test(line) ||
      !known(JSON.parse(line.replace(/,$/, "")).id, "geojson")).join("\n");
    if (sort === "size") {
      check(withoutKnown(text) === withoutKnown(exported), "size: the whole GeoJSON file",
        withoutKnown(text), withoutKnown(exported));
    }

    // The CSV: the dump's header and rows, a line a row in the page's order.
    const dump = run("dump", index).split("\n").filter((l) => l !== "" && !l.startsWith("#"));
    const dumped = new Map(dump.slice(1).map((line, k) => [k + 1, line]));
    const csv = exportText.csv(maps, order);
    const lines = csv.split("\n");
    check(lines.length === rows.length + 2 && lines[rows.length + 1] === "",
      `${sort}: a CSV line a row, each ended`, lines.length, rows.length + 2);
    check(lines[0] === dump[0], `${sort}: the CSV's header`, lines[0], dump[0]);
    rows.forEach((m, k) => same(m[0], "csv", `${sort}: the CSV line of record ${m[0]}`,
      lines[k + 1], dumped.get(m[0])));
  }
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
if (failures) {
  console.error(`${failures} failed`);
  process.exit(1);
}
console.log("the page's downloads are the exports");
