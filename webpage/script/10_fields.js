// The page's rows as the page writes them, and the texts of their cells; pure, so that node
// runs it beside the exports.
const fields = (() => {
  // A row of the data: record, title rank, map number, N-S km, projection code, resolution, title,
  // projection name, centre latitude and longitude, the four extent values, its kind, the stored
  // number and title order columns, and the dump's resolution and title fields.
  const kRecord = 0, kRank = 1, kNumber = 2, kKm = 3, kProjCode = 4, kRes = 5, kTitle = 6;
  const kProj = 7, kCentreLat = 8, kCentreLon = 9, kNorth = 10, kSouth = 11, kWest = 12;
  const kEast = 13, kKind = 14, kNumberOrder = 15, kTitleOrder = 16, kDumpRes = 17;
  const kDumpTitle = 18;
  const kBox = 1, kWorld = 2;  // the kinds; 0 has no usable extent

  // The page's columns (webpage/page_rows.h) back into a row a map, which the dump's fields end
  // (the shown texts where they are the same).
  // Whole numbers five bits a character: the first 32 digits end a number.
  const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const digitOf = new Map([...kDigits].map((c, k) => [c, k]));
  const varints = (text) => {
    const out = [];
    let v = 0;
    for (const c of text) {
      const d = digitOf.get(c);
      if (d >= 32) {
        v = v * 32 + d - 32;
      } else {
        out.push(v * 32 + d);
        v = 0;
      }
    }
    return out;
  };
  const unzig = (z) => (z % 2 ? -(z + 1) / 2 : z / 2);
  const expand = (pairs) => {
    const out = [];
    for (let k = 0; k < pairs.length; k += 2) for (let r = 0; r < pairs[k + 1]; ++r) out.push(pairs[k]);
    return out;
  };
  const sums = (deltas) => {
    let sum = 0;
    return deltas.map((z) => (sum += unzig(z)));
  };
  const ints = (col, n) => {
    if ("from" in col) return Array.from({ length: n }, (_, i) => col.from + col.step * i);
    if ("v" in col) return varints(col.v);
    if ("dv" in col) return sums(varints(col.dv));
    if ("rv" in col) return expand(varints(col.rv)).map(unzig);
    return sums(expand(varints(col.rdv)));
  };
  const texts = (col, n) => (Array.isArray(col) ? col : "split" in col ? col.text.split(col.split)
    : ints(col.index, n).map((k) => col.values[k]));
  // The text of u / 10^decimals, which the page's writer checked is the shortest text.
  const decimalText = (u, decimals) => {
    const digits = String(Math.abs(u)).padStart(decimals + 1, "0");
    const whole = digits.slice(0, digits.length - decimals);
    const fraction = digits.slice(whole.length).replace(/0+$/, "");
    return (u < 0 ? "-" : "") + whole + (fraction ? `.${fraction}` : "");
  };
  // Each step's text made once: sheets share few edges, and a string a cell filled the heap.
  const numbers = (col, n) => {
    if (Array.isArray(col)) return col;
    const texts = new Map();
    return ints(col.k, n).map((k) => {
      let t = texts.get(k);
      if (t === undefined) texts.set(k, (t = decimalText(k * col.unit, col.decimals)));
      return t;
    });
  };
  const rows = (packed) => {
    const n = packed.count;
    const columns = [ints(packed.record, n), ints(packed.rank, n), ints(packed.number, n),
      ints(packed.km, n), ints(packed.projCode, n), texts(packed.res, n), texts(packed.title, n),
      texts(packed.proj, n), numbers(packed.centreLat, n), numbers(packed.centreLon, n),
      numbers(packed.north, n), numbers(packed.south, n), numbers(packed.west, n),
      numbers(packed.east, n), ints(packed.kind, n), ints(packed.numberOrder, n),
      ints(packed.titleOrder, n)];
    return Array.from({ length: n }, (_, i) => {
      const m = columns.map((c) => c[i]);
      m.push(packed.dumpRes[i] ?? m[kRes], packed.dumpTitle[i] ?? m[kTitle]);
      return m;
    });
  };

  // A number cell is its shortest text, or that text and the report's own where the report
  // writes it otherwise; numbers are kept both as text (for the downloads) and as values.
  const numberText = (cell) => (typeof cell === "string" ? cell : cell[0]);
  const numberValue = (cell) => {
    const t = numberText(cell);
    return t === "inf" ? Infinity : t === "-inf" ? -Infinity : Number(t);
  };
  // The report's "####.##" without its padding: halves away from zero on the exact single.
  const twoDecimals = (cell) => {
    if (typeof cell !== "string") return cell[1];
    const v = Math.fround(Number(cell));
    const hundredths = Math.round(Math.abs(v) * 100);  // exact: 24 bits times 100
    const cents = String(hundredths % 100).padStart(2, "0");
    return `${v < 0 ? "-" : ""}${Math.floor(hundredths / 100)}.${cents}`;
  };
  // Characters that markup cannot hold show as the static table shows them.
  const shownText = (text) => text.replace(/[\x00-\x08\x0B\x0C\x0E-\x1F]/g, "\uFFFD");
  // A latitude or longitude as the map's edges and the spot name it.
  const degrees = (v, pos, neg) => {
    const text = String(Math.round(Math.abs(v) * 100) / 100);
    return v === 0 ? "0\u00b0" : `${text}\u00b0${v > 0 ? pos : neg}`;
  };
  // The parts of a box in degrees, split at the antimeridian as the exports split it.
  const split = (w, e) => (w < e ? [[w, e]] : w === 180 ? [[-180, e]] : e === -180 ? [[w, 180]]
    : [[w, 180], [-180, e]]);

  return {
    kRecord, kRank, kNumber, kKm, kProjCode, kRes, kTitle, kProj, kCentreLat, kCentreLon, kNorth,
    kSouth, kWest, kEast, kKind, kNumberOrder, kTitleOrder, kDumpRes, kDumpTitle, kBox, kWorld,
    rows, numberText, numberValue, twoDecimals, shownText, degrees, split,
  };
})();

