#!/usr/bin/python3
"""Times a page of ktxidx html in headless Chromium: from navigation to the first frame drawn
after the page's script is ready, each header's sort, and a filter typed in the search box.
Each time runs to the frame after the change, so style, layout and paint are in it.

Usage: web_page_bench.py PAGE LOAD_MS SORT_MS FILTER_MS [PAGE LOAD_MS SORT_MS FILTER_MS ...]
(a target of - is none; medians of 5 runs)
"""
import statistics
import sys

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


def verdict(ms, target):
    if target == "-":
        return ""
    return f" (target {target} ms) " + ("PASS" if ms <= float(target) else "MISS")


def load_ms(driver, url):
    driver.get(url)
    return driver.execute_async_script(
        "const done = arguments[0];"
        "requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));")


def bench(driver, page, load_target, sort_target, filter_target):
    url = "file://" + page
    rows = None
    loads = []
    for _ in range(RUNS):
        loads.append(load_ms(driver, url))
        rows = len(driver.find_elements(By.CSS_SELECTOR, "#maps tbody tr"))
    ready = driver.execute_script("return 'ready' in document.documentElement.dataset;")
    print(f"  {rows} maps: usable after {statistics.median(loads):.0f} ms"
          f"{verdict(statistics.median(loads), load_target)}" + ("" if ready else " (no script!)"))
    driver.set_script_timeout(60)
    worst = 0
    for col, name in [(0, "Map No"), (3, "Map Title"), (1, "N-S km"), (10, "Max-Lon")]:
        times = [driver.execute_async_script(AFTER_FRAME, CLICK.format(col)) for _ in range(RUNS)]
        worst = max(worst, statistics.median(times))
        print(f"    sort by {name}: {statistics.median(times):.0f} ms")
    print(f"  {rows} maps: slowest sort {worst:.0f} ms{verdict(worst, sort_target)}")
    worst = 0
    for query in ["map title 01", "7", "no such map", ""]:
        times = [driver.execute_async_script(AFTER_FRAME, TYPE.format(query)) for _ in range(RUNS)]
        worst = max(worst, statistics.median(times))
        print(f"    filter {query!r}: {statistics.median(times):.0f} ms")
    print(f"  {rows} maps: slowest filter {worst:.0f} ms{verdict(worst, filter_target)}")


def main(args):
    driver = start_browser(width=1600, height=1000)
    try:
        for i in range(0, len(args), 4):
            bench(driver, *args[i:i + 4])
    finally:
        driver.quit()


if __name__ == "__main__":
    if len(sys.argv) < 5 or (len(sys.argv) - 1) % 4:
        sys.exit(__doc__)
    main(sys.argv[1:])
