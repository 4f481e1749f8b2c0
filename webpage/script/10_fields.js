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

  // The page's columns (webpage/page_rows.h) unpacked into typed arrays, one a field: an array
  // a map and a string a cell filled the heap. Texts are made when asked, where they are one
  // text cut at a mark; a whole row as the exports read it is made for the row asked.
  // Whole numbers five bits a character: the first 32 digits end a number.
  const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  const digitOf = new Int8Array(128).fill(-1);
  for (let k = 0; k < kDigits.length; ++k) digitOf[kDigits.charCodeAt(k)] = k;
  // The numbers of a text, into a typed array of as many as the text may hold.
  const varints = (text) => {
    const out = new Float64Array(text.length);
    let v = 0, count = 0;
    for (let k = 0; k < text.length; ++k) {
      const d = digitOf[text.charCodeAt(k)];
      if (d >= 32) {
        v = v * 32 + d - 32;
      } else {
        out[count++] = v * 32 + d;
        v = 0;
      }
    }
    return out.subarray(0, count);
  };
  const unzig = (z) => (z % 2 ? -(z + 1) / 2 : z / 2);
  // The column's whole numbers in the narrowest typed array that holds them, or as doubles each
  // times unit / divisor (a number's value). Each form is runs of a value or of a difference,
  // filled where they repeat: the page's script runs once, mostly before its loops are compiled.
  const ints = (col, n, unit = 1, divisor = 1) => {
    const out = new Float64Array(n);
    let i = 0, sum = 0, low = 0, high = 0;
    const run = (x, count, steps) => {
      const end = i + count;
      if (!steps) {
        sum = x;
        x = 0;
      }
      if (x === 0) out.fill((sum * unit) / divisor, i, (i = end));
      while (i < end) out[i++] = ((sum += x) * unit) / divisor;
      // A run's ends are its lowest and highest.
      const first = count > 0 ? sum - x * (count - 1) : 0, last = count > 0 ? sum : 0;
      if (first < low) low = first;
      if (last < low) low = last;
      if (first > high) high = first;
      if (last > high) high = last;
    };
    if ("from" in col) {
      sum = col.from - col.step;
      run(col.step, n, true);
    } else if ("rv" in col || "rdv" in col) {
      const v = varints(col.rv ?? col.rdv);
      for (let k = 0; k < v.length; k += 2) run(unzig(v[k]), v[k + 1], "rdv" in col);
    } else {
      // A value or a difference each, a loop of its own: a call each is slow before it compiles.
      const v = varints(col.v ?? col.dv), steps = "dv" in col;
      for (; i < n; ++i) {
        sum = steps ? sum + unzig(v[i]) : v[i];
        out[i] = (sum * unit) / divisor;
        if (sum < low) low = sum;
        if (sum > high) high = sum;
      }
    }
    if (unit !== 1 || divisor !== 1) return out;
    const Kind = low >= 0 && high < 256 ? Uint8Array : low >= 0 && high < 65536 ? Uint16Array
      : low >= -(2 ** 31) && high < 2 ** 31 ? Int32Array : Float64Array;
    return new Kind(out);
  };
  // A column of texts as the text of row i, and the texts each once where the column has them.
  const texts = (col, n) => {
    if (Array.isArray(col)) return [(i) => col[i], null];
    if ("split" in col) {
      // Where each text starts in the one text, the end's start one past its end.
      const starts = new Int32Array(n + 1);
      for (let i = 1, at = -1; i <= n; ++i) {
        at = i < n ? col.text.indexOf(col.split, at + 1) : col.text.length;
        starts[i] = at + 1;
      }
      return [(i) => col.text.slice(starts[i], starts[i + 1] - 1), null];
    }
    const index = ints(col.index, n);
    return [(i) => col.values[index[i]], col.values];
  };
  // The text of u / 10^decimals, which the page's writer checked is the shortest text.
  const decimalText = (u, decimals) => {
    const digits = String(Math.abs(u)).padStart(decimals + 1, "0");
    const whole = digits.slice(0, digits.length - decimals);
    const fraction = digits.slice(whole.length).replace(/0+$/, "");
    return (u < 0 ? "-" : "") + whole + (fraction ? `.${fraction}` : "");
  };
  // A column of numbers as their values and the cell of row i. Multiples of a step keep only
  // their values, which give the multiple back: u / 10^decimals is the nearest double to the
  // shortest text, and u is far below 2^52.
  const numbers = (col, n) => {
    if (Array.isArray(col)) {
      const value = new Float64Array(n);
      for (let i = 0; i < n; ++i) value[i] = numberValue(col[i]);
      return { value, cell: (i) => col[i] };
    }
    const scale = 10 ** col.decimals, value = ints(col.k, n, col.unit, scale);
    return { value, cell: (i) => decimalText(Math.round(value[i] * scale), col.decimals) };
  };
  // The maps' columns: typed arrays of the whole numbers and the values by field, and any cell as
  // the page wrote it (a number's shortest text, or that text and the report's). Each column is
  // unpacked the first time it is read: the order columns only for the CSV, say.
  const rows = (packed) => {
    const n = packed.count;
    const made = [], columnOf = [], cellOf = [];
    ("record rank number km projCode res title proj centreLat centreLon north south west east " +
      "kind numberOrder titleOrder").split(" ").forEach((key, field) => {
      const kind = field >= kRes && field <= kProj ? texts
        : field >= kCentreLat && field <= kEast ? numbers : ints;
      const unpacked = () => (made[field] ??= kind(packed[key], n));
      // Texts are [the text of row i, the texts each once or null]; numbers {value, cell}.
      columnOf[field] = kind === numbers ? () => unpacked().value : unpacked;
      cellOf[field] = kind === ints ? (i) => unpacked()[i]
        : kind === numbers ? (i) => unpacked().cell(i) : (i) => unpacked()[0](i);
    });
    cellOf[kDumpRes] = (i) => packed.dumpRes[i] ?? cellOf[kRes](i);
    cellOf[kDumpTitle] = (i) => packed.dumpTitle[i] ?? cellOf[kTitle](i);
    // A text column's texts each once, in no order.
    const distinct = (field) => {
      const [at, values] = columnOf[field]();
      return values ?? [...new Set(Array.from({ length: n }, (_, i) => at(i)))];
    };
    return { count: n, column: (field) => columnOf[field](), cell: (i, field) => cellOf[field](i),
      text: (field) => columnOf[field]()[0], distinct, row: (i) => cellOf.map((of) => of(i)) };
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

