// The page's finding of places, in node: the places that ktxidx html writes into a page, unpacked
// and searched by the page's own modules, against a table of what each query must find.
// Usage: node search_test.js KTXIDX SCRIPT_DIR INDEX   (CommonJS, no npm package)
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const [ktxidx, scriptDir, index] = process.argv.slice(2);
const kPureModules = ["12_places.js", "47_places.js"];

const context = vm.createContext({});
for (const name of kPureModules) {
  const file = path.join(scriptDir, name);
  vm.runInContext(`"use strict";${fs.readFileSync(file, "utf8")}`, context, { filename: file });
}
// Every place of the gazetteer, as a page of the whole world carries them.
const page = childProcess.execFileSync(ktxidx, ["html", index, "--places", "100000"],
  { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 26 });
const data = JSON.parse(/<script type="application\/json" id="data">(.*?)<\/script>/s.exec(page)[1]);
context.packed = data.places;
const places = vm.runInContext("makePlaces(packed, geo)", context);

// Query, then the first places found as "name, country" (largest first, whole names first).
const kCases = [
  ["Paris", ["Paris, FR", "Paris, US"]],
  ["paris, us", ["Paris, US"]],
  ["Paris, FR", ["Paris, FR"]],
  ["zurich", ["Zürich, CH"]],
  ["ZÜRICH", ["Zürich, CH"]],
  ["sao paulo", ["São Paulo, BR"]],
  ["São Paulo", ["São Paulo, BR"]],
  ["zur", ["Zürich, CH"]],
  ["Paris, XX", []],
  ["   ", []],
  ["", []],
  ["no such place anywhere", []],
];
let failures = 0;
for (const [query, want] of kCases) {
  const got = places.find(query, 8).map((p) => `${p.name}, ${p.country}`).slice(0, want.length || 8);
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    ++failures;
    console.error(`FAIL: ${JSON.stringify(query)}\n  got:  ${JSON.stringify(got)}\n  want: ${JSON.stringify(want)}`);
  }
}
// Every place keeps its point to the ten-thousandth of a degree the gazetteer gives.
const paris = places.list.find((p) => p.name === "Paris" && p.country === "FR");
if (!paris || paris.lat !== 48.8534 || paris.lon !== 2.3488) {
  ++failures;
  console.error(`FAIL: Paris, FR is at ${paris && [paris.lat, paris.lon]}`);
}
console.log(`${kCases.length + 1} checks of ${places.list.length} places, ${failures} failed`);
process.exit(failures ? 1 : 0);
