#!/usr/bin/env python3
"""Writes the bench's comparison pages: the same GeoJSON drawn by Leaflet and by OpenLayers, the
boxes filled and outlined in the page's colours by resolution, on a plain ground (no tiles: the
pages fetch nothing), the libraries copied beside them from bench/node_modules (bench/package.json
pins them; `npm ci` in bench/ installs them). Each page sets data-ready on <html> once its
features are drawn and keeps its map in window.benchMap, with benchZoom(factor, lon, lat) and
benchPan(dx) for the bench to drive.

Usage: compare_pages.py GEOJSON OUT_DIR     (writes leaflet.html, ol.html and their files)
"""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = os.path.join(HERE, "node_modules")
# The page's resolution colours (the static map's legend), the rest grey.
COLOURS = {"L": "#1f77b4", "M": "#2ca02c", "H": "#ff7f0e", "V": "#d62728", "X": "#9467bd"}

HEAD = """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>{title}</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="{css}">
<style>html, body, #map {{ margin: 0; height: 100%; }} #map {{ background: #d8e8f5; }}</style>
</head><body><div id="map"></div>
<script src="{js}"></script><script src="features.js"></script>
<script>
const colours = {colours};
const colourOf = (p) => colours[p.resolution] || "#7f7f7f";
"""

LEAFLET = """const map = L.map("map", { crs: L.CRS.EPSG4326, preferCanvas: true, zoomSnap: 0,
  worldCopyJump: false });
L.geoJSON(features, { style: (f) => ({ color: colourOf(f.properties), weight: 1,
  fillOpacity: 0.07 }) }).addTo(map);
map.fitWorld({ animate: false });
const world = map.getZoom();
window.benchMap = map;
window.benchZoom = (factor, lon, lat) => map.setView(lat === undefined ? map.getCenter()
  : [lat, lon], world + Math.log2(factor), { animate: false });
window.benchPan = (dx) => map.panBy([dx, 0], { animate: false });
requestAnimationFrame(() => { document.documentElement.dataset.ready = ""; });
</script></body></html>
"""

OPENLAYERS = """const style = {};
const styleOf = (feature) => {
  const colour = colourOf(feature.getProperties());
  return (style[colour] ??= new ol.style.Style({ stroke: new ol.style.Stroke({ color: colour,
    width: 1 }), fill: new ol.style.Fill({ color: colour + "12" }) }));
};
const source = new ol.source.Vector({ features: new ol.format.GeoJSON().readFeatures(features) });
const view = new ol.View({ projection: "EPSG:4326", center: [0, 0], zoom: 0 });
const map = new ol.Map({ target: "map", view, layers: [new ol.layer.Vector({ source,
  style: styleOf })] });
view.fit([-180, -90, 180, 90], { size: map.getSize() });
const world = view.getZoom();
window.benchMap = map;
window.benchZoom = (factor, lon, lat) => {
  if (lat !== undefined) view.setCenter([lon, lat]);
  view.setZoom(world + Math.log2(factor));
};
window.benchPan = (dx) => {
  const c = view.getCenter();
  view.setCenter([c[0] - dx * view.getResolution(), c[1]]);
};
map.once("rendercomplete", () => { document.documentElement.dataset.ready = ""; });
</script></body></html>
"""


def main(geojson, out):
    with open(geojson, encoding="utf-8") as f:
        text = f.read()
    json.loads(text)  # a bad file is said here, not as a blank page
    with open(os.path.join(out, "features.js"), "w", encoding="utf-8") as f:
        f.write("const features = " + text.rstrip() + ";\n")
    for source, name in [("leaflet/dist/leaflet.js", "leaflet.js"),
                         ("leaflet/dist/leaflet.css", "leaflet.css"),
                         ("ol/dist/ol.js", "ol.js"), ("ol/ol.css", "ol.css")]:
        path = os.path.join(MODULES, source)
        if not os.path.exists(path):
            sys.exit(f"compare_pages.py: {path} is missing (npm ci in bench/)")
        shutil.copy(path, os.path.join(out, name))
    colours = json.dumps(COLOURS)
    for page, title, css, js, body in [
            ("leaflet.html", "Leaflet", "leaflet.css", "leaflet.js", LEAFLET),
            ("ol.html", "OpenLayers", "ol.css", "ol.js", OPENLAYERS)]:
        with open(os.path.join(out, page), "w", encoding="utf-8") as f:
            f.write(HEAD.format(title=title, css=css, js=js, colours=colours) + body)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
