#!/usr/bin/python3
"""Times a page of ktxidx html in headless Chromium: from navigation to the first frame drawn
after the page's script is ready, each header's sort, a keystroke in the search, a zoom and a pan
of the map, the layout shift, the page's element count and, for pages of at most 3,000 maps,
printing the table to PDF. Each time runs to the frame after the change, so style, layout and
paint are in it. The search is typed titles, numbers, places and points; the map is zoomed and
panned over the world and at sheet scale over Paris, with its place names drawn, and across 180°.

Usage: web_page_bench.py PAGE LOAD_MS SORT_MS KEY_MS FRAME_MS [PAGE ...]
(a target of - is none; medians of 5 runs). The last page is timed again with the CPU slowed
four times, as a phone's, against no targets.
"""
import statistics
import sys
import time

from chromium import start_browser
from selenium.webdriver.common.by import By

RUNS = 5
# Runs the change, then waits for the frame after it.
AFTER_FRAME = """
const done = arguments[arguments.length - 1];
const t0 = performance.now();
(new Function(arguments[0]))();
requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
"""
CLICK = "document.querySelectorAll('#maps thead button')[{}].click();"
TYPE = ("const q = document.getElementById('q'); q.value = {!r};"
        "q.dispatchEvent(new Event('input'));")
# A wheel notch over a point of the map, and a drag of 40 pixels.
WHEEL = ("const c = document.getElementById('chart'), r = c.getBoundingClientRect();"
         "c.dispatchEvent(new WheelEvent('wheel', {{deltaY: {}, clientX: r.left + r.width * .55,"
         " clientY: r.top + r.height * .3, bubbles: true, cancelable: true}}));")
DRAG = ("const c = document.getElementById('chart'), r = c.getBoundingClientRect();"
        "const at = (x, type) => c.dispatchEvent(new PointerEvent(type, {{pointerId: 7,"
        " clientX: r.left + x, clientY: r.top + 100, bubbles: true}}));"
        "at(200, 'pointerdown'); at(200 + {0}, 'pointermove'); at(200 + {0}, 'pointerup');")
SHIFT = """
const done = arguments[arguments.length - 1];
new PerformanceObserver(() => {}).observe({type: 'layout-shift', buffered: true});
let sum = 0;
new PerformanceObserver((list) => {
  for (const e of list.getEntries()) if (!e.hadRecentInput) sum += e.value;
}).observe({type: 'layout-shift', buffered: true});
setTimeout(() => done(sum), 500);
"""


def verdict(ms, target):
    if target == "-":
        return ""
    return f" (target {target}) " + ("PASS" if ms <= float(target) else "MISS")


def load_ms(driver, url):
    driver.get("about:blank")
    driver.get(url)
    return driver.execute_async_script(
        "const done = arguments[0];"
        "requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));")


def timed(driver, script):
    return statistics.median(driver.execute_async_script(AFTER_FRAME, script) for _ in range(RUNS))


def bench(driver, page, load_target, sort_target, key_target, frame_target, label=""):
    url = "file://" + page
    loads = [load_ms(driver, url) for _ in range(RUNS)]
    ready = driver.execute_script("return 'ready' in document.documentElement.dataset;")
    maps = driver.execute_script("return JSON.parse(document.getElementById('data')"
                                 ".textContent).maps.count;")
    maps = f"{maps}{label}"
    print(f"  {maps} maps: usable after {statistics.median(loads):.0f} ms"
          f"{verdict(statistics.median(loads), load_target)}" + ("" if ready else " (no script!)"))
    shift = driver.execute_async_script(SHIFT)
    print(f"  {maps} maps: layout shift {shift:.3f}{verdict(shift, '0.05')}")
    nodes = driver.execute_script("return document.getElementsByTagName('*').length;")
    print(f"  {maps} maps: {nodes} elements in the page")
    driver.set_script_timeout(120)
    worst = 0
    for col, name in [(0, "Map No"), (3, "Map Title"), (1, "N-S km"), (4, "Projection"),
                      (10, "Max-Lon")]:
        ms = timed(driver, CLICK.format(col))
        worst = max(worst, ms)
        print(f"    sort by {name}: {ms:.1f} ms")
    print(f"  {maps} maps: slowest sort {worst:.1f} ms{verdict(worst, sort_target)}")
    worst = 0
    # Titles and numbers, then places and points, which the search offers as well.
    for query in ["m", "ma", "map title 01", "7", "no such map", "be", "", "Paris", "zur",
                  "sao paulo", "48.85, 2.35", "48°51′N 2°21′E", ""]:
        ms = timed(driver, TYPE.format(query))
        worst = max(worst, ms)
        print(f"    keystroke to {query!r}: {ms:.1f} ms")
    print(f"  {maps} maps: slowest keystroke {worst:.1f} ms{verdict(worst, key_target)}")
    worst = 0
    for name, script in [("zoom in", WHEEL.format(-120)), ("zoom in again", WHEEL.format(-240)),
                         ("pan", DRAG.format(40)), ("pan back", DRAG.format(-40)),
                         ("zoom out", WHEEL.format(360)),
                         ("to Paris at sheet scale", "location.hash = 'view=2.35,48.85,60';"),
                         ("pan there", DRAG.format(40)), ("pan back there", DRAG.format(-40)),
                         ("zoom out there", WHEEL.format(240)),
                         ("zoom in there", WHEEL.format(-240)),
                         ("to 180° over the world", "location.hash = 'view=180,0,1.5';"),
                         ("pan across 180°", DRAG.format(40)), ("pan back across", DRAG.format(-40)),
                         ("zoom in across 180°", WHEEL.format(-240)),
                         ("zoom out across 180°", WHEEL.format(240)),
                         ("to 180° at sheet scale", "location.hash = 'view=179.9,-17,40';"),
                         ("pan across there", DRAG.format(40)), ("pan back there too", DRAG.format(-40)),
                         ("zoom out across there", WHEEL.format(240))]:
        ms = timed(driver, script)
        worst = max(worst, ms)
        print(f"    {name}: {ms:.1f} ms")
    print(f"  {maps} maps: slowest map frame {worst:.1f} ms{verdict(worst, frame_target)}")
    if not label and int(maps) <= 3000:
        driver.get(url)
        t0 = time.monotonic()
        driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69})
        s = time.monotonic() - t0
        print(f"  {maps} maps: the table printed to PDF in {s:.2f} s{verdict(s, '10')}")


def main(args):
    driver = start_browser(width=1600, height=1000)
    try:
        for i in range(0, len(args), 5):
            bench(driver, *args[i:i + 5])
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
        bench(driver, args[-5], "-", "-", "-", "-", " (CPU slowed 4x)")
    finally:
        driver.quit()


if __name__ == "__main__":
    if len(sys.argv) < 6 or (len(sys.argv) - 1) % 5:
        sys.exit(__doc__)
    main(sys.argv[1:])
