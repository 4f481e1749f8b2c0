#!/usr/bin/python3
"""ktxidx kml on a web globe: CesiumJS (the npm package, from local files) in headless Chromium
loads the sample's KML, renders frames until every placemark is drawn, and must never report a
render error; every placemark is there by name, and those of the whole world's folder are hidden
while the rest show. Nothing is fetched from the network.

Usage: globe_test.py KTXIDX SAMPLE_INDEX [unittest arguments]
Exit 77 when Chromium, its driver, Selenium or the npm packages (cesium among them) are
missing, or with KTX_NO_BROWSER=1 (a failure when CI=true).
"""
import collections
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
CESIUM = os.path.join(HERE, "node_modules", "cesium", "Build", "Cesium")
KTXIDX = SAMPLE = None

from chromium import browser_missing, start_browser

KML_NS = "{http://www.opengis.net/kml/2.2}"

# A globe with nothing but the KML: no imagery, terrain or search, which would go to the network.
PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>globe</title>
<script>window.CESIUM_BASE_URL = %(base)s;</script>
<script src=%(script)s></script>
</head><body style="margin:0"><div id="globe" style="width:400px;height:300px"></div></body></html>
"""

# Loads the KML, lets the globe's own render loop draw it until the data sources are ready and
# some frames after, and tells what it saw: the render errors, whether everything was drawn, and
# the placemarks' names with their polygon count and whether each shows. A render error stops
# the loop.
LOAD_AND_RENDER = """
const [kmlUrl, done] = arguments;
const errors = [];
let frames = 0;
const viewer = new Cesium.Viewer("globe", {
  baseLayer: false, geocoder: false, baseLayerPicker: false, animation: false, timeline: false,
  homeButton: false, sceneModePicker: false, navigationHelpButton: false,
  fullscreenButton: false, infoBox: false, selectionIndicator: false, skyBox: false,
  skyAtmosphere: false,
});
viewer.scene.renderError.addEventListener((scene, error) => {
  errors.push(String((error && error.stack) || error));
});
viewer.scene.postRender.addEventListener(() => ++frames);
const tell = (source) => {
  // A placemark is an entity with a description whose parent has none; the polygons are it or
  // its children (a MultiGeometry's).
  const entities = source ? source.entities.values : [];
  const placemarks = entities.filter(
      (e) => e.description !== undefined && !(e.parent && e.parent.description !== undefined));
  const polygons = new Map(placemarks.map((p) => [p, 0]));
  for (const e of entities) {
    const owner = polygons.has(e) ? e : e.parent;
    if (e.polygon && polygons.has(owner)) polygons.set(owner, polygons.get(owner) + 1);
  }
  done({
    errors, frames, ready: viewer.dataSourceDisplay.ready,
    placemarks: placemarks.map((p) => [p.name, polygons.get(p)]),
    hidden: placemarks.filter((p) => !p.isShowing).map((p) => p.name),
  });
};
Cesium.KmlDataSource.load(kmlUrl, {camera: viewer.scene.camera, canvas: viewer.scene.canvas})
  .then((source) => viewer.dataSources.add(source))
  .then((source) => {
    let readyAt = null;
    const wait = () => {
      if (readyAt === null && viewer.dataSourceDisplay.ready) readyAt = frames;
      if (errors.length || (readyAt !== null && frames >= readyAt + 30)) tell(source);
      else setTimeout(wait, 20);
    };
    wait();
  })
  .catch((error) => { errors.push(String(error.stack || error)); tell(null); });
"""


class Globe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        cls.driver = start_browser(width=800, height=600, arguments=(
            "--allow-file-access-from-files", "--enable-unsafe-swiftshader",
            "--use-angle=swiftshader"))
        cls.driver.set_script_timeout(120)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work)

    def render(self, kml_path):
        page = os.path.join(self.work, "globe.html")
        base = pathlib.Path(CESIUM).as_uri() + "/"
        with open(page, "w", encoding="utf-8") as f:
            f.write(PAGE % {"base": json.dumps(base), "script": json.dumps(base + "Cesium.js")})
        self.driver.get(pathlib.Path(page).as_uri())
        self.driver.get_log("performance")
        seen = self.driver.execute_async_script(LOAD_AND_RENDER, pathlib.Path(kml_path).as_uri())
        elsewhere = [m for m in (json.loads(e["message"])["message"]
                                 for e in self.driver.get_log("performance"))
                     if m["method"] == "Network.requestWillBeSent"
                     and not m["params"]["request"]["url"].startswith(("file:", "data:", "blob:"))]
        self.assertEqual(elsewhere, [], "the globe asked the network")
        return seen

    def test_every_placemark_of_the_sample_renders_without_an_error(self):
        kml = os.path.join(self.work, "maps.kml")
        subprocess.run([KTXIDX, "kml", SAMPLE, "-o", kml], check=True, capture_output=True)
        document = ET.parse(kml)
        names = [p.findtext(KML_NS + "name") for p in document.iter(KML_NS + "Placemark")]
        self.assertEqual(len(names), 169)
        [folder] = document.iter(KML_NS + "Folder")
        self.assertEqual(folder.findtext(KML_NS + "visibility"), "0")
        world = [p.findtext(KML_NS + "name") for p in folder.iter(KML_NS + "Placemark")]
        self.assertIn("World", world)
        self.assertNotIn("Equatorial Belt", world)
        seen = self.render(kml)
        self.assertEqual(seen["errors"], [])
        self.assertTrue(seen["ready"], f"not drawn after {seen['frames']} frames")
        self.assertEqual(collections.Counter(name for name, _ in seen["placemarks"]),
                         collections.Counter(names))
        self.assertEqual([name for name, polygons in seen["placemarks"] if polygons == 0], [])
        self.assertEqual(collections.Counter(seen["hidden"]), collections.Counter(world))
        # A box round the world is three pieces, one across the antimeridian two parts.
        halves = dict(seen["placemarks"])
        self.assertEqual((halves["Equatorial Belt"], halves["World"], halves["Fiji Islands"]),
                         (3, 3, 2))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    KTXIDX, SAMPLE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = browser_missing()
    if not missing and not os.path.exists(os.path.join(CESIUM, "Cesium.js")):
        missing = "cesium is not installed (scripts/bootstrap --tests --packages-only)"
    if missing:
        print(f"globe_test: {missing}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
