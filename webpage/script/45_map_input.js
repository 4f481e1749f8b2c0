// The map's pointer and keys: a drag pans, two fingers pinch, the wheel and the buttons zoom, a
// click or Enter picks the spot, and the arrow keys step from box to box among those shown. The
// corner says the point under the pointer and the map whose box it is in.
const makeMapInput = (page, rows, viewport, state, mapDraw, f, places, { moved, setSpot }) => {
  const { canvas } = page;
  const { view } = viewport;
  // The box the keys are at stays theirs while some of it is in view.
  const keepKeyBox = () => {
    const i = state.keyBox;
    if (i === null || mapDraw.inSight(i)) return;
    state.keyBox = null;
    page.focusNote.textContent = "Enter lists the maps at the crosshair, the middle of the view.";
  };
  const zoomAt = (factor, x, y) => {
    viewport.zoomAt(factor, x, y);
    keepKeyBox();
    moved();
  };
  const panBy = (dx, dy) => {
    viewport.panBy(dx, dy);
    keepKeyBox();
    moved();
  };
  // The view moved to show the box, when it is not in view already.
  const showBox = (i) => {
    if (rows.kind(i) !== f.kBox) return;
    const { north, south, parts } = rows;
    const inside = viewport.boundsEach().some((v) => north(i) <= v.north && south(i) >= v.south &&
      parts(i).every(([w, e]) => w >= v.west && e <= v.east));
    if (inside) return;
    const [w, e] = parts(i).reduce((a, b) => (b[1] - b[0] > a[1] - a[0] ? b : a));
    const fit = Math.min(360 / (e - w), 180 / (north(i) - south(i))) / 1.5;
    view.zoom = Math.min(view.zoom, Math.max(1, fit));
    view.lon = (w + e) / 2;
    view.lat = (north(i) + south(i)) / 2;
    moved();
  };

  const pointers = new Map();
  let dragged = 0, pinch = 0;
  const local = (e) => {
    const r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  };
  // The point under the pointer, and the smallest map there.
  const hover = (e) => {
    const { lon, lat, inside: inWorld } = viewport.worldAt(...local(e));
    const box = inWorld ? mapDraw.boxAt(lon, lat) : null;
    const m = box === null ? null : rows.row(box);
    page.pointerAt.textContent = !inWorld ? "" : places.sayPoint({ lat, lon }) +
      (m ? ` \u2014 map ${m[f.kNumber]} ${f.shownText(m[f.kTitle]).trim()}` : "");
    if (box !== state.hover) {
      state.hover = box;
      mapDraw.redraw();
    }
  };
  canvas.addEventListener("pointerleave", () => {
    page.pointerAt.textContent = "";
    state.hover = null;
    mapDraw.redraw();
  });
  const spread = () => {
    const [a, b] = [...pointers.values()];
    return [Math.hypot(a[0] - b[0], a[1] - b[1]), (a[0] + b[0]) / 2, (a[1] + b[1]) / 2];
  };
  canvas.addEventListener("pointerdown", (e) => {
    try {
      canvas.setPointerCapture(e.pointerId);
    } catch {
      // a pointer that is no longer down is not followed outside the map
    }
    pointers.set(e.pointerId, local(e));
    dragged = 0;
    if (pointers.size === 2) pinch = spread()[0];
  });
  canvas.addEventListener("pointermove", (e) => {
    if (e.pointerType !== "touch") hover(e);
    if (!pointers.has(e.pointerId)) return;
    const [x0, y0] = pointers.get(e.pointerId);
    const [x, y] = local(e);
    pointers.set(e.pointerId, [x, y]);
    if (pointers.size === 1) {
      dragged += Math.abs(x - x0) + Math.abs(y - y0);
      if (dragged > 4) panBy(x - x0, y - y0);
    } else if (pointers.size === 2) {
      const [d, cx, cy] = spread();
      dragged = Infinity;
      if (pinch > 0) zoomAt(d / pinch, cx, cy);
      pinch = d;
    }
  });
  const pointerEnd = (e) => {
    if (!pointers.has(e.pointerId)) return;
    const [x, y] = local(e);
    pointers.delete(e.pointerId);
    if (e.type === "pointerup" && pointers.size === 0 && dragged <= 4) {
      const { lon, lat, inside } = viewport.worldAt(x, y);
      if (inside) setSpot({ lon, lat });
    }
  };
  canvas.addEventListener("pointerup", pointerEnd);
  canvas.addEventListener("pointercancel", pointerEnd);
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [x, y] = local(e);
    zoomAt(Math.exp(-e.deltaY * (e.deltaMode === 1 ? 0.05 : 0.002)), x, y);
  }, { passive: false });
  page.zoomIn.addEventListener("click", () => zoomAt(2));
  page.zoomOut.addEventListener("click", () => zoomAt(0.5));
  page.zoomAll.addEventListener("click", () => {
    view.zoom = 1;
    moved();
  });

  // The box the keys are at, while it is shown.
  const atBox = () => state.keyBox !== null && mapDraw.onMap(state.keyBox);
  // The arrow keys step to the nearest box that way among those shown.
  const stepBox = (dx, dy) => {
    const from = atBox() ? rows.centre(state.keyBox) : [view.lon, view.lat];
    let best = null, bestScore = Infinity;
    for (const i of mapDraw.boxesShown()) {
      if (i === state.keyBox) continue;
      const [lon, y] = rows.centre(i);
      const east = viewport.wrap(lon - from[0]);  // the shorter way round the world
      const along = east * dx + (y - from[1]) * dy;
      const across = Math.abs(east * dy - (y - from[1]) * dx);
      if (atBox() && (along <= 0 || across > 2 * along)) continue;
      const score = atBox() ? along + 2 * across : Math.hypot(east, y - from[1]);
      if (score < bestScore || (score === bestScore && i < best)) [best, bestScore] = [i, score];
    }
    if (best === null) return;
    state.keyBox = best;
    showBox(best);
    const m = rows.row(best);
    page.focusNote.textContent = `Map ${m[f.kNumber]}, ${f.shownText(m[f.kTitle]).trim()}, ` +
      `${f.twoDecimals(m[f.kSouth])} to ${f.twoDecimals(m[f.kNorth])} latitude, ` +
      `${f.twoDecimals(m[f.kWest])} to ${f.twoDecimals(m[f.kEast])} longitude. Enter lists the maps here.`;
    mapDraw.redraw();
  };
  const arrows = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] };
  canvas.addEventListener("keydown", (e) => {
    const pan = Math.min(viewport.width(), viewport.height()) / 4;
    if (e.key in arrows) {
      const [dx, dy] = arrows[e.key];
      if (e.shiftKey) panBy(-dx * pan, dy * pan);
      else stepBox(dx, dy);
    } else if (e.key === "+" || e.key === "=") {
      zoomAt(2);
    } else if (e.key === "-" || e.key === "_") {
      zoomAt(0.5);
    } else if (e.key === "Enter" || e.key === " ") {
      const [lon, lat] = mapDraw.keyPoint();
      setSpot({ lon: viewport.wrap(lon), lat });
    } else if (e.key === "Escape" && state.spot) {
      setSpot(null);
    } else {
      return;
    }
    e.preventDefault();
  });

  return { showBox };
};

