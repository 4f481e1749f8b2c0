#!/usr/bin/python3
"""Times the catalogue page beside Leaflet's and OpenLayers' pages over the same GeoJSON
(bench/compare_pages.py), in one headless Chromium and one run: how soon each is usable (from
navigation to the frame after its maps are drawn), the longest frame of the same zooms and pans
(the world, twice closer, Paris at sheet scale, a pan there and back, across 180), and the
JavaScript heap after them. The nine steps are taken in turn, five times over, so that each
moves the view from where the step before left it: a library need not draw a view again that
has not changed (OpenLayers does not), and five times the same step in place would time four
frames with nothing to draw. Each frame runs to the frame after the step; OpenLayers' to its
rendercomplete where that comes later. Medians of 5; the ratios are ours to theirs. Several of
our pages (say, before and after a change) are timed in the same run, beside the same two.

Usage: compare_bench.py [--in-place] OUR_PAGE [OUR_PAGE...] LEAFLET_PAGE OL_PAGE
  --in-place   each step five times over where it is, as this bench timed them before
"""
import os
import statistics
import sys

from chromium import start_browser
from web_page_bench import AFTER_FRAME, DRAG, RUNS

# From navigation to the frame after the page says it is ready.
READY = """
const done = arguments[arguments.length - 1];
const wait = () => ('ready' in document.documentElement.dataset
  ? requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0))
  : setTimeout(wait, 5));
wait();
"""
# To the frame after the step and, where OpenLayers drew in it, to its rendercomplete (which it
# fires from a task after the frame).
OL_AFTER = """
const done = arguments[arguments.length - 1];
const map = window.benchMap;
let drew = false, complete = null, after = null;
const t0 = performance.now();
const finish = () => {
  if (after === null || (drew && complete === null)) return;
  ol.Observable.unByKey(keys);
  done(Math.max(after, complete || 0) - t0);
};
const keys = [map.once('postrender', () => { drew = true; }),
  map.once('rendercomplete', () => { complete = performance.now(); finish(); })];
(new Function(arguments[0]))();
requestAnimationFrame(() => setTimeout(() => { after = performance.now(); finish(); }, 0));
"""
# The steps: a name, then a zoom (factor of the whole world, longitude, latitude) or a pan.
STEPS = [("world", (1, 0, 0)), ("zoom in", (2, 0, 0)), ("zoom in again", (4, 0, 0)),
         ("to Paris at sheet scale", (60, 2.35, 48.85)), ("pan there", 40),
         ("pan back there", -40), ("zoom out there", (30, 2.35, 48.85)),
         ("zoom in there", (60, 2.35, 48.85)), ("across 180", (20, 180, -17))]


def step_script(ours, step):
    if isinstance(step, int):
        return DRAG.format(step) if ours else f"benchPan({step});"
    factor, lon, lat = step
    if ours:
        return f"location.hash = 'view={lon},{lat},{factor}';"
    return f"benchZoom({factor}, {lon}, {lat});"


def measure(driver, page, ours, openlayers, in_place):
    url = "file://" + page
    loads = []
    for _ in range(RUNS):
        driver.get("about:blank")
        driver.get(url)
        loads.append(driver.execute_async_script(READY))
    after = OL_AFTER if openlayers else AFTER_FRAME
    times = {name: [] for name, _ in STEPS}
    for _ in range(1 if in_place else RUNS):
        for name, step in STEPS:
            for _ in range(RUNS if in_place else 1):
                times[name].append(driver.execute_async_script(after, step_script(ours, step)))
    frames = {name: statistics.median(ms) for name, ms in times.items()}
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    usage = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    # The heap's objects; the data of typed arrays lies outside it, and is said beside.
    return statistics.median(loads), frames, usage["usedSize"], usage.get("backingStorageSize", 0)


def main(ours_pages, leaflet, openlayers, in_place):
    driver = start_browser(width=1600, height=1000)
    driver.set_script_timeout(300)
    # Our pages by file name, or "ours" where there is one.
    ours = [(os.path.basename(p) if len(ours_pages) > 1 else "ours", p) for p in ours_pages]
    try:
        results = {}
        for label, page, is_ours in [*((l, p, True) for l, p in ours), ("Leaflet", leaflet, False),
                                     ("OpenLayers", openlayers, False)]:
            results[label] = measure(driver, page, is_ours, label == "OpenLayers", in_place)
            load, frames, heap, buffers = results[label]
            worst = max(frames.items(), key=lambda kv: kv[1])
            print(f"  {label}: usable after {load:.0f} ms, longest zoom or pan frame "
                  f"{worst[1]:.1f} ms ({worst[0]}), JS heap {heap / 1e6:.1f} MB "
                  f"(and {buffers / 1e6:.1f} MB of array buffers)")
            for name, ms in frames.items():
                print(f"    {name}: {ms:.1f} ms")
        for ours_label, _ in ours:
            load, frames, heap, _ = results[ours_label]
            for label in ("Leaflet", "OpenLayers"):
                their_load, their_frames, their_heap, _ = results[label]
                print(f"  {ours_label} to {label}: usable {load / their_load:.2f}x, longest frame "
                      f"{max(frames.values()) / max(their_frames.values()):.2f}x, heap "
                      f"{heap / their_heap:.2f}x")
    finally:
        driver.quit()


if __name__ == "__main__":
    args = sys.argv[1:]
    in_place = args[:1] == ["--in-place"]
    if in_place:
        args = args[1:]
    if len(args) < 3 or any(a.startswith("-") for a in args):
        sys.exit(__doc__)
    main(args[:-2], args[-2], args[-1], in_place)
