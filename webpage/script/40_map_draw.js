// The canvas map: the sea, the land, the boxes of the maps shown (those away from the spot
// dimmed), the graticule and its degrees, the map numbers and the place names where no number
// is, and over them the lit map (or where it is off view, a mark on the edge toward it), the one
// the arrow keys are at, the hovered one, the spot and the crosshair of the keys. Each copy of
// the world in view is drawn, so that a view across 180° is whole.
const makeMapDraw = (canvas, land, rows, viewport, state, frames, f, places) => {
  const ctx = canvas.getContext("2d");
  const { toX, toY } = viewport;

  const baseMap = makeBaseMap(land);
  const { north, south, parts } = rows;
  const resOf = (i) => rows.res(i);
  // Boxes larger first, so that a small one is never under a large one.
  const drawOrder = rows.stored.filter((i) => rows.kind(i) === f.kBox).sort((a, b) => {
    const area = (i) => parts(i).reduce((s, [w, e]) => s + (e - w), 0) * (north(i) - south(i));
    return area(b) - area(a) || a - b;
  });
  let drawn = [];       // the boxes on the map, larger first
  let onMap = null;     // 1 for each of them
  let drawnFrom = null, dimmedFrom = null;  // copies of what `drawn` and the dimming came from
  let boxesMade = 0;    // counts the changes of either: a picture of boxes holds while it stands
  const dimmed = (i) => state.spot !== null && !state.pass[i];  // away from the spot
  const same = (a, b) => {
    if (a === null || a.length !== b.length) return false;
    for (let k = 0; k < a.length; ++k) if (a[k] !== b[k]) return false;
    return true;
  };
  // The boxes that the filters other than the spot let through; those that cover the spot are
  // the ones that pass. An update that changes neither keeps the pictures made.
  const refresh = (context = state.pass) => {
    onMap = context;
    const dimming = state.spot === null ? null : state.pass;
    const dimSame = dimming === null ? dimmedFrom === null : same(dimmedFrom, dimming);
    if (same(drawnFrom, context) && dimSame) return;
    drawnFrom = context.slice();
    dimmedFrom = dimming && dimming.slice();
    drawn = drawOrder.filter((i) => context[i]);
    ++boxesMade;
    frames.whenIdle(prepareWorld);
  };
  const wholeWorld = (v) => v.west <= -180 && v.east >= 180 && v.south <= -90 && v.north >= 90;
  const boxesIn = (v) => (wholeWorld(v) ? drawn : drawn.filter((i) => north(i) >= v.south &&
    south(i) <= v.north && parts(i).some(([w, e]) => e >= v.west && w <= v.east)));
  const pixels = (dpr) => ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  const rectOf = (i, [w, e], s) => [toX(w), toY(north(i)), (e - w) * s, (north(i) - south(i)) * s];

  // Few boxes in view are filled and outlined one by one. Many would cost a frame its time in
  // overdraw, so each colour's boxes are counted per pixel instead (corners into a difference
  // grid, then running sums) and filled as the stacked translucent fills would be, unoutlined.
  const kOutlinedBoxes = 2500;
  const kFillAlpha = 0x22 / 255;
  const rgb = (hex) => [1, 3, 5].map((k) => parseInt(hex.slice(k, k + 2), 16));
  const kDimColour = "#9aa1ab";
  const colourOf = (i) => (dimmed(i) ? kDimColour : rows.colourOf(resOf(i)));
  const byColour = (boxes) => {
    const groups = new Map();
    for (const i of boxes) {
      const c = colourOf(i);
      if (!groups.has(c)) groups.set(c, []);
      groups.get(c).push(i);
    }
    return groups;
  };
  // The count's cells: of two pixels on a large canvas, a quarter of the work, and no edge among
  // so many boxes to be seen sharp.
  const cellsOf = (width, height) => {
    const cell = width * height > 100000 ? 2 : 1;
    const w = Math.max(1, Math.ceil(width / cell)), h = Math.max(1, Math.ceil(height / cell));
    return { cell, w, h };
  };
  // Where boxes fall on the canvas: pixels a degree, the x of longitude 0 in each copy of the
  // world in view, the y of the equator.
  const placingNow = () => {
    const xs = [];
    viewport.eachCopy(() => xs.push(toX(0)));
    return { s: viewport.scale(), xs, y0: toY(0) };
  };
  // Zoom 1 always shows the one world whole, centred on 0, 0.
  const placingWorld = () => ({ s: viewport.baseScale(), xs: [viewport.width() / 2],
    y0: viewport.height() / 2 });
  // The grids of the count, kept from frame to frame while the canvas keeps its size.
  let counts = null, cover = null, image = null;
  const grids = (w, h) => {
    if (image && image.width === w && image.height === h) return;
    counts = new Int32Array((w + 1) * (h + 1));
    cover = new Float32Array(w * h * 4);  // premultiplied colour and alpha
    image = new ImageData(w, h);
  };
  // The corners of one colour's boxes into the difference grid, in cells of the count.
  const countCorners = (boxes, x0, { s, y0 }, cell, w, h) => {
    const clampX = (x) => Math.min(w, Math.max(0, x)), clampY = (y) => Math.min(h, Math.max(0, y));
    for (const i of boxes) {
      const top = clampY(Math.floor((y0 - north(i) * s) / cell));
      const bottom = clampY(Math.max(Math.ceil((y0 - south(i) * s) / cell), top + 1));
      for (const [pw, pe] of parts(i)) {
        const left = clampX(Math.floor((x0 + pw * s) / cell));
        const right = clampX(Math.max(Math.ceil((x0 + pe * s) / cell), left + 1));
        if (left >= right || top >= bottom) continue;
        counts[top * (w + 1) + left]++;
        counts[top * (w + 1) + right]--;
        counts[bottom * (w + 1) + left]--;
        counts[bottom * (w + 1) + right]++;
      }
    }
  };
  // The running sums give each cell its count of boxes, whose stacked fill goes over `cover`.
  const stackFills = (colour, w, h) => {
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
  };
  const coverImage = () => {
    const px = image.data;
    for (let k = 0; k < px.length; k += 4) {
      const a = cover[k + 3];
      if (a === 0) {
        px[k] = px[k + 1] = px[k + 2] = px[k + 3] = 0;
        continue;
      }
      px[k] = cover[k] / a;
      px[k + 1] = cover[k + 1] / a;
      px[k + 2] = cover[k + 2] / a;
      px[k + 3] = a * 255;
    }
    return image;
  };
  // The picture of counted boxes, one cell a pixel; `copies` holds each copy's boxes, placed
  // at the x of `placing.xs` of the same rank.
  const countedPicture = (copies, placing) => {
    const { cell, w, h } = cellsOf(viewport.width(), viewport.height());
    grids(w, h);
    cover.fill(0);
    const groups = copies.map(byColour);
    for (const colour of new Set(groups.flatMap((g) => [...g.keys()]))) {
      counts.fill(0);
      groups.forEach((g, k) =>
        countCorners(g.get(colour) || [], placing.xs[k], placing, cell, w, h));
      stackFills(colour, w, h);
    }
    const picture = new OffscreenCanvas(w, h);
    picture.getContext("2d").putImageData(coverImage(), 0, 0);
    return picture;
  };
  // Pictures of counted boxes kept by what they show: the last view's, and the whole world's,
  // made ahead while the page is idle, so that a frame back to it is one drawImage.
  const kept = { view: new Map(), world: new Map() };  // the set's name -> [key, picture]
  const keyOf = (set, { s, xs, y0 }) =>
    [boxesMade, set, viewport.width(), viewport.height(), s, y0, ...xs].join();
  const keptPicture = (key) =>
    [...kept.view.values(), ...kept.world.values()].find(([k]) => k === key);
  const setsNow = () => (state.spot === null ? ["all"] : ["away", "here"]);
  const pick = (set, boxes) => (set === "all" ? boxes
    : boxes.filter(set === "away" ? dimmed : (i) => !dimmed(i)));
  const drawPicture = (picture, dpr) => {
    const { cell, w, h } = cellsOf(viewport.width(), viewport.height());
    pixels(dpr);
    ctx.drawImage(picture, 0, 0, w * cell, h * cell);
  };
  const drawOutlined = (copies, dpr, s) => {
    const paths = new Map();  // colour -> the path of its boxes, in pixels
    viewport.eachCopy((at, k) => {
      for (const i of copies[k]) {
        const colour = colourOf(i);
        if (!paths.has(colour)) paths.set(colour, new Path2D());
        for (const part of parts(i)) paths.get(colour).rect(...rectOf(i, part, s));
      }
    });
    pixels(dpr);
    ctx.lineWidth = 1;
    for (const [colour, path] of paths) {
      ctx.fillStyle = colour + "22";
      ctx.fill(path);
      ctx.strokeStyle = colour;
      ctx.stroke(path);
    }
  };
  // The boxes away from the spot first, so that those covering it are over them.
  const drawBoxes = ({ dpr, s }) => {
    const placing = placingNow();
    const atWorld = keyOf("", placing) === keyOf("", placingWorld());
    let inView = null;  // each copy's boxes in view
    for (const set of setsNow()) {
      const key = keyOf(set, placing);
      const found = keptPicture(key);
      if (found) {
        drawPicture(found[1], dpr);
        continue;
      }
      inView ??= (() => {
        const copies = [];
        viewport.eachCopy(() => copies.push(boxesIn(viewport.bounds())));
        return copies;
      })();
      const copies = inView.map((boxes) => pick(set, boxes));
      if (copies.reduce((n, boxes) => n + boxes.length, 0) <= kOutlinedBoxes) {
        drawOutlined(copies, dpr, s);
        continue;
      }
      const picture = countedPicture(copies, placing);
      kept[atWorld ? "world" : "view"].set(set, [key, picture]);
      drawPicture(picture, dpr);
    }
  };
  // The world's pictures for the boxes as they are, unless the canvas has no size yet.
  const prepareWorld = () => {
    if (viewport.width() === 0 || viewport.height() === 0) return;
    const placing = placingWorld();
    for (const set of setsNow()) {
      const key = keyOf(set, placing), boxes = pick(set, drawn);
      if (keptPicture(key) || boxes.length <= kOutlinedBoxes) continue;
      kept.world.set(set, [key, countedPicture([boxes], placing)]);
    }
  };

  // The world's sea, then the base map clipped to the world.
  const drawGround = ({ dpr, s }) => {
    const height = viewport.height(), view = viewport.view;
    pixels(dpr);
    ctx.fillStyle = "#d6e6f5";
    ctx.fillRect(toX(-180), toY(90), 360 * s, 180 * s);
    // Degrees to pixels: x = toX(lon) = s * lon + (toX(0)); the land path has y = -lat.
    ctx.setTransform(dpr * s, 0, 0, dpr * s, dpr * toX(0), dpr * (height / 2 + view.lat * s));
    ctx.save();
    ctx.beginPath();
    ctx.rect(-180, -90, 360, 180);
    ctx.clip();
    baseMap.draw(ctx, s);
    ctx.restore();
  };

  // The graticule: the finest step whose lines stay apart.
  const gridSteps = [90, 60, 30, 15, 10, 5, 2, 1, 0.5, 0.25, 0.1, 0.05, 0.02, 0.01];
  const gridStep = (s) => gridSteps.filter((g) => g * s >= 60).pop() || 90;
  const drawGraticule = ({ dpr, s, v }) => {
    const step = gridStep(s);
    pixels(dpr);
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
  // The places labels hold, by cells of 64 pixels, so that a new one is held against its
  // neighbours only.
  const labelPlaces = () => {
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
    const take = (box) => {
      for (const key of new Set([cellOf(box[0], box[1]), cellOf(box[2], box[1]),
        cellOf(box[0], box[3]), cellOf(box[2], box[3])])) {
        if (!taken.has(key)) taken.set(key, []);
        taken.get(key).push(box);
      }
    };
    return { clash, take };
  };
  // Map numbers where they fit inside their box, none over another, the smaller boxes first.
  const drawLabels = ({ s, v, taken: places }) => {
    textStyle(12, "center");
    let labels = 0;
    for (let k = drawn.length - 1; k >= 0 && labels < 200; --k) {
      const i = drawn[k];
      // Most boxes of a far view are too low for a number: told before anything is measured.
      if ((north(i) - south(i)) * s < 18 || north(i) < v.south || south(i) > v.north) continue;
      for (const [w, e] of parts(i)) {
        if (e < v.west || w > v.east) continue;
        const left = toX(Math.max(w, v.west)), right = toX(Math.min(e, v.east));
        const top = toY(Math.min(north(i), v.north)), bottom = toY(Math.max(south(i), v.south));
        const text = String(rows.number(i));
        const tw = text.length * 7.5 + 6;
        if (right - left < tw || bottom - top < 18) continue;
        const x = (left + right) / 2, y = (top + bottom) / 2;
        const box = [x - tw / 2, y - 9, x + tw / 2, y + 9];
        if (places.clash(box)) continue;
        places.take(box);
        haloText(text, x, y);
        ++labels;
        break;
      }
    }
  };
  // Place names, largest first, each beside its dot where it clashes with no map number and no
  // other name: the closer the view, the smaller the places that find room.
  const kPlaceLabels = 60;
  const drawPlaces = ({ v, taken }) => {
    textStyle(11, "left");
    let labels = 0;
    for (const p of places) {
      if (labels >= kPlaceLabels) break;
      if (p.lat < v.south || p.lat > v.north || p.lon < v.west || p.lon > v.east) continue;
      const x = toX(p.lon), y = toY(p.lat);
      const w = (p.width ??= ctx.measureText(p.name).width);  // the font never changes
      // The name right of its dot, else left, above or below it.
      const spot = [[x + 5, y], [x - 5 - w, y], [x - w / 2, y - 12], [x - w / 2, y + 12]]
        .find(([tx, ty]) => !taken.clash([tx - 1, ty - 8, tx + w + 1, ty + 8]) &&
          !taken.clash([x - 3, y - 3, x + 3, y + 3]));
      if (!spot) continue;
      const [tx, ty] = spot;
      taken.take([tx - 1, ty - 8, tx + w + 1, ty + 8]);
      taken.take([x - 3, y - 3, x + 3, y + 3]);
      ctx.fillStyle = "#1e1e1e";
      ctx.fillRect(x - 2, y - 2, 4, 4);
      haloText(p.name, tx, ty);
      ++labels;
    }
  };
  // Coordinates along the left and bottom edges, held before the map numbers so that none is
  // drawn over them; the latitudes once, at the left.
  const edgeDegrees = ({ s, v, taken }, first) => {
    const width = viewport.width(), height = viewport.height();
    const step = gridStep(s);
    const x0 = toX(-180), y0 = toY(90);
    const held = [];
    const hold = (text, x, y, align) => {
      const w = ctx.measureText(text).width;
      const left = align === "left" ? x : x - w / 2;
      const box = [left - 2, y - 8, left + w + 2, y + 8];
      if (taken.clash(box)) return;
      taken.take(box);
      held.push([text, x, y, align]);
    };
    textStyle(11, "left");
    for (let lat = Math.ceil(v.south / step) * step; first && lat <= v.north; lat += step) {
      const y = toY(lat);
      if (y > 10 && y < height - 24) hold(f.degrees(lat, "N", "S"), Math.max(4, x0 + 4), y, "left");
    }
    for (let lon = Math.ceil(v.west / step) * step; lon <= v.east; lon += step) {
      const x = toX(lon);
      const y = Math.min(height, y0 + 180 * s) - 9;
      if (x > 50 && x < width - 24) hold(f.degrees(lon, "E", "W"), x, y, "center");
    }
    return held;
  };
  const drawEdgeDegrees = (held) => {
    for (const [text, x, y, align] of held) {
      textStyle(11, align);
      haloText(text, x, y);
    }
  };

  // The lit map and the one the arrow keys are at, over everything, and the spot.
  const outline = (i, s, colour, lineWidth) => {
    ctx.strokeStyle = colour;
    ctx.lineWidth = lineWidth;
    for (const part of parts(i)) ctx.strokeRect(...rectOf(i, part, s));
  };
  const isBox = (i) => i !== null && rows.kind(i) === f.kBox && onMap[i];
  const drawMarks = ({ s }) => {
    const lit = state.lit, keyBox = state.keyBox;
    if (isBox(lit)) {
      ctx.fillStyle = rows.colourOf(resOf(lit)) + "66";
      for (const part of parts(lit)) ctx.fillRect(...rectOf(lit, part, s));
      outline(lit, s, "#1e1e1e", 3);
    }
    if (keyBox !== null && document.activeElement === canvas) {
      outline(keyBox, s, "#fff", 5);
      outline(keyBox, s, "#1e1e1e", 3);
    }
    const hover = state.hover;
    if (hover !== lit && isBox(hover)) outline(hover, s, "#1e1e1e", 1.5);
  };
  // Some of the box in one of the copies of the world in view.
  const inSight = (i) => viewport.boundsEach().some((v) => north(i) >= v.south && south(i) <= v.north &&
    parts(i).some(([w, e]) => e >= v.west && w <= v.east));
  // A lit box off view: a pointer on the map's edge toward it, the shorter way round the world.
  const drawToward = ({ s }) => {
    const i = state.lit;
    delete canvas.dataset.toward;
    if (!isBox(i) || inSight(i)) return;
    const width = viewport.width(), height = viewport.height(), view = viewport.view;
    const [lon, lat] = rows.centre(i);
    const dx = viewport.wrap(lon - view.lon) * s, dy = toY(lat) - height / 2;
    const reach = Math.min(Math.abs(dx) > 0 ? (width / 2 - 12) / Math.abs(dx) : Infinity,
      Math.abs(dy) > 0 ? (height / 2 - 12) / Math.abs(dy) : Infinity);
    const x = width / 2 + dx * reach, y = height / 2 + dy * reach;
    const angle = Math.atan2(dy, dx);
    ctx.beginPath();
    ctx.moveTo(x + 10 * Math.cos(angle), y + 10 * Math.sin(angle));
    ctx.lineTo(x + 9 * Math.cos(angle + 2.3), y + 9 * Math.sin(angle + 2.3));
    ctx.lineTo(x + 9 * Math.cos(angle - 2.3), y + 9 * Math.sin(angle - 2.3));
    ctx.closePath();
    ctx.lineWidth = 3;
    ctx.strokeStyle = "#fff";
    ctx.stroke();
    ctx.fillStyle = "#1e1e1e";
    ctx.fill();
    canvas.dataset.toward = `${Math.round(x)},${Math.round(y)}`;
  };
  // A crosshair on a white halo: arms with a gap, so that the point itself stays seen.
  const crosshair = (x, y, colour, ring) => {
    ctx.beginPath();
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      ctx.moveTo(x + 4 * dx, y + 4 * dy);
      ctx.lineTo(x + 14 * dx, y + 14 * dy);
    }
    if (ring) {
      ctx.moveTo(x + 8, y);
      ctx.arc(x, y, 8, 0, 2 * Math.PI);
    }
    ctx.lineWidth = 4;
    ctx.strokeStyle = "#fff";
    ctx.stroke();
    ctx.lineWidth = 2;
    ctx.strokeStyle = colour;
    ctx.stroke();
  };
  // The point Enter lists, in the degrees of the view (past 180 where it is there): the middle
  // of the part of the keys' box in view, or the view's centre.
  const keyPoint = () => {
    const i = state.keyBox;
    let found = null;
    if (isBox(i)) {
      viewport.eachCopy((at) => {
        const v = viewport.bounds();
        for (const [w, e] of parts(i)) {
          const west = Math.max(w, v.west), east = Math.min(e, v.east);
          const south = Math.max(rows.south(i), v.south), north = Math.min(rows.north(i), v.north);
          if (!found && west <= east && south <= north) found = [(west + east) / 2 + at, (south + north) / 2];
        }
      });
    }
    return found || [viewport.view.lon, viewport.view.lat];
  };
  const drawSpot = () => {
    if (state.spot) crosshair(toX(state.spot.lon), toY(state.spot.lat), "#b00020", true);
  };
  const drawKeyPoint = () => {
    if (document.activeElement !== canvas) return;
    const [lon, lat] = keyPoint();
    crosshair(toX(lon), toY(lat), "#1e1e1e", false);
  };

  // Each layer in every copy of the world in view before the next layer.
  const draw = () => {
    const dpr = devicePixelRatio || 1, s = viewport.scale(), taken = labelPlaces();
    const frame = () => ({ dpr, s, v: viewport.bounds(), taken });
    const inCopies = (job) => viewport.eachCopy(() => job(frame()));
    pixels(dpr);
    ctx.fillStyle = "#eef1f4";
    ctx.fillRect(0, 0, viewport.width(), viewport.height());
    inCopies(drawGround);
    drawBoxes(frame());
    inCopies(drawGraticule);
    const degrees = [];
    viewport.eachCopy((at, k) => degrees.push(...edgeDegrees(frame(), k === 0)));
    inCopies(drawLabels);
    inCopies(drawPlaces);
    drawEdgeDegrees(degrees);
    inCopies(drawMarks);
    drawToward(frame());
    inCopies(drawSpot);
    drawKeyPoint();
  };
  const redraw = () => frames.later(draw);

  // The canvas follows its box's size, drawn at once so that it is never seen blank.
  const resize = () => {
    const rect = canvas.getBoundingClientRect();
    if (!viewport.resize(rect.width, rect.height)) return;
    const dpr = devicePixelRatio || 1;
    canvas.width = Math.round(rect.width * dpr);
    canvas.height = Math.round(rect.height * dpr);
    viewport.clamp();
    draw();
    frames.whenIdle(prepareWorld);
  };
  new ResizeObserver(resize).observe(canvas);
  canvas.addEventListener("focus", redraw);
  canvas.addEventListener("blur", redraw);

  // The smallest box on the map under a point of the world, or null.
  const boxAt = (lon, lat) => {
    for (let k = drawn.length - 1; k >= 0; --k) if (rows.covers(drawn[k], lon, lat)) return drawn[k];
    return null;
  };

  return { draw, redraw, refresh, resize, boxesShown: () => drawn, onMap: (i) => onMap[i] === 1,
    keyPoint, boxAt, inSight };
};

