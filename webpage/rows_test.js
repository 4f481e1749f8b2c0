// The page's columns unpacked, in node: each form that the page's writer chooses
// (webpage/page_rows.h) read back into its typed array, texts and cells, from small packed columns
// worked out by hand. Usage: node rows_test.js SCRIPT_DIR   (CommonJS, no npm package)
"use strict";
const fs = require("fs");
const path = require("path");
const vm = require("vm");

const file = path.join(process.argv[2], "10_fields.js");
const context = vm.createContext({});
vm.runInContext(`"use strict";${fs.readFileSync(file, "utf8")}`, context, { filename: file });
const f = vm.runInContext("fields", context);

let failures = 0;
const check = (ok, what, got, want) => {
  if (ok) return;
  ++failures;
  console.error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
};
const same = (what, got, want) =>
  check(JSON.stringify(got) === JSON.stringify(want), what, got, want);

// A page's maps of three rows, each column but the one tried the same plain one.
const plain = { from: 0, step: 0 };
const packed = (column, value) => {
  const maps = { count: 3, dumpRes: {}, dumpTitle: {} };
  for (const key of [
    "record", "rank", "number", "km", "projCode", "numberOrder", "titleOrder", "kind"]) {
    maps[key] = plain;
  }
  for (const key of ["res", "title", "proj"]) maps[key] = ["", "", ""];
  for (const key of ["centreLat", "centreLon", "north", "south", "west", "east"]) {
    maps[key] = ["0", "0", "0"];
  }
  maps[column] = value;
  return maps;
};

// Whole numbers: the form, the values, and the typed array that holds them.
const kInts = [
  [{ from: 1, step: 1 }, [1, 2, 3], "Uint8Array"],
  [{ from: 7, step: 0 }, [7, 7, 7], "Uint8Array"],
  [{ from: 4000000000, step: -1 }, [4000000000, 3999999999, 3999999998], "Float64Array"],
  [{ v: "DBC" }, [3, 1, 2], "Uint8Array"],
  [{ v: "ehgAA" }, [30, 1024, 0], "Uint16Array"],                // 1024 is 1, 0, 0 by five bits
  [{ dv: "zxACE" }, [10000, 10001, 10003], "Uint16Array"],       // 20000 is 19, 17, 0
  [{ dv: "JUT" }, [-5, 5, -5], "Int32Array"],
  [{ dv: "kggAAC" }, [65536, 65536, 65537], "Int32Array"],       // 131072 is 4, 0, 0, 0
  [{ rv: "KCOB" }, [5, 5, 7], "Uint8Array"],                     // 5 twice, 7 once
  [{ rdv: "CBABCB" }, [1, 1, 2], "Uint8Array"],                  // +1, 0, +1: runs of one
  [{ rdv: "CCAB" }, [1, 2, 2], "Uint8Array"],                    // +1 twice, then 0
  [{ rdv: "FBABFB" }, [-3, -3, -6], "Int32Array"],               // -3, 0, -3
];
for (const [column, values, kind] of kInts) {
  const maps = f.rows(packed("number", column));
  const got = maps.column(f.kNumber);
  same(`${JSON.stringify(column)}: values`, Array.from(got), values);
  same(`${JSON.stringify(column)}: array`, got.constructor.name, kind);
  same(`${JSON.stringify(column)}: cells`, [0, 1, 2].map((i) => maps.cell(i, f.kNumber)), values);
}

// Texts: each once with an index, cut at a mark, or each given; and the texts each once.
const kTexts = [
  [{ values: ["L", "M"], index: { v: "BAB" } }, ["M", "L", "M"], ["L", "M"]],
  [{ split: "|", text: "Paris 48N2E||Zürich" }, ["Paris 48N2E", "", "Zürich"],
    ["", "Paris 48N2E", "Zürich"]],
  [["x", "y", "x"], ["x", "y", "x"], ["x", "y"]],
];
for (const [column, texts, distinct] of kTexts) {
  const maps = f.rows(packed("title", column));
  same(`${JSON.stringify(column)}: texts`, [0, 1, 2].map((i) => maps.cell(i, f.kTitle)), texts);
  same(`${JSON.stringify(column)}: text()`, [0, 1, 2].map(maps.text(f.kTitle)), texts);
  same(`${JSON.stringify(column)}: each once`, maps.distinct(f.kTitle).slice().sort(), distinct);
}

// Numbers: multiples of a step give the exports' texts back and the values those texts read as;
// cells given stay as they are, with the report's text where it is not the shortest.
const kNumbers = [
  [{ decimals: 2, unit: 25, k: { dv: "CJ5I" } }, ["0.25", "-1", "100"]],       // k 1, -4, 400
  [{ decimals: 2, unit: 1, k: { rv: "pxKD" } }, ["48.85", "48.85", "48.85"]],  // k 4885 thrice
  [{ decimals: 3, unit: 1, k: { from: -1, step: 1 } }, ["-0.001", "0", "0.001"]],
  [{ decimals: 2, unit: 25, k: { rdv: "CCAB" } }, ["0.25", "0.5", "0.5"]],        // k 1, 2, 2
  [{ decimals: 1, unit: 5, k: { v: "DBC" } }, ["1.5", "0.5", "1"]],
  [["1.5", ["12345.5", "12345.50"], "-inf"], ["1.5", ["12345.5", "12345.50"], "-inf"]],
];
for (const [column, cells] of kNumbers) {
  const maps = f.rows(packed("north", column));
  same(`${JSON.stringify(column)}: cells`, [0, 1, 2].map((i) => maps.cell(i, f.kNorth)), cells);
  same(`${JSON.stringify(column)}: values`, Array.from(maps.column(f.kNorth)),
    cells.map(f.numberValue));
}

// A whole row as the exports read it: every field in its place, the dump's texts where the page
// gives them apart.
const row = packed("record", { from: 1, step: 1 });
Object.assign(row, {
  rank: { v: "DBC" }, title: { split: "|", text: "A|B|C" },
  res: { values: ["H", " "], index: { v: "AAB" } }, proj: ["Polar", "Polar", "Lambert"],
  centreLat: { decimals: 2, unit: 25, k: { from: 1, step: 1 } },
  dumpRes: { 2: "\u0000" }, dumpTitle: { 0: "A\u0000" }, kind: { rv: "ABCC" },
});
const maps = f.rows(row);
same("a row", maps.row(0),
  [1, 3, 0, 0, 0, "H", "A", "Polar", "0.25", "0", "0", "0", "0", "0", 0, 0, 0, "H", "A\u0000"]);
same("a row's dump fields", [maps.row(2)[f.kDumpRes], maps.row(2)[f.kDumpTitle]], ["\u0000", "C"]);
same("kinds", Array.from(maps.column(f.kKind)), [0, 1, 1]);

if (failures) {
  console.error(`${failures} failed`);
  process.exit(1);
}
console.log("the page's columns unpack to their values and texts");
