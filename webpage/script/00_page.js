// The catalogue page's behaviour: the map drawn to a canvas for its view (zoom, pan, the maps
// that cover a spot), the table built from the page's data a screenful at a time, the sort, the
// search and the filters, the state in the URL's fragment, and the downloads of the rows shown.
// Without it the page shows its whole table and its map as they are written.
  const data = JSON.parse(document.getElementById("data").textContent);
  const $ = (id) => document.getElementById(id);

  // A row of the data, as the page writes it.
  const kRecord = 0, kRank = 1, kNumber = 2, kKm = 3, kProjCode = 4, kRes = 5, kTitle = 6;
  const kProj = 7, kCentreLat = 8, kCentreLon = 9, kNorth = 10, kSouth = 11, kWest = 12;
  const kEast = 13, kKind = 14;
  const kBox = 1, kWorld = 2;
  const maps = data.maps;
  const total = maps.length;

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
  const numberCells = [kCentreLat, kCentreLon, kNorth, kSouth, kWest, kEast];
  const value = maps.map((m) => numberCells.map((c) => numberValue(m[c])));
  const at = (i, field) => value[i][numberCells.indexOf(field)];
  const north = (i) => value[i][2], south = (i) => value[i][3];
  const west = (i) => value[i][4], east = (i) => value[i][5];
  // Characters that markup cannot hold show as the static table shows them.
  const shownText = (text) => text.replace(/[\x00-\x08\x0B\x0C\x0E-\x1F]/g, "\uFFFD");

  // The columns of the list report: field, header, kind of sort key.
  const columns = [
    [kNumber, "Map No", "n"], [kKm, "N-S km", "n"], [kRes, "R", "t"], [kTitle, "Map Title", "r"],
    [kProj, "Projection", "t"], [kCentreLat, "Cen-NS", "v"], [kCentreLon, "Cen-EW", "v"],
    [kNorth, "Max-Lat", "v"], [kSouth, "Min-Lat", "v"], [kWest, "Min-Lon", "v"],
    [kEast, "Max-Lon", "v"],
  ];
  const cellText = (m, col) => {
    const field = columns[col][0];
    if (columns[col][2] === "v") return twoDecimals(m[field]);
    if (columns[col][2] === "n") return String(m[field]);
    return shownText(m[field]);
  };

  // ---- State: what is shown, and how.
  const state = {
    q: "", res: "", proj: "", inView: false, spot: null, sort: -1, descending: false,
  };
  if (data.order === "number") state.sort = 0;
  if (data.order === "title") state.sort = 3;
  const titles = maps.map((m) => m[kTitle].toLowerCase());
  const numbers = maps.map((m) => String(m[kNumber]));

  // Does map i cover the point? A map of the whole world covers every point.
  const covers = (i, lon, lat) => {
    const m = maps[i];
    if (m[kKind] === kWorld) return true;
    if (m[kKind] !== kBox || lat < south(i) || lat > north(i)) return false;
    return west(i) <= east(i) ? lon >= west(i) && lon <= east(i) : lon >= west(i) || lon <= east(i);
  };

  // ---- The sort: keys made for a column the first time it is sorted.
  const keys = new Map();
  const keysOf = (col) => {
    if (!keys.has(col)) {
      const [field, , kind] = columns[col];
      keys.set(col, maps.map((m, i) => (kind === "r" ? m[kRank] : kind === "n" ? m[field]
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
  let order = stored;
  const sortRows = () => {
    if (state.sort < 0) {
      order = state.descending ? stored.slice().reverse() : stored;
      return;
    }
    const k = keysOf(state.sort);
    // Ties keep the stored order, then the page's own.
    order = stored.slice().sort((a, b) => compare(k[a], k[b]) || maps[a][kRecord] - maps[b][kRecord] || a - b);
    if (state.descending) order.reverse();
  };

  // ---- The filters.
  let shown = [];
  let pass = new Uint8Array(total);
  const inViewBox = (i) => {
    const m = maps[i];
    if (m[kKind] === kWorld) return true;
    if (m[kKind] !== kBox) return false;
    const v = viewBounds();
    if (north(i) < v.south || south(i) > v.north) return false;
    if (west(i) <= east(i)) return east(i) >= v.west && west(i) <= v.east;
    return v.west <= east(i) || v.east >= west(i);
  };
  const filterRows = () => {
    const q = state.q.trim().toLowerCase();
    for (let i = 0; i < total; ++i) {
      const m = maps[i];
      pass[i] = (q === "" || titles[i].includes(q) || numbers[i].startsWith(q)) &&
        (state.res === "" || m[kRes] === state.res) && (state.proj === "" || m[kProj] === state.proj) &&
        (state.spot === null || covers(i, state.spot.lon, state.spot.lat)) &&
        (!state.inView || inViewBox(i)) ? 1 : 0;
    }
    shown = order.filter((i) => pass[i]);
  };

  // ---- The table: every row has its place, only the rows near the window are built.
  const kRowHeight = 22;  // as the style sets it
  const list = $("list");
  const table = document.createElement("table");
  table.id = "maps";
  table.setAttribute("aria-label", "Maps");
  const head = table.createTHead().insertRow();
  head.setAttribute("aria-rowindex", "1");
  const heads = columns.map(([, label], col) => {
    const th = document.createElement("th");
    th.scope = "col";
    th.dataset.label = label;
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = label;
    button.addEventListener("click", () => {
      state.descending = col === state.sort ? !state.descending : false;
      state.sort = col;
      update({ sort: true });
    });
    th.append(button);
    head.append(th);
    return th;
  });
  const body = table.createTBody();
  list.prepend(table);
  const note = $("print-note");

  let built = new Map();  // place in `shown` -> its row
  let focusPlace = 0;     // the row that takes the focus when Tab comes to the table
  const buildRow = (place) => {
    const i = shown[place];
    const m = maps[i];
    const tr = document.createElement("tr");
    tr.dataset.i = i;
    tr.dataset.r = m[kRecord];
    tr.setAttribute("aria-rowindex", place + 2);
    if (lit === i) tr.classList.add("lit");
    for (let col = 0; col < columns.length; ++col) tr.insertCell().textContent = cellText(m, col);
    return tr;
  };
  let printing = false;
  // The table scrolls with the window, or in its own box where the screen is narrower.
  const ownScroll = () => getComputedStyle(list).overflowY === "auto";
  const visible = () => (ownScroll() ? [list.getBoundingClientRect().top, list.clientHeight]
    : [0, innerHeight]);
  const renderRows = () => {
    body.style.height = printing ? "" : `${shown.length * kRowHeight}px`;
    const [from, seen] = visible();
    const top = Math.max(0, from - body.getBoundingClientRect().top);
    const first = printing ? 0 : Math.max(0, Math.floor(top / kRowHeight) - 15);
    const last = printing ? shown.length
      : Math.min(shown.length, Math.ceil((top + seen) / kRowHeight) + 15);
    const next = new Map();
    const rows = [];
    for (let place = first; place < last; ++place) {
      const old = built.get(place);
      const tr = old && Number(old.dataset.i) === shown[place] ? old : buildRow(place);
      tr.tabIndex = place === focusPlace ? 0 : -1;
      next.set(place, tr);
      rows.push(tr);
    }
    // Rows kept stay where they are, so that a focused row keeps its focus while the window
    // scrolls; the others go, and the new ones come in their places.
    for (const [place, tr] of built) if (next.get(place) !== tr) tr.remove();
    built = next;
    let at = body.firstChild;
    for (const tr of rows) {
      if (tr === at) at = at.nextSibling;
      else body.insertBefore(tr, at);
    }
    while (at) {
      const after = at.nextSibling;
      at.remove();
      at = after;
    }
    body.style.paddingTop = `${first * kRowHeight}px`;
  };
  let rowsQueued = false;
  const rowsLater = () => {
    if (rowsQueued) return;
    rowsQueued = true;
    requestAnimationFrame(() => {
      rowsQueued = false;
      renderRows();
    });
  };
  addEventListener("scroll", rowsLater, { passive: true });
  list.addEventListener("scroll", rowsLater, { passive: true });
  addEventListener("resize", rowsLater);

  const rowOf = (el) => (el instanceof Element ? el.closest("tbody tr") : null);
  const focusRow = (place) => {
    if (shown.length === 0) return;
    focusPlace = Math.max(0, Math.min(shown.length - 1, place));
    const [from, seen] = visible();
    const rowTop = body.getBoundingClientRect().top + focusPlace * kRowHeight - from;
    const headHeight = table.tHead.getBoundingClientRect().height;
    const by = rowTop < headHeight ? rowTop - headHeight
      : rowTop + kRowHeight > seen ? rowTop + kRowHeight - seen : 0;
    if (by !== 0) (ownScroll() ? list : window).scrollBy(0, by);
    renderRows();
    const tr = built.get(focusPlace);
    if (tr) tr.focus({ preventScroll: true });
  };
  body.addEventListener("keydown", (e) => {
    const tr = rowOf(e.target);
    if (!tr) return;
    const place = Number(tr.getAttribute("aria-rowindex")) - 2;
    const page = Math.max(1, Math.floor(innerHeight / kRowHeight) - 2);
    const moves = { ArrowDown: place + 1, ArrowUp: place - 1, PageDown: place + page,
      PageUp: place - page, Home: 0, End: shown.length - 1 };
    if (!(e.key in moves)) return;
    e.preventDefault();
    focusRow(moves[e.key]);
  });
  body.addEventListener("mouseover", (e) => {
    const tr = rowOf(e.target);
    if (tr) light(Number(tr.dataset.i), true);
  });
  body.addEventListener("mouseleave", () => {
    const tr = rowOf(document.activeElement);
    light(tr ? Number(tr.dataset.i) : null, false);
  });
  body.addEventListener("focusin", (e) => {
    const tr = rowOf(e.target);
    if (!tr) return;
    focusPlace = Number(tr.getAttribute("aria-rowindex")) - 2;
    light(Number(tr.dataset.i), true);
  });

  // ---- The map.
  const canvas = $("chart");
  const ctx = canvas.getContext("2d");
  let width = 0, height = 0;  // CSS pixels
  const kMaxZoom = 512;
  const view = { lon: 0, lat: 0, zoom: 1 };  // the centre in degrees; zoom 1 shows the world
  const baseScale = () => Math.min(width / 360, height / 180) || 1;
  const scale = () => baseScale() * view.zoom;  // pixels per degree
  // The view is kept on the world: what cannot fill the canvas stays centred.
  const clampView = () => {
    view.zoom = Math.min(kMaxZoom, Math.max(1, view.zoom));
    const s = scale();
    const halfW = width / 2 / s, halfH = height / 2 / s;
    view.lon = halfW >= 180 ? 0 : Math.min(180 - halfW, Math.max(-180 + halfW, view.lon));
    view.lat = halfH >= 90 ? 0 : Math.min(90 - halfH, Math.max(-90 + halfH, view.lat));
  };
  const toX = (lon) => width / 2 + (lon - view.lon) * scale();
  const toY = (lat) => height / 2 - (lat - view.lat) * scale();
  const toLon = (x) => view.lon + (x - width / 2) / scale();
  const toLat = (y) => view.lat - (y - height / 2) / scale();
  const viewBounds = () => ({
    west: Math.max(-180, toLon(0)), east: Math.min(180, toLon(width)),
    south: Math.max(-90, toLat(height)), north: Math.min(90, toLat(0)),
  });

  // The land as one path in degrees, drawn through the view's transform.
  const land = new Path2D();
  for (let k = 0; k < data.land.length;) {
    const n = data.land[k++];
    for (let p = 0; p < n; ++p, k += 2) {
      const lon = data.land[k] / 10, lat = -data.land[k + 1] / 10;
      if (p === 0) land.moveTo(lon, lat);
      else land.lineTo(lon, lat);
    }
    land.closePath();
  }
  const colourOf = (res) => data.colours[res] || data.colours[""];
  // A box's parts in degrees: two across the antimeridian.
  // The parts of a box, split at the antimeridian as the exports split it.
  const partsOf = new Array(total).fill(null);
  const split = (w, e) => (w < e ? [[w, e]] : w === 180 ? [[-180, e]] : e === -180 ? [[w, 180]]
    : [[w, 180], [-180, e]]);
  const parts = (i) => (partsOf[i] ??= split(west(i), east(i)));
  // Boxes larger first, so that a small one is never under a large one.
  const drawOrder = stored.filter((i) => maps[i][kKind] === kBox).sort((a, b) => {
    const area = (i) => parts(i).reduce((s, [w, e]) => s + (e - w), 0) * (north(i) - south(i));
    return area(b) - area(a) || a - b;
  });
  let drawn = [];  // the boxes shown, larger first
  const makePaths = () => {
    drawn = drawOrder.filter((i) => pass[i]);
  };
  const boxesIn = (v) => drawn.filter((i) => north(i) >= v.south && south(i) <= v.north &&
    parts(i).some(([w, e]) => e >= v.west && w <= v.east));

  // Few boxes in view are filled and outlined one by one. Many would cost a frame its time in
  // overdraw, so each colour's boxes are counted per pixel instead (corners into a difference
  // grid, then running sums) and filled as the stacked translucent fills would be, unoutlined.
  const kOutlinedBoxes = 2500;
  const kFillAlpha = 0x22 / 255;
  const rgb = (hex) => [1, 3, 5].map((k) => parseInt(hex.slice(k, k + 2), 16));
  let layer = null, counts = null;
  const drawCounted = (boxes, dpr) => {
    // Counted in cells of two pixels on a large canvas: a quarter of the work, and no edge
    // among so many boxes to be seen sharp.
    const cell = width * height > 100000 ? 2 : 1;
    const w = Math.max(1, Math.ceil(width / cell)), h = Math.max(1, Math.ceil(height / cell));
    if (!layer || layer.width !== w || layer.height !== h) {
      layer = new OffscreenCanvas(w, h);
      counts = new Int32Array((w + 1) * (h + 1));
    }
    const image = new ImageData(w, h);
    const px = image.data;
    const cover = new Float32Array(w * h * 4);  // premultiplied colour and alpha
    const byColour = new Map();
    for (const i of boxes) {
      const c = colourOf(maps[i][kRes]);
      if (!byColour.has(c)) byColour.set(c, []);
      byColour.get(c).push(i);
    }
    const clampX = (x) => Math.min(w, Math.max(0, x)), clampY = (y) => Math.min(h, Math.max(0, y));
    for (const [colour, list] of byColour) {
      counts.fill(0);
      for (const i of list) {
        const y0 = clampY(Math.floor(toY(north(i)) / cell));
        const y1 = clampY(Math.max(Math.ceil(toY(south(i)) / cell), y0 + 1));
        for (const [pw, pe] of parts(i)) {
          const x0 = clampX(Math.floor(toX(pw) / cell));
          const x1 = clampX(Math.max(Math.ceil(toX(pe) / cell), x0 + 1));
          if (x0 >= x1 || y0 >= y1) continue;
          counts[y0 * (w + 1) + x0]++;
          counts[y0 * (w + 1) + x1]--;
          counts[y1 * (w + 1) + x0]--;
          counts[y1 * (w + 1) + x1]++;
        }
      }
      const [r, g, b] = rgb(colour);
      const alphaOf = [0];
      for (let y = 0; y < h; ++y) {
        let run = 0;
        for (let x = 0; x < w; ++x) {
          run += counts[y * (w + 1) + x];
          if (y > 0) counts[y * (w + 1) + x] = run + counts[(y - 1) * (w + 1) + x];
          else counts[x] = run;
          const n = counts[y * (w + 1) + x];
          if (n <= 0) continue;
          while (alphaOf.length <= n) alphaOf.push(1 - (1 - kFillAlpha) ** alphaOf.length);
          const a = alphaOf[n], k = (y * w + x) * 4, keep = 1 - a;
          cover[k] = r * a + cover[k] * keep;
          cover[k + 1] = g * a + cover[k + 1] * keep;
          cover[k + 2] = b * a + cover[k + 2] * keep;
          cover[k + 3] = a + cover[k + 3] * keep;
        }
      }
    }
    for (let k = 0; k < px.length; k += 4) {
      const a = cover[k + 3];
      if (a === 0) continue;
      px[k] = cover[k] / a;
      px[k + 1] = cover[k + 1] / a;
      px[k + 2] = cover[k + 2] / a;
      px[k + 3] = a * 255;
    }
    layer.getContext("2d").putImageData(image, 0, 0);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.drawImage(layer, 0, 0, w * cell, h * cell);
  };
  const drawBoxes = (dpr, s, v) => {
    const boxes = boxesIn(v);
    if (boxes.length > kOutlinedBoxes) {
      drawCounted(boxes, dpr);
      return;
    }
    const paths = new Map();  // colour -> the path of its boxes, in pixels
    for (const i of boxes) {
      const colour = colourOf(maps[i][kRes]);
      if (!paths.has(colour)) paths.set(colour, new Path2D());
      for (const [w, e] of parts(i)) paths.get(colour).rect(toX(w), toY(north(i)), (e - w) * s, (north(i) - south(i)) * s);
    }
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.lineWidth = 1;
    for (const [colour, path] of paths) {
      ctx.fillStyle = colour + "22";
      ctx.fill(path);
      ctx.strokeStyle = colour;
      ctx.stroke(path);
    }
  };

  const gridSteps = [90, 60, 30, 15, 10, 5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01];
  const degrees = (v, pos, neg) => {
    const text = String(Math.round(Math.abs(v) * 100) / 100);
    return v === 0 ? "0\u00b0" : `${text}\u00b0${v > 0 ? pos : neg}`;
  };
  // Text over anything: dark on a white halo, which holds it far above 4.5:1.
  const haloText = (text, x, y) => {
    ctx.strokeText(text, x, y);
    ctx.fillText(text, x, y);
  };
  const textStyle = (size, align) => {
    ctx.font = `${size}px "DejaVu Sans", Verdana, sans-serif`;
    ctx.textAlign = align;
    ctx.textBaseline = "middle";
    ctx.lineJoin = "round";
    ctx.lineWidth = 3;
    ctx.strokeStyle = "#fff";
    ctx.fillStyle = "#1e1e1e";
  };
  let lit = null;
  let keyBox = null;  // the box that the arrow keys are at
  const draw = () => {
    const dpr = devicePixelRatio || 1;
    const s = scale();
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.fillStyle = "#eef1f4";
    ctx.fillRect(0, 0, width, height);
    const x0 = toX(-180), y0 = toY(90);
    ctx.fillStyle = "#d6e6f5";
    ctx.fillRect(x0, y0, 360 * s, 180 * s);
    // Degrees to pixels: x = s * lon + (width / 2 - view.lon * s); the land path has y = -lat.
    ctx.setTransform(dpr * s, 0, 0, dpr * s, dpr * (width / 2 - view.lon * s), dpr * (height / 2 + view.lat * s));
    ctx.save();
    ctx.beginPath();
    ctx.rect(-180, -90, 360, 180);
    ctx.clip();
    ctx.fillStyle = "#f3f0e4";
    ctx.fill(land);
    ctx.strokeStyle = "#a9a38f";
    ctx.lineWidth = 0.8 / s;
    ctx.stroke(land);
    ctx.restore();
    const v = viewBounds();
    drawBoxes(dpr, s, v);
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    // The graticule: the finest step whose lines stay apart.
    const step = gridSteps.filter((g) => g * s >= 60).pop() || 90;
    ctx.beginPath();
    for (let lon = Math.ceil(v.west / step) * step; lon <= v.east; lon += step) {
      ctx.moveTo(Math.round(toX(lon)) + 0.5, toY(v.north));
      ctx.lineTo(Math.round(toX(lon)) + 0.5, toY(v.south));
    }
    for (let lat = Math.ceil(v.south / step) * step; lat <= v.north; lat += step) {
      ctx.moveTo(toX(v.west), Math.round(toY(lat)) + 0.5);
      ctx.lineTo(toX(v.east), Math.round(toY(lat)) + 0.5);
    }
    ctx.strokeStyle = "rgba(70, 80, 100, .35)";
    ctx.lineWidth = 1;
    ctx.stroke();
    // Map numbers where they fit inside their box, none over another.
    textStyle(12, "center");
    // Labels drawn, by cells of 64 pixels, so that a new one is held against its neighbours only.
    const taken = new Map();
    const cellOf = (x, y) => Math.floor(x / 64) + 1000 * Math.floor(y / 64);
    const clash = (box) => {
      for (let cx = Math.floor(box[0] / 64); cx <= Math.floor(box[2] / 64); ++cx) {
        for (let cy = Math.floor(box[1] / 64); cy <= Math.floor(box[3] / 64); ++cy) {
          for (const t of taken.get(cx + 1000 * cy) || []) {
            if (t[0] < box[2] && box[0] < t[2] && t[1] < box[3] && box[1] < t[3]) return true;
          }
        }
      }
      return false;
    };
    let labels = 0;
    for (let k = drawn.length - 1; k >= 0 && labels < 200; --k) {
      const i = drawn[k];
      if (north(i) < v.south || south(i) > v.north) continue;
      for (const [w, e] of parts(i)) {
        if (e < v.west || w > v.east) continue;
        const left = toX(Math.max(w, v.west)), right = toX(Math.min(e, v.east));
        const top = toY(Math.min(north(i), v.north)), bottom = toY(Math.max(south(i), v.south));
        const text = String(maps[i][kNumber]);
        const tw = text.length * 7.5 + 6;
        if (right - left < tw || bottom - top < 18) continue;
        const x = (left + right) / 2, y = (top + bottom) / 2;
        const box = [x - tw / 2, y - 9, x + tw / 2, y + 9];
        if (clash(box)) continue;
        for (const key of new Set([cellOf(box[0], box[1]), cellOf(box[2], box[1]),
          cellOf(box[0], box[3]), cellOf(box[2], box[3])])) {
          if (!taken.has(key)) taken.set(key, []);
          taken.get(key).push(box);
        }
        haloText(text, x, y);
        ++labels;
        break;
      }
    }
    // Coordinates along the left and bottom edges.
    textStyle(11, "left");
    for (let lat = Math.ceil(v.south / step) * step; lat <= v.north; lat += step) {
      const y = toY(lat);
      if (y > 10 && y < height - 24) haloText(degrees(lat, "N", "S"), Math.max(4, x0 + 4), y);
    }
    textStyle(11, "center");
    for (let lon = Math.ceil(v.west / step) * step; lon <= v.east; lon += step) {
      const x = toX(lon);
      if (x > 50 && x < width - 24) haloText(degrees(lon, "E", "W"), x, Math.min(height, y0 + 180 * s) - 9);
    }
    // The lit map and the one the arrow keys are at, over everything.
    const outline = (i, colour, lineWidth) => {
      ctx.strokeStyle = colour;
      ctx.lineWidth = lineWidth;
      for (const [w, e] of parts(i)) ctx.strokeRect(toX(w), toY(north(i)), (e - w) * s, (north(i) - south(i)) * s);
    };
    if (lit !== null && maps[lit][kKind] === kBox && pass[lit]) {
      ctx.fillStyle = colourOf(maps[lit][kRes]) + "66";
      for (const [w, e] of parts(lit)) ctx.fillRect(toX(w), toY(north(lit)), (e - w) * s, (north(lit) - south(lit)) * s);
      outline(lit, "#1e1e1e", 3);
    }
    if (keyBox !== null && document.activeElement === canvas) {
      outline(keyBox, "#fff", 5);
      outline(keyBox, "#1e1e1e", 3);
    }
    if (state.spot) {
      const x = toX(state.spot.lon), y = toY(state.spot.lat);
      ctx.beginPath();
      ctx.arc(x, y, 6, 0, 2 * Math.PI);
      ctx.lineWidth = 4;
      ctx.strokeStyle = "#fff";
      ctx.stroke();
      ctx.lineWidth = 2;
      ctx.strokeStyle = "#b00020";
      ctx.stroke();
    }
  };
  let frameQueued = false;
  const redraw = () => {
    if (frameQueued) return;
    frameQueued = true;
    requestAnimationFrame(() => {
      frameQueued = false;
      draw();
    });
  };
  // A moved view redraws; the table follows it when asked to, once the moving stops.
  let followTimer = 0;
  const viewChanged = () => {
    clampView();
    canvas.dataset.view = `${view.lon},${view.lat},${view.zoom}`;
    redraw();
    writeFragment(false);
    if (state.inView) {
      clearTimeout(followTimer);
      followTimer = setTimeout(() => update({}), 120);
    }
  };
  const zoomAt = (factor, x = width / 2, y = height / 2) => {
    const lon = toLon(x), lat = toLat(y);
    view.zoom *= factor;
    clampView();
    view.lon = lon - (x - width / 2) / scale();
    view.lat = lat + (y - height / 2) / scale();
    viewChanged();
  };
  const panBy = (dx, dy) => {
    view.lon -= dx / scale();
    view.lat += dy / scale();
    viewChanged();
  };
  const showBox = (i) => {
    if (maps[i][kKind] !== kBox) return;
    const v = viewBounds();
    const inside = north(i) <= v.north && south(i) >= v.south && parts(i).every(([w, e]) => w >= v.west && e <= v.east);
    if (inside) return;
    const [w, e] = parts(i).reduce((a, b) => (b[1] - b[0] > a[1] - a[0] ? b : a));
    const fit = Math.min(360 / (e - w), 180 / (north(i) - south(i))) / 1.5;
    view.zoom = Math.min(view.zoom, Math.max(1, fit));
    view.lon = (w + e) / 2;
    view.lat = (north(i) + south(i)) / 2;
    viewChanged();
  };
  // One map lit at a time, from its row; the map shows it when it is out of view.
  const light = (i, bring) => {
    if (i === lit) return;
    for (const tr of body.querySelectorAll("tr.lit")) tr.classList.remove("lit");
    lit = i;
    if (i !== null) for (const tr of body.querySelectorAll(`tr[data-i="${i}"]`)) tr.classList.add("lit");
    if (i !== null && bring && !state.inView) showBox(i);
    redraw();
  };

  const resize = () => {
    const rect = canvas.getBoundingClientRect();
    if (rect.width === width && rect.height === height) return;
    width = rect.width;
    height = rect.height;
    const dpr = devicePixelRatio || 1;
    canvas.width = Math.round(width * dpr);
    canvas.height = Math.round(height * dpr);
    clampView();
    draw();
  };
  new ResizeObserver(resize).observe(canvas);

  // Pointer: a drag pans, two fingers pinch, a click with no drag picks the spot.
  const pointers = new Map();
  let dragged = 0, pinch = 0;
  const local = (e) => {
    const r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  };
  canvas.addEventListener("pointerdown", (e) => {
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // a pointer that is no longer down is not followed outside the map
    }
    pointers.set(e.pointerId, local(e));
    dragged = 0;
    if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      pinch = Math.hypot(a[0] - b[0], a[1] - b[1]);
    }
  });
  canvas.addEventListener("pointermove", (e) => {
    if (!pointers.has(e.pointerId)) return;
    const [x0, y0] = pointers.get(e.pointerId);
    const [x, y] = local(e);
    pointers.set(e.pointerId, [x, y]);
    if (pointers.size === 1) {
      dragged += Math.abs(x - x0) + Math.abs(y - y0);
      if (dragged > 4) panBy(x - x0, y - y0);
    } else if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const d = Math.hypot(a[0] - b[0], a[1] - b[1]);
      dragged = Infinity;
      if (pinch > 0) zoomAt(d / pinch, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
      pinch = d;
    }
  });
  const pointerEnd = (e) => {
    if (!pointers.has(e.pointerId)) return;
    const [x, y] = local(e);
    pointers.delete(e.pointerId);
    if (e.type === "pointerup" && pointers.size === 0 && dragged <= 4) {
      const lon = toLon(x), lat = toLat(y);
      if (Math.abs(lon) <= 180 && Math.abs(lat) <= 90) setSpot({ lon, lat });
    }
  };
  canvas.addEventListener("pointerup", pointerEnd);
  canvas.addEventListener("pointercancel", pointerEnd);
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [x, y] = local(e);
    zoomAt(Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.002)), x, y);
  }, { passive: false });
  $("zoom-in").addEventListener("click", () => zoomAt(2));
  $("zoom-out").addEventListener("click", () => zoomAt(0.5));
  $("zoom-all").addEventListener("click", () => {
    view.zoom = 1;
    viewChanged();
  });

  // The arrow keys step to the nearest box that way among those shown.
  const centre = (i) => {
    const [w, e] = parts(i).reduce((a, b) => (b[1] - b[0] > a[1] - a[0] ? b : a));
    return [(w + e) / 2, (north(i) + south(i)) / 2];
  };
  const stepBox = (dx, dy) => {
    const from = keyBox !== null && pass[keyBox] ? centre(keyBox) : [view.lon, view.lat];
    let best = null, bestScore = Infinity;
    for (const i of drawn) {
      if (i === keyBox) continue;
      const [x, y] = centre(i);
      const along = (x - from[0]) * dx + (y - from[1]) * dy;
      const across = Math.abs((x - from[0]) * dy - (y - from[1]) * dx);
      if (keyBox !== null && pass[keyBox] && (along <= 0 || across > 2 * along)) continue;
      const score = keyBox !== null && pass[keyBox] ? along + 2 * across : Math.hypot(x - from[0], y - from[1]);
      if (score < bestScore || (score === bestScore && i < best)) [best, bestScore] = [i, score];
    }
    if (best === null) return;
    keyBox = best;
    showBox(best);
    const m = maps[best];
    $("focus-note").textContent = `Map ${m[kNumber]}, ${shownText(m[kTitle]).trim()}, ` +
      `${twoDecimals(m[kSouth])} to ${twoDecimals(m[kNorth])} latitude, ` +
      `${twoDecimals(m[kWest])} to ${twoDecimals(m[kEast])} longitude. Enter lists the maps here.`;
    redraw();
  };
  canvas.addEventListener("keydown", (e) => {
    const pan = Math.min(width, height) / 4;
    const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
    if (e.key in arrows) {
      const [dx, dy] = arrows[e.key];
      if (e.shiftKey) panBy(-dx * pan, dy * pan);
      else stepBox(dx, dy);
    } else if (e.key === "+" || e.key === "=") {
      zoomAt(2);
    } else if (e.key === "-" || e.key === "_") {
      zoomAt(0.5);
    } else if (e.key === "Enter" || e.key === " ") {
      const [lon, lat] = keyBox !== null && pass[keyBox] ? centre(keyBox) : [view.lon, view.lat];
      setSpot({ lon, lat });
    } else if (e.key === "Escape" && state.spot) {
      setSpot(null);
    } else {
      return;
    }
    e.preventDefault();
  });
  canvas.addEventListener("focus", redraw);
  canvas.addEventListener("blur", redraw);

  // ---- The spot: the maps that cover it, listed and filtering the table.
  const covered = $("covered");
  const setSpot = (spot) => {
    state.spot = spot;
    update({});
  };
  const showCovered = () => {
    // The list is read out as it changes; it stays in the page, empty, when there is no spot.
    covered.classList.toggle("spot", state.spot !== null);
    $("covered-clear").hidden = state.spot === null;
    if (state.spot === null) {
      $("covered-text").textContent = "";
      $("covered-list").replaceChildren();
      return;
    }
    const here = stored.filter((i) => covers(i, state.spot.lon, state.spot.lat));
    const place = `${degrees(Math.round(state.spot.lat * 100) / 100, "N", "S")} ` +
      `${degrees(Math.round(state.spot.lon * 100) / 100, "E", "W")}`;
    const items = here.slice(0, 50).map((i) => {
      const li = document.createElement("li");
      li.textContent = `${maps[i][kNumber]} ${shownText(maps[i][kTitle]).trim()}`;
      return li;
    });
    if (here.length > 50) {
      const li = document.createElement("li");
      li.textContent = `and ${here.length - 50} more, in the table`;
      items.push(li);
    }
    $("covered-list").replaceChildren(...items);
    $("covered-text").textContent = here.length === 0 ? `No map covers ${place}.`
      : `${here.length} ${here.length === 1 ? "map covers" : "maps cover"} ${place}:`;
  };
  $("covered-clear").addEventListener("click", () => {
    setSpot(null);
    canvas.focus();
  });

  // ---- The bar: search, filters, the view's choice.
  const search = $("q"), resolution = $("res"), projection = $("proj"), inView = $("inview");
  const options = (select, values) => {
    for (const v of [...new Set(values)].sort()) {
      if (v === "") continue;
      const option = document.createElement("option");
      option.value = option.textContent = v;
      select.append(option);
    }
  };
  options(resolution, maps.map((m) => m[kRes]));
  options(projection, maps.map((m) => m[kProj]));
  $("tools").addEventListener("submit", (e) => e.preventDefault());
  search.addEventListener("input", () => {
    state.q = search.value;
    update({});
  });
  resolution.addEventListener("change", () => {
    state.res = resolution.value;
    update({});
  });
  projection.addEventListener("change", () => {
    state.proj = projection.value;
    update({});
  });
  inView.addEventListener("change", () => {
    state.inView = inView.checked;
    update({});
  });

  // The legend: a swatch and a count per resolution among the maps shown.
  const legend = () => {
    const counts = new Map();
    for (const i of shown) counts.set(maps[i][kRes], (counts.get(maps[i][kRes]) || 0) + 1);
    $("legend").replaceChildren(...[...counts].sort().map(([res, n]) => {
      const li = document.createElement("li");
      const swatch = document.createElement("span");
      swatch.className = "swatch";
      swatch.style.borderColor = colourOf(res);
      swatch.style.background = colourOf(res) + "33";
      li.append(swatch, `${res.trim() || "blank"}: ${n} ${n === 1 ? "map" : "maps"}`);
      return li;
    }));
  };

  // ---- The URL's fragment holds the state, so that a link opens the same page.
  const round = (v, places) => Math.round(v * 10 ** places) / 10 ** places;
  // A moving view is written once it rests, so that a drag does not flood the history.
  let fragmentTimer = 0;
  const writeFragment = (now) => {
    clearTimeout(fragmentTimer);
    const write = () => {
      const p = new URLSearchParams();
      if (state.q) p.set("q", state.q);
      if (state.res) p.set("res", state.res);
      if (state.proj) p.set("proj", state.proj);
      if (state.inView) p.set("inview", "1");
      if (state.sort >= 0) p.set("sort", `${state.sort}${state.descending ? "d" : ""}`);
      if (state.sort < 0 && state.descending) p.set("sort", "d");
      if (state.spot) p.set("at", `${round(state.spot.lon, 4)},${round(state.spot.lat, 4)}`);
      if (view.zoom !== 1) p.set("view", `${round(view.lon, 4)},${round(view.lat, 4)},${round(view.zoom, 3)}`);
      const text = p.toString();
      if (text !== location.hash.slice(1)) history.replaceState(null, "", text ? `#${text}` : location.pathname + location.search);
    };
    if (now) write();
    else fragmentTimer = setTimeout(write, 100);
  };
  const readFragment = () => {
    const p = new URLSearchParams(location.hash.slice(1));
    state.q = p.get("q") || "";
    state.res = p.get("res") || "";
    state.proj = p.get("proj") || "";
    state.inView = p.get("inview") === "1";
    const sort = /^(\d*)(d?)$/.exec(p.get("sort") || "");
    if (sort && sort[0] !== "") {
      state.sort = sort[1] === "" ? -1 : Math.min(Number(sort[1]), columns.length - 1);
      state.descending = sort[2] === "d";
    }
    const numbersOf = (text, n) => {
      const v = (text || "").split(",").map(Number);
      return v.length === n && v.every(Number.isFinite) ? v : null;
    };
    const spot = numbersOf(p.get("at"), 2);
    state.spot = spot && Math.abs(spot[0]) <= 180 && Math.abs(spot[1]) <= 90 ? { lon: spot[0], lat: spot[1] } : null;
    const v = numbersOf(p.get("view"), 3);
    if (v) [view.lon, view.lat, view.zoom] = v;
    search.value = state.q;
    resolution.value = state.res;
    if (resolution.value !== state.res) state.res = resolution.value = "";
    projection.value = state.proj;
    if (projection.value !== state.proj) state.proj = projection.value = "";
    inView.checked = state.inView;
  };
  addEventListener("hashchange", () => {
    readFragment();
    clampView();
    update({ sort: true });
  });

  // ---- Everything that follows a change of state.
  const update = ({ sort }) => {
    if (sort) sortRows();
    filterRows();
    heads.forEach((th, col) => {
      if (col === state.sort) th.setAttribute("aria-sort", state.descending ? "descending" : "ascending");
      else th.removeAttribute("aria-sort");
    });
    table.setAttribute("aria-rowcount", shown.length + 1);
    focusPlace = Math.min(focusPlace, Math.max(0, shown.length - 1));
    renderRows();
    makePaths();
    showCovered();
    legend();
    $("shown").textContent = `${shown.length} of ${total} maps`;
    note.hidden = shown.length <= data.printLimit;
    if (lit !== null && !pass[lit]) lit = null;
    redraw();
    writeFragment(true);
  };

  // ---- Downloads of the rows shown, made here: nothing is fetched.
  const download = (name, type, text) => {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type }));
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  };
  const baseName = data.name.replace(/\.[^.]*$/, "") || "maps";
  // A JSON string as the exports write it: \u007f too, which JSON.stringify leaves.
  const jsonString = (text) => JSON.stringify(text).replace(/\x7f/g, "\\u007f");
  // The exports' numbers: a real always with a decimal point, so that GIS reads it as one.
  const realText = (text) => (/[.e]/.test(text) ? text : `${text}.0`);
  const real = (m, field) => realText(numberText(m[field]));
  // The shortest text that reads back as the same single, fixed or with an exponent, whichever
  // is shorter (fixed on a tie), as the exports write a number the data does not hold.
  const singleText = (v) => {
    if (v === 0) return Object.is(v, -0) ? "-0" : "0";
    let precision = 1;
    while (precision < 9 && Math.fround(Number(v.toPrecision(precision))) !== v) ++precision;
    const [mantissa, power] = Math.abs(v).toExponential(precision - 1).split("e");
    const digits = mantissa.replace(".", "").replace(/0+$/, "") || "0";
    const e = Number(power);
    const fixed = e >= digits.length - 1 ? digits + "0".repeat(e - digits.length + 1)
      : e >= 0 ? `${digits.slice(0, e + 1)}.${digits.slice(e + 1)}`
      : `0.${"0".repeat(-e - 1)}${digits}`;
    const exponent = `${digits[0]}${digits.length > 1 ? `.${digits.slice(1)}` : ""}e` +
      `${e < 0 ? "-" : "+"}${String(Math.abs(e)).padStart(2, "0")}`;
    return (v < 0 ? "-" : "") + (exponent.length < fixed.length ? exponent : fixed);
  };
  // A part's ring as the export makes it: points along the parallels at most kParallelStep
  // degrees apart, each longitude computed in single precision as the export computes it.
  const kParallelStep = 10;
  const ringText = (w, s, e, n) => {
    const width = Math.fround(e - w);
    const steps = Math.max(1, Math.ceil(Math.fround(width / kParallelStep)));
    const lonAt = (i) => (i === steps ? e : Math.fround(w + Math.fround(Math.fround(width * i) / steps)));
    const point = (lon, lat) => `[${realText(singleText(lon))},${realText(singleText(lat))}]`;
    const points = [];
    for (let i = 0; i <= steps; ++i) points.push(point(lonAt(i), s));
    for (let i = steps; i >= 0; --i) points.push(point(lonAt(i), n));
    points.push(point(w, s));
    return `[[${points.join(",")}]]`;
  };
  // The sentence of the KML's description and the GeoJSON's note.
  const description = (m) => `Map ${m[kNumber]}, ${m[kProj]}, resolution ` +
    `${m[kRes] === "" ? "blank" : m[kRes]}, ${m[kKm]} km north to south, centre ` +
    `${numberText(m[kCentreLat])}, ${numberText(m[kCentreLon])}`;
  const property = {
    label: (m) => jsonString(String(m[kNumber])), title: (m) => jsonString(m[kTitle]),
    west: (m) => real(m, kWest), east: (m) => real(m, kEast),
    north: (m) => real(m, kNorth), south: (m) => real(m, kSouth),
    projection: (m) => jsonString(m[kProj]), note: (m) => jsonString(description(m)),
    mapNumber: (m) => String(m[kNumber]), record: (m) => String(m[kRecord]),
    resolution: (m) => jsonString(m[kRes]), northSouthKm: (m) => String(m[kKm]),
    centreLat: (m) => real(m, kCentreLat), centreLon: (m) => real(m, kCentreLon),
  };
  // A property the export has and this script does not know would make another file than the
  // export's: the download is refused rather than made without it.
  const unknown = data.properties.filter((name) => !(name in property));
  if (unknown.length) {
    console.error(`The page cannot write the GeoJSON properties ${unknown.join(", ")}.`);
    $("get-geojson").disabled = true;
  }
  const geojson = () => {
    const features = shown.filter((i) => maps[i][kKind] !== 0).map((i) => {
      const m = maps[i];
      const bbox = [kWest, kSouth, kEast, kNorth].map((f) => real(m, f)).join(",");
      const polygons = parts(i).map(([w, e]) => ringText(w, south(i), e, north(i)));
      const props = data.properties.map((name) => `"${name}":${property[name](m)}`).join(",");
      return `{"type":"Feature","id":${m[kRecord]},"bbox":[${bbox}],"geometry":` +
        `{"type":"MultiPolygon","coordinates":[${polygons.join(",")}]},"properties":{${props}}}`;
    });
    return `{"type":"FeatureCollection","features":[${features.length ? "\n" : ""}${features.join(",\n")}\n]}\n`;
  };
  // The dump's fields: bytes it cannot write plainly as \xHH, a comma or quote quoted.
  const csvField = (text) => {
    const out = text.replace(/[\x00-\x1F\x7F\u00A0\\]/g, (c) => (c === "\\" ? "\\\\"
      : `\\x${(c === "\u00A0" ? 0xFF : c.charCodeAt(0)).toString(16).toUpperCase().padStart(2, "0")}`));
    return /[,"]/.test(out) ? `"${out.replace(/"/g, '""')}"` : out;
  };
  const csv = () => {
    const lines = ["map_number,max_lat,min_lat,min_lon,max_lon,north_south_km,projection,resolution," +
      "title,centre_lat,centre_lon"];
    for (const i of shown) {
      const m = maps[i];
      lines.push([m[kNumber], ...[kNorth, kSouth, kWest, kEast].map((f) => numberText(m[f])), m[kKm],
        m[kProjCode], csvField(m[kRes]), csvField(m[kTitle]), numberText(m[kCentreLat]),
        numberText(m[kCentreLon])].join(","));
    }
    return lines.join("\n") + "\n";
  };
  $("get-geojson").addEventListener("click", () => download(`${baseName}.geojson`, "application/geo+json", geojson()));
  $("get-csv").addEventListener("click", () => download(`${baseName}.csv`, "text/csv", csv()));

  // ---- Printing: every row shown is built for the paper, and let go after it.
  addEventListener("beforeprint", () => {
    printing = true;
    renderRows();
  });
  addEventListener("afterprint", () => {
    printing = false;
    renderRows();
  });
  $("print").addEventListener("click", () => print());

  readFragment();
  sortRows();
  clampView();
  resize();
  viewChanged();
  update({});
  document.documentElement.dataset.ready = "";
  performance.mark("ktx-ready");
