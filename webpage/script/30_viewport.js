// The map's view over the canvas: degrees to pixels and back, and the view kept on the world,
// which repeats east and west so that a view across 180° shows both sides.
const makeViewport = (view) => {
  let width = 0, height = 0;  // CSS pixels
  let shift = 0;              // degrees east at which the copy of the world being drawn lies
  const kMaxZoom = 512;
  const baseScale = () => Math.min(width / 360, height / 180) || 1;
  const scale = () => baseScale() * view.zoom;  // pixels per degree
  const wrap = (lon) => ((((lon + 180) % 360) + 360) % 360) - 180;
  const fitsAcross = () => width / 2 / scale() >= 180;
  // What cannot fill the canvas stays centred; the centre is kept between -180 and 180.
  const clamp = () => {
    view.zoom = Math.min(kMaxZoom, Math.max(1, view.zoom));
    const halfH = height / 2 / scale();
    view.lon = fitsAcross() ? 0 : wrap(view.lon);
    view.lat = halfH >= 90 ? 0 : Math.min(90 - halfH, Math.max(-90 + halfH, view.lat));
  };
  const toX = (lon) => width / 2 + (lon + shift - view.lon) * scale();
  const toY = (lat) => height / 2 - (lat - view.lat) * scale();
  const toLon = (x) => view.lon - shift + (x - width / 2) / scale();
  const toLat = (y) => view.lat - (y - height / 2) / scale();
  const bounds = () => ({
    west: Math.max(-180, toLon(0)), east: Math.min(180, toLon(width)),
    south: Math.max(-90, toLat(height)), north: Math.min(90, toLat(0)),
  });
  // The copies of the world the canvas shows, west to east, by the degrees each lies east.
  const copies = () => {
    if (fitsAcross()) return [0];
    const left = view.lon + (0 - width / 2) / scale(), right = view.lon + (width / 2) / scale();
    const found = [];
    for (let k = Math.ceil((left - 180) / 360); k * 360 - 180 <= right; ++k) found.push(k * 360);
    return found;
  };
  // Work done in each copy of the world in view, with toX, toLon and bounds in its degrees.
  const eachCopy = (job) => {
    try {
      copies().forEach((at, k) => {
        shift = at;
        job(at, k);
      });
    } finally {
      shift = 0;
    }
  };
  // The view's bounds in each copy of the world it shows.
  const boundsEach = () => {
    const all = [];
    eachCopy(() => all.push(bounds()));
    return all.filter((v) => v.west < v.east);
  };
  // The point of the world under a point of the canvas, its longitude between -180 and 180.
  const worldAt = (x, y) => ({
    lon: wrap(toLon(x)), lat: toLat(y),
    inside: Math.abs(toLat(y)) <= 90 && (!fitsAcross() || Math.abs(toLon(x)) <= 180),
  });
  // A new size of the canvas; false when it is the size it had.
  const resize = (w, h) => {
    if (w === width && h === height) return false;
    width = w;
    height = h;
    return true;
  };
  // The view zoomed by a factor about a point of the canvas, which stays where it was.
  const zoomAt = (factor, x = width / 2, y = height / 2) => {
    const lon = toLon(x), lat = toLat(y);
    view.zoom *= factor;
    clamp();
    if (!fitsAcross()) view.lon = wrap(lon - (x - width / 2) / scale());
    view.lat = lat + (y - height / 2) / scale();
  };
  const panBy = (dx, dy) => {
    view.lon -= dx / scale();
    view.lat += dy / scale();
  };

  // The zoom at which a box of these degrees fills the canvas one way and fits the other.
  const zoomToFit = (lonDegrees, latDegrees) =>
    Math.min(kMaxZoom, Math.max(1, Math.min(width / lonDegrees, height / latDegrees) / baseScale()));

  return {
    view, width: () => width, height: () => height, baseScale, scale, clamp, toX, toY, toLon, toLat, bounds,
    copies, eachCopy, boundsEach, worldAt, wrap, resize, zoomAt, panBy, zoomToFit,
  };
};
