// The rows and their order: each map's values and parts, the sort by a column of the list
// report, and the filters of the bar, the spot and the view, which set state.order,
// state.pass and state.shown.
const makeRows = (data, state, f, places) => {
  const maps = f.rows(data.maps);
  const total = maps.count;
  // The columns that the map and the filters read at once; the others when first asked.
  const [northOf, southOf, westOf, eastOf, kindOf, recordOf] = [f.kNorth, f.kSouth, f.kWest,
    f.kEast, f.kKind, f.kRecord].map(maps.column);
  const north = (i) => northOf[i], south = (i) => southOf[i];
  const west = (i) => westOf[i], east = (i) => eastOf[i];
  const kind = (i) => kindOf[i], number = (i) => maps.column(f.kNumber)[i];
  const [res, proj, title] = [f.kRes, f.kProj, f.kTitle].map(maps.text);
  // Each box's parts, made once for each pair of edges, which sheets share: an array or two a
  // map filled the heap. Found for every map at once, in one loop: the map sorts them all first.
  const partsAt = new Int32Array(total), partsMade = [], byWest = new Map();
  for (let i = 0; i < total; ++i) {
    const w = westOf[i], e = eastOf[i];
    let easts = byWest.get(w);  // each east, then its parts' place
    if (easts === undefined) byWest.set(w, (easts = []));
    let k = 0;
    while (k < easts.length && easts[k] !== e) k += 2;
    if (k === easts.length) easts.push(e, partsMade.push(f.split(w, e)) - 1);
    partsAt[i] = easts[k + 1];
  }
  const parts = (i) => partsMade[partsAt[i]];
  // The middle of a box's wider part, where the arrow keys measure from.
  const centre = (i) => {
    const [w, e] = parts(i).reduce((a, b) => (b[1] - b[0] > a[1] - a[0] ? b : a));
    return [(w + e) / 2, (north(i) + south(i)) / 2];
  };
  const colourOf = (res) => data.colours[res] || data.colours[""];

  // The columns of the list report: field, header, kind of sort key.
  const columns = [
    [f.kNumber, "Map No", "n"], [f.kKm, "N-S km", "n"], [f.kRes, "R", "t"],
    [f.kTitle, "Map Title", "r"], [f.kProj, "Projection", "t"], [f.kCentreLat, "Cen-NS", "v"],
    [f.kCentreLon, "Cen-EW", "v"], [f.kNorth, "Max-Lat", "v"], [f.kSouth, "Min-Lat", "v"],
    [f.kWest, "Min-Lon", "v"], [f.kEast, "Max-Lon", "v"],
  ];
  const cellText = (i, col) => {
    const [field, , sortKind] = columns[col];
    if (sortKind === "v") return f.twoDecimals(maps.cell(i, field));
    if (sortKind === "n") return String(maps.cell(i, field));
    return f.shownText(maps.cell(i, field));
  };

  // Does map i cover the point? The programs' rule (12_places.js); no usable extent, never.
  const covers = (i, lon, lat) => kindOf[i] !== 0 &&
    geo.mapCovers(west(i), south(i), east(i), north(i), lat, lon);
  // A map's area on the sphere (of radius 1), as ktxidx covering orders them: its width in
  // radians times the difference of the sines of its edges' latitudes.
  const rad = Math.PI / 180;
  const sphereArea = (i) => {
    if (kindOf[i] === 0) return Infinity;
    const width = west(i) <= east(i) ? east(i) - west(i) : east(i) - west(i) + 360;
    return width * rad * (Math.sin(north(i) * rad) - Math.sin(south(i) * rad));
  };
  // Smaller maps first, then by map number: the sheet of a place before the map of its country.
  const bySize = (a, b) => sphereArea(a) - sphereArea(b) || number(a) - number(b) || a - b;
  // Does map i show in the view's bounds?
  const inBounds = (i, v) => {
    if (kindOf[i] === f.kWorld) return true;
    if (kindOf[i] !== f.kBox) return false;
    if (north(i) < v.south || south(i) > v.north) return false;
    // A view across 180° has its west beyond its east, as a box across it has.
    if (v.west > v.east) return west(i) > east(i) || east(i) >= v.west || west(i) <= v.east;
    if (west(i) <= east(i)) return east(i) >= v.west && west(i) <= v.east;
    return v.west <= east(i) || v.east >= west(i);
  };

  // The sort: the columns' own typed arrays, or for texts a list made the first time.
  const keys = new Map();
  const keysOf = (col) => {
    if (!keys.has(col)) {
      const [field, , sortKind] = columns[col];
      keys.set(col, sortKind === "r" ? maps.column(f.kRank) : sortKind === "t"
        ? Array.from({ length: total }, (_, i) => maps.cell(i, field)) : maps.column(field));
    }
    return keys.get(col);
  };
  const compare = (a, b) => {
    if (a === b) return 0;
    if (typeof a === "number") {
      // Values that are no number (from a damaged index) go last.
      if (Number.isNaN(a)) return Number.isNaN(b) ? 0 : 1;
      if (Number.isNaN(b)) return -1;
    }
    return a < b ? -1 : 1;
  };
  // The stored order as a list, which its readers filter and sort; sorts in a typed array.
  const stored = [];
  for (let i = 0; i < total; ++i) stored.push(i);
  state.order = stored;
  const sort = () => {
    if (state.sort < 0) {
      state.order = state.descending ? stored.slice().reverse() : stored;
      return;
    }
    const k = keysOf(state.sort);
    // Ties keep the stored order, then the page's own.
    state.order = Int32Array.from(stored).sort((a, b) => compare(k[a], k[b]) ||
      recordOf[a] - recordOf[b] || a - b);
    if (state.descending) state.order.reverse();
  };

  // The filters, the view's bounds given for "Only maps in the map's view".
  // Titles match without case or accents: zurich finds Zürich.
  // Made at the first search, so that a page nobody searches neither waits for them nor holds them.
  let titles = null, numbers = null;
  state.pass = new Uint8Array(total);
  const filter = (bounds) => {
    const typed = state.q.trim();
    // Coordinates are a point to go to, which no title holds.
    const q = typed === "" || places.pointOf(typed) ? "" : places.fold(typed);
    if (q !== "" && titles === null) {
      titles = Array.from({ length: total }, (_, i) => places.fold(title(i)));
      numbers = Array.from(maps.column(f.kNumber), String);
    }
    if (q === "" && state.res === "" && state.proj === "" && state.spot === null && !state.inView) {
      state.pass.fill(1);
      state.shown = state.order.slice();
      return;
    }
    for (let i = 0; i < total; ++i) {
      state.pass[i] = (q === "" || titles[i].includes(q) || numbers[i].startsWith(q)) &&
        (state.res === "" || res(i) === state.res) &&
        (state.proj === "" || proj(i) === state.proj) &&
        (state.spot === null || covers(i, state.spot.lon, state.spot.lat)) &&
        (!state.inView || inBounds(i, bounds)) ? 1 : 0;
    }
    state.shown = state.order.filter((i) => state.pass[i]);
  };

  const record = (i) => recordOf[i];

  return {
    maps, total, stored, record, kind, number, res, proj, title, row: maps.row, columns, cellText,
    north, south, west, east, parts, centre, colourOf, covers, sphereArea, bySize, sort, filter,
  };
};

