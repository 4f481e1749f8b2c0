#!/usr/bin/python3
"""Times the catalogue page beside Leaflet's and OpenLayers' pages over the same GeoJSON
(bench/compare_pages.py), in one headless Chromium and one run: how soon each is usable (from
navigation to the frame after its maps are drawn), the longest frame of the same zooms and pans
(the world, twice closer, Paris at sheet scale, a pan there and back, across 180), and the
JavaScript heap after them. Medians of 5 runs; the ratios are ours to theirs.

Usage: compare_bench.py OUR_PAGE LEAFLET_PAGE OL_PAGE
"""
import statistics
import sys

from chromium import start_browser
from web_page_bench import AFTER_FRAME, RUNS

# From navigation to the frame after the page says it is ready.
READY = """
const done = arguments[arguments.length - 1];
const wait = () => ('ready' in document.documentElement.dataset
  ? requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0))
  : setTimeout(wait, 5));
wait();
"""
OUR_DRAG = ("const c = document.getElementById('chart'), r = c.getBoundingClientRect();"
            "const at = (x, type) => c.dispatchEvent(new PointerEvent(type, {{pointerId: 7,"
            " clientX: r.left + x, clientY: r.top + 100, bubbles: true}}));"
            "at(200, 'pointerdown'); at(200 + {0}, 'pointermove'); at(200 + {0}, 'pointerup');")
# The steps: a name, then a zoom (factor of the whole world, longitude, latitude) or a pan.
STEPS = [("world", (1, 0, 0)), ("zoom in", (2, 0, 0)), ("zoom in again", (4, 0, 0)),
         ("to Paris at sheet scale", (60, 2.35, 48.85)), ("pan there", 40),
         ("pan back there", -40), ("zoom out there", (30, 2.35, 48.85)),
         ("zoom in there", (60, 2.35, 48.85)), ("across 180", (20, 180, -17))]


def step_script(ours, step):
    if isinstance(step, int):
        return OUR_DRAG.format(step) if ours else f"benchPan({step});"
    factor, lon, lat = step
    if ours:
        return f"location.hash = 'view={lon},{lat},{factor}';"
    return f"benchZoom({factor}, {lon}, {lat});"


def measure(driver, page, ours):
    url = "file://" + page
    loads = []
    for _ in range(RUNS):
        driver.get("about:blank")
        driver.get(url)
        loads.append(driver.execute_async_script(READY))
    frames = {}
    for name, step in STEPS:
        frames[name] = statistics.median(
            driver.execute_async_script(AFTER_FRAME, step_script(ours, step)) for _ in range(RUNS))
    driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
    usage = driver.execute_cdp_cmd("Runtime.getHeapUsage", {})
    # The heap's objects; the data of typed arrays lies outside it, and is said beside.
    return statistics.median(loads), frames, usage["usedSize"], usage.get("backingStorageSize", 0)


def main(ours, leaflet, openlayers):
    driver = start_browser(width=1600, height=1000)
    driver.set_script_timeout(300)
    try:
        results = {}
        for label, page, is_ours in [("ours", ours, True), ("Leaflet", leaflet, False),
                                     ("OpenLayers", openlayers, False)]:
            results[label] = measure(driver, page, is_ours)
            load, frames, heap, buffers = results[label]
            worst = max(frames.items(), key=lambda kv: kv[1])
            print(f"  {label}: usable after {load:.0f} ms, longest zoom or pan frame "
                  f"{worst[1]:.1f} ms ({worst[0]}), JS heap {heap / 1e6:.1f} MB "
                  f"(and {buffers / 1e6:.1f} MB of array buffers)")
            for name, ms in frames.items():
                print(f"    {name}: {ms:.1f} ms")
        load, frames, heap, _ = results["ours"]
        for label in ("Leaflet", "OpenLayers"):
            their_load, their_frames, their_heap, _ = results[label]
            print(f"  ours to {label}: usable {load / their_load:.2f}x, longest frame "
                  f"{max(frames.values()) / max(their_frames.values()):.2f}x, heap "
                  f"{heap / their_heap:.2f}x")
    finally:
        driver.quit()


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
