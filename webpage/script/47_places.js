// The gazetteer's places that the page carries, largest first, found by name as the programs
// find them (folded for case and accents, "Paris, FR" narrowed by country); and the point a text
// reads as, through the one parser.
const makePlaces = (packed, text) => {
  const kFields = 5;  // name, ASCII name ("" when it folds as the name), country, lat, lon (1e-4 degree)
  const list = [];
  for (let k = 0; k + kFields <= packed.length; k += kFields) {
    const [name, ascii, country, lat, lon] = packed.slice(k, k + kFields);
    // The page keeps no populations: their order stands for them.
    list.push({ name, ascii: ascii || name, country, population: packed.length - k,
      lat: lat / 10000, lon: lon / 10000 });
  }
  const find = (query, most) => text.findPlaces(list, query).slice(0, most);
  // The point the text reads as, or null.
  const pointOf = (typed) => {
    const p = text.parsePlaceText(typed);
    return p.error === undefined ? p : null;
  };
  // A point as the parser says it back: at the decimals typed, or at hundredths of a degree.
  const sayPoint = (p) => text.describePoint({ latDecimals: 2, lonDecimals: 2, ...p });
  return { list, find, pointOf, sayPoint, fold: text.foldForSearch };
};
