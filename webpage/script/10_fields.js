// The page's rows as the page writes them, and the texts of their cells; pure, so that node
// runs it beside the exports.
const fields = (() => {
  // A row of the data: record, title rank, map number, N-S km, projection code, resolution, title,
  // projection name, centre latitude and longitude, the four extent values, and its kind.
  const kRecord = 0, kRank = 1, kNumber = 2, kKm = 3, kProjCode = 4, kRes = 5, kTitle = 6;
  const kProj = 7, kCentreLat = 8, kCentreLon = 9, kNorth = 10, kSouth = 11, kWest = 12;
  const kEast = 13, kKind = 14;
  const kBox = 1, kWorld = 2;  // the kinds; 0 has no usable extent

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
    kSouth, kWest, kEast, kKind, kBox, kWorld,
    numberText, numberValue, twoDecimals, shownText, degrees, split,
  };
})();

