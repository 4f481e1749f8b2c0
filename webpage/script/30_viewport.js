// The map's view over the canvas: degrees to pixels and back, and the view kept on the world.
const makeViewport = (view) => {
  let width = 0, height = 0;  // CSS pixels
  const kMaxZoom = 512;
  const baseScale = () => Math.min(width / 360, height / 180) || 1;
  const scale = () => baseScale() * view.zoom;  // pixels per degree
  // What cannot fill the canvas stays centred.
  const clamp = () => {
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
  const bounds = () => ({
    west: Math.max(-180, toLon(0)), east: Math.min(180, toLon(width)),
    south: Math.max(-90, toLat(height)), north: Math.min(90, toLat(0)),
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
    view.lon = lon - (x - width / 2) / scale();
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
    view, width: () => width, height: () => height, scale, clamp, toX, toY, toLon, toLat, bounds,
    resize, zoomAt, panBy, zoomToFit,
  };
};

