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

  return { kFoldedRanges, foldChar, foldForSearch };
})();
