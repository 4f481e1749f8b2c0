// Places as people type them and the one covering rule: coordinates read from text and said
// back, names folded for the search and matched in the gazetteer, a map's box against a point
// or a box. Pure, so that node runs it against the same tables as the programs.
const geo = (() => {
  // Letters that have no decomposition into a base letter and marks, spelled as search finds them.
  const kSpelled = {
    "ß": "ss", "ẞ": "ss", "æ": "ae", "œ": "oe", "ø": "o", "ł": "l", "đ": "d", "ð": "d", "þ": "th",
    "ħ": "h", "ı": "i", "ə": "e", "ŧ": "t", "ŋ": "n", "\u2018": "'", "\u2019": "'", "\u201c": "\"",
    "\u201d": "\"",
  };
  // The letters folded one by one; the programs hold the same in a table made from these ranges.
  const kFoldedRanges = [[0xc0, 0x24f], [0x300, 0x36f], [0x370, 0x3ff], [0x400, 0x4ff],
    [0x1e00, 0x1eff], [0x2018, 0x201d]];
  const inFoldedRange = (cp) => kFoldedRanges.some(([a, b]) => cp >= a && cp <= b);
  const foldChar = (c) => {
    const cp = c.codePointAt(0);
    if (cp < 0x80) return c.toLowerCase();
    if (!inFoldedRange(cp)) return c;
    const bare = c.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
    return [...bare].map((b) => kSpelled[b] ?? b).join("");
  };
  const folded = new Map();
  // Lower case without accents, for titles and places alike: "Zürich" and "zurich" meet.
  const foldForSearch = (text) => {
    if (!/[^\x00-\x7f]/.test(text)) return text.toLowerCase();  // most titles and queries
    let out = "";
    for (const c of text) {
      if (c < "\x80") {
        out += c.toLowerCase();
        continue;
      }
      let f = folded.get(c);
      if (f === undefined) folded.set(c, (f = foldChar(c)));
      out += f;
    }
    return out;
  };

  // The places a query names, folded both ways: whole names first, then those that start with
  // it, each largest first; "Paris, FR" keeps one country's. A place is { name, ascii, country,
  // population, lat, lon }.
  const splitPlaceQuery = (query) => {
    const q = query.trim();
    const comma = q.lastIndexOf(",");
    if (comma >= 0) {
      const country = q.slice(comma + 1).trim();
      if (/^[A-Za-z]{2}$/.test(country)) return { name: q.slice(0, comma).trim(), country: country.toUpperCase() };
    }
    return { name: q, country: "" };
  };
  const findPlaces = (places, query) => {
    const q = splitPlaceQuery(query);
    const name = foldForSearch(q.name);
    if (name === "") return [];
    const whole = [], start = [];
    for (const p of places) {
      if (q.country !== "" && p.country !== q.country) continue;
      const a = foldForSearch(p.name), b = p.ascii === p.name ? a : foldForSearch(p.ascii);
      if (a === name || b === name) whole.push(p);
      else if (a.startsWith(name) || b.startsWith(name)) start.push(p);
    }
    const larger = (x, y) => y.population - x.population;
    return [...whole.sort(larger), ...start.sort(larger)];
  };

  // Latitude and longitude as people type them: decimal degrees or degrees, minutes and seconds,
  // with or without N, S, E and W, latitude first unless the letters say otherwise. Gives
  // { lat, lon, latDecimals, lonDecimals }, or { error } with one sentence for the user.
  const kForms = "give latitude and longitude, as 48.85, 2.35 or 48°51′N 2°21′E";
  const kMarks = { "°": "d", "º": "d", "˚": "d", "'": "m", "′": "m", "’": "m", "\"": "s",
    "″": "s", "”": "s" };
  class Refused extends Error {}
  const refuse = (why) => { throw new Refused(why); };
  const tokensOf = (text) => {
    const out = [];
    const isDigit = (c) => c >= "0" && c <= "9";
    let i = 0;
    while (i < text.length) {
      const c = text[i];
      if (c === " " || c === "\t" || c === ";") {
        ++i;
      } else if (c === ",") {
        out.push({ kind: "comma" });
        ++i;
      } else if (isDigit(c) || c === "." || c === "-" || c === "+") {
        let n = i + 1;
        while (n < text.length && (isDigit(text[n]) || text[n] === ".")) ++n;
        out.push({ kind: "number", text: text.slice(i, n), mark: "" });
        i = n;
      } else if ("NSEWnsew".includes(c)) {
        out.push({ kind: "letter", letter: c.toUpperCase() });
        ++i;
      } else {
        let mark = kMarks[c] ?? "", n = 1;
        if (mark === "m" && text.startsWith("''", i)) mark = "s", n = 2;  // two apostrophes
        if (mark === "") refuse(`not a place: ${kForms}`);
        const last = out[out.length - 1];
        if (!last || last.kind !== "number" || last.mark !== "") {
          refuse("a °, ′ or ″ mark without its number before it");
        }
        last.mark = mark;
        i += n;
      }
    }
    return out;
  };
  const coordinatesOf = (tokens) => {
    const out = [];
    let open = false;
    const start = () => {
      out.push({ parts: [], letter: "", hasMark: false });
      open = true;
    };
    for (const t of tokens) {
      const last = out[out.length - 1];
      if (t.kind === "comma") {
        if (!last || (open && last.parts.length === 0)) refuse(`not a place: ${kForms}`);
        open = false;
      } else if (t.kind === "letter") {
        if (open && last.parts.length > 0 && last.letter === "") {
          last.letter = t.letter;  // after its numbers: it ends them
          open = false;
        } else {
          start();  // before its numbers
          out[out.length - 1].letter = t.letter;
        }
      } else {
        // A degrees mark after a number starts the next coordinate.
        if (!open || (t.mark === "d" && last.parts.length > 0)) start();
        const c = out[out.length - 1];
        c.parts.push(t);
        if (t.mark !== "") c.hasMark = true;
      }
    }
    return out;
  };
  const decimalsOf = (number) => (number.includes(".") ? number.length - number.indexOf(".") - 1 : 0);
  const valueOf = (c, axis) => {
    if (c.parts.length === 0) refuse(`no number after ${c.letter}`);
    if (c.parts.length > 3) refuse(`more than degrees, minutes and seconds in the ${axis}`);
    const v = [0, 0, 0];
    let expected = "d", negative = false;
    c.parts.forEach((t, i) => {
      const m = t.mark === "" ? expected : t.mark;
      if (m !== expected) refuse(`degrees, minutes and seconds out of order in the ${axis}`);
      expected = m === "d" ? "m" : "s";
      let digits = t.text;
      if (digits[0] === "-" || digits[0] === "+") {
        if (i > 0) refuse(`a sign inside the ${axis}`);
        negative = digits[0] === "-";
        digits = digits.slice(1);
      }
      if (!/^[0-9]+(\.[0-9]+)?$/.test(digits)) refuse(`not a number: ${t.text}`);
      if (i + 1 < c.parts.length && digits.includes(".")) {
        refuse(`only the last number of the ${axis} may have decimals`);
      }
      const x = Number(digits);
      const slot = m === "d" ? 0 : m === "m" ? 1 : 2;
      if (slot > 0 && x >= 60) refuse("minutes and seconds must be below 60");
      v[slot] = x;
    });
    if (negative && c.letter !== "") refuse("a minus sign and N, S, E or W together");
    let degrees = v[0] + v[1] / 60 + v[2] / 3600;
    if (negative || c.letter === "S" || c.letter === "W") degrees = -degrees;
    const extra = [0, 0, 2, 4][c.parts.length];
    return { degrees, decimals: decimalsOf(c.parts[c.parts.length - 1].text) + extra };
  };
  const isLatLetter = (l) => l === "N" || l === "S";
  const readPlaceText = (text) => {
    const tokens = tokensOf(text);
    if (tokens.length === 0) refuse(`no place given: ${kForms}`);
    const cs = coordinatesOf(tokens);
    // Two bare numbers are latitude and longitude, not degrees and minutes.
    if (cs.length === 1 && cs[0].parts.length === 2 && !cs[0].hasMark && cs[0].letter === "") {
      cs.push({ parts: [cs[0].parts.pop()], letter: "", hasMark: false });
    }
    if (cs.length === 1) {
      if (cs[0].letter === "" && !cs[0].hasMark && cs[0].parts.length > 2) {
        refuse("put a comma between latitude and longitude, or N, S, E or W after each");
      }
      refuse(`only one coordinate: ${kForms}`);
    }
    if (cs.length > 2) refuse(`more than a latitude and a longitude: ${kForms}`);
    const a = cs[0].letter, b = cs[1].letter;
    if (a && b && isLatLetter(a) === isLatLetter(b)) {
      refuse(isLatLetter(a) ? "two latitudes (N or S) and no longitude (E or W)"
        : "two longitudes (E or W) and no latitude (N or S)");
    }
    const latAt = (a && !isLatLetter(a)) || (b && isLatLetter(b)) ? 1 : 0;
    const lat = valueOf(cs[latAt], "latitude"), lon = valueOf(cs[1 - latAt], "longitude");
    if (!(Math.abs(lat.degrees) <= 90)) {
      refuse(`latitude ${decimalText(lat.degrees, lat.decimals)} is outside -90 to 90`);
    }
    if (!(Math.abs(lon.degrees) <= 180)) {
      refuse(`longitude ${decimalText(lon.degrees, lon.decimals)} is outside -180 to 180`);
    }
    return { lat: lat.degrees + 0, lon: lon.degrees + 0, latDecimals: lat.decimals,
      lonDecimals: lon.decimals };
  };
  const parsePlaceText = (text) => {
    try {
      return readPlaceText(text);
    } catch (e) {
      if (e instanceof Refused) return { error: e.message };
      throw e;
    }
  };
  // A value at some decimals, trailing zeros dropped; halves away from zero on the exact value.
  const decimalText = (v, decimals) => {
    let t = Math.abs(v).toFixed(Math.min(Math.max(decimals, 0), 60));
    if (t.includes(".")) t = t.replace(/0+$/, "").replace(/\.$/, "");
    return v < 0 && t !== "0" ? `-${t}` : t;
  };
  // "48.85°N 2.35°E"; 0 is "0°".
  const describePoint = (p) => {
    const one = (v, decimals, pos, neg) => {
      const t = decimalText(v, decimals);
      return t === "0" ? "0\u00b0" : t[0] === "-" ? `${t.slice(1)}\u00b0${neg}` : `${t}\u00b0${pos}`;
    };
    return `${one(p.lat, p.latDecimals, "N", "S")} ${one(p.lon, p.lonDecimals, "E", "W")}`;
  };

  // The one covering rule, for a usable box (west above east crosses 180): edges covered,
  // 180 and -180 one meridian, a pole one point at every longitude.
  const spansOf = (w, e) => (w <= e ? [[w, e]] : [[w, 180], [-180, e]]);
  const spanHolds = ([w, e], lon) => (lon >= w && lon <= e) || (lon === 180 && w === -180) ||
    (lon === -180 && e === 180);
  const spansMeet = ([aw, ae], [bw, be]) => (aw <= be && bw <= ae) || (ae === 180 && bw === -180) ||
    (be === 180 && aw === -180);
  const mapCovers = (w, s, e, n, lat, lon) => {
    if (lat < s || lat > n) return false;
    if (Math.abs(lat) === 90) return true;
    return spansOf(w, e).some((span) => spanHolds(span, lon));
  };
  // Two boxes, each [west, south, east, north], that share a point.
  const boxesMeet = ([aw, as, ae, an], [bw, bs, be, bn]) => {
    if (as > bn || bs > an) return false;
    if ((an === 90 && bn === 90) || (as === -90 && bs === -90)) return true;
    return spansOf(aw, ae).some((a) => spansOf(bw, be).some((b) => spansMeet(a, b)));
  };

  return {
    kFoldedRanges, foldChar, foldForSearch, splitPlaceQuery, findPlaces, parsePlaceText,
    decimalText, describePoint, mapCovers, boxesMeet,
  };
})();
