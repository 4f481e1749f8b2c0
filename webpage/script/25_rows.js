// The rows and their order: each map's values and parts, the sort by a column of the list
// report, and the filters of the bar, the spot and the view, which set state.order,
// state.pass and state.shown.
const makeRows = (data, state, f, places) => {
  const maps = f.rows(data.maps);
  const total = maps.length;
  const numberCells = [f.kCentreLat, f.kCentreLon, f.kNorth, f.kSouth, f.kWest, f.kEast];
  // The values in one flat array, six a map, rather than an array a map: less heap.
  const value = new Float64Array(total * numberCells.length);
  maps.forEach((m, i) => numberCells.forEach((c, k) => {
    value[i * 6 + k] = f.numberValue(m[c]);
  }));
  const at = (i, field) => value[i * 6 + numberCells.indexOf(field)];
  const north = (i) => value[i * 6 + 2], south = (i) => value[i * 6 + 3];
  const west = (i) => value[i * 6 + 4], east = (i) => value[i * 6 + 5];
  const partsOf = new Array(total).fill(null);
  const parts = (i) => (partsOf[i] ??= f.split(west(i), east(i)));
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
  const cellText = (m, col) => {
    const field = columns[col][0];
    if (columns[col][2] === "v") return f.twoDecimals(m[field]);
    if (columns[col][2] === "n") return String(m[field]);
    return f.shownText(m[field]);
  };

  // Does map i cover the point? The programs' rule (12_places.js); no usable extent, never.
  const covers = (i, lon, lat) => maps[i][f.kKind] !== 0 &&
    geo.mapCovers(west(i), south(i), east(i), north(i), lat, lon);
  // A map's area on the sphere (of radius 1), as ktxidx covering orders them: its width in
  // radians times the difference of the sines of its edges' latitudes.
  const rad = Math.PI / 180;
  const sphereArea = (i) => {
    if (maps[i][f.kKind] === 0) return Infinity;
    const width = west(i) <= east(i) ? east(i) - west(i) : east(i) - west(i) + 360;
    return width * rad * (Math.sin(north(i) * rad) - Math.sin(south(i) * rad));
  };
  // Smaller maps first, then by map number: the sheet of a place before the map of its country.
  const bySize = (a, b) => sphereArea(a) - sphereArea(b) || maps[a][f.kNumber] - maps[b][f.kNumber] || a - b;
  // Does map i show in the view's bounds?
  const inBounds = (i, v) => {
    const m = maps[i];
    if (m[f.kKind] === f.kWorld) return true;
    if (m[f.kKind] !== f.kBox) return false;
    if (north(i) < v.south || south(i) > v.north) return false;
    // A view across 180° has its west beyond its east, as a box across it has.
    if (v.west > v.east) return west(i) > east(i) || east(i) >= v.west || west(i) <= v.east;
    if (west(i) <= east(i)) return east(i) >= v.west && west(i) <= v.east;
    return v.west <= east(i) || v.east >= west(i);
  };

  // The sort: keys made for a column the first time it is sorted.
  const keys = new Map();
  const keysOf = (col) => {
    if (!keys.has(col)) {
      const [field, , kind] = columns[col];
      keys.set(col, maps.map((m, i) => (kind === "r" ? m[f.kRank] : kind === "n" ? m[field]
        : kind === "t" ? m[field] : at(i, field))));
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
  const stored = maps.map((_, i) => i);
  state.order = stored;
  const sort = () => {
    if (state.sort < 0) {
      state.order = state.descending ? stored.slice().reverse() : stored;
      return;
    }
    const k = keysOf(state.sort);
    // Ties keep the stored order, then the page's own.
    state.order = stored.slice().sort((a, b) => compare(k[a], k[b]) ||
      maps[a][f.kRecord] - maps[b][f.kRecord] || a - b);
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
      titles = maps.map((m) => places.fold(m[f.kTitle]));
      numbers = maps.map((m) => String(m[f.kNumber]));
    }
    for (let i = 0; i < total; ++i) {
      const m = maps[i];
      state.pass[i] = (q === "" || titles[i].includes(q) || numbers[i].startsWith(q)) &&
        (state.res === "" || m[f.kRes] === state.res) && (state.proj === "" || m[f.kProj] === state.proj) &&
        (state.spot === null || covers(i, state.spot.lon, state.spot.lat)) &&
        (!state.inView || inBounds(i, bounds)) ? 1 : 0;
    }
    state.shown = state.order.filter((i) => state.pass[i]);
  };

  const record = (i) => maps[i][f.kRecord];

  return {
    maps, total, stored, record, columns, cellText, north, south, west, east, parts, centre, colourOf,
    covers, sphereArea, bySize, sort, filter,
  };
};

