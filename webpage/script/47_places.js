// The gazetteer's places that the page carries, largest first, and the finding of them by
// name: folded for case and accents, "Paris, FR" narrowed by country; and the point a text reads
// as, through the one parser.
const makePlaces = (packed, text) => {
  const kFields = 5;  // name, ASCII name ("" when it is the name), country, lat, lon (1e-4 degree)
  const list = [];
  for (let k = 0; k + kFields <= packed.length; k += kFields) {
    const [name, ascii, country, lat, lon] = packed.slice(k, k + kFields);
    list.push({ name, country, lat: lat / 10000, lon: lon / 10000,
      keys: [...new Set([text.foldForSearch(name), text.foldForSearch(ascii || name)])] });
  }
  // Places whose name or ASCII name starts with the query, whole names before the rest, each
  // kind largest first.
  const find = (query, most) => {
    const comma = query.lastIndexOf(",");
    const country = comma > 0 ? query.slice(comma + 1).trim().toUpperCase() : "";
    const name = text.foldForSearch((/^[A-Za-z]{2}$/.test(country) ? query.slice(0, comma)
      : query).trim());
    if (name === "") return [];
    const whole = [], starting = [];
    for (const p of list) {
      if (country.length === 2 && p.country !== country) continue;
      if (p.keys.includes(name)) whole.push(p);
      else if (p.keys.some((key) => key.startsWith(name))) starting.push(p);
      if (whole.length >= most) break;
    }
    return whole.concat(starting).slice(0, most);
  };
  // The point the text reads as, or null.
  const pointOf = (typed) => {
    try {
      const p = text.parsePlaceText(typed);
      return p && Number.isFinite(p.lat) && Number.isFinite(p.lon) ? p : null;
    } catch {
      return null;  // what is no point may still be a title or a place
    }
  };
  const sayPoint = (lat, lon) => text.describePoint(lat, lon);
  return { list, find, pointOf, sayPoint, fold: text.foldForSearch };
};
