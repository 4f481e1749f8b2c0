#!/usr/bin/python3
"""The page addresses that the README and docs/ktxidx.1 give (maps.html#...), each opened on the
sample's page in headless Chromium and checked for what the row of addresses.txt says it shows;
every address given has a row and every row an address.

Usage: addresses_test.py SOURCE_DIR KTXIDX SAMPLE_DIR
Exit 77 when Chromium, its driver or Selenium is missing (a failure when CI=true).
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "browser"))
from chromium import browser_missing, start_browser  # noqa: E402

DOCUMENTS = ["README.md", "docs/ktxidx.1"]


def documented(source):
    """Every address of the documents, in the order given, once each."""
    found = []
    for document in DOCUMENTS:
        text = open(os.path.join(source, document), encoding="utf-8").read()
        text = text.replace("\\-", "-").replace("\\(aq", "'")
        for address in re.findall(r"maps\.html#[A-Za-z0-9=&.,%-]+", text):
            address = address.rstrip(".,")
            if address not in found:
                found.append(address)
    return found


def read_rows(path):
    rows = {}
    address = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("@ "):
            address = line[2:]
            rows[address] = []
        else:
            name, _, value = line.strip().partition(":")
            rows[address].append((name, value.strip()))
    return rows


# What the page shows, by the name of a check.
SHOWN = {
    "shown": "return document.getElementById('shown').textContent;",
    "search": "return document.getElementById('q').value;",
    "res": "return document.getElementById('res').value;",
    "inview": "return document.getElementById('inview').checked ? '1' : '0';",
    "sorted": """const th = document.querySelector('thead th[aria-sort]');
                 return th ? th.textContent.trim() + ' ' + th.getAttribute('aria-sort') : '';""",
    "view": "return document.getElementById('chart').dataset.view.split(',')"
            ".map(v => String(Math.round(Number(v) * 1000) / 1000)).join(',');",
    "covered": "return document.getElementById('covered-text').textContent;",
    "first": "const li = document.querySelector('#covered-list li');"
             "return li ? li.textContent : '';",
}


def centred(driver, value):
    """The view's centre is the point, nearer than a pixel, at a zoom above 1."""
    lon, lat = (float(v) for v in value.split(","))
    vlon, vlat, zoom = (float(v) for v in
                        driver.execute_script(SHOWN["view"]).split(","))
    return abs(vlon - lon) < 0.01 and abs(vlat - lat) < 0.01 and zoom > 1


def main(source, ktxidx, sample):
    failures = []
    rows = read_rows(os.path.join(HERE, "addresses.txt"))
    addresses = documented(source)
    for address in addresses:
        if address not in rows:
            failures.append(f"{address} has no row in tests/docs/addresses.txt")
    for address in rows:
        if address not in addresses:
            failures.append(f"addresses.txt: no document gives {address}")
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "maps.html")
        subprocess.run([ktxidx, "html", sample, "-o", page], check=True, capture_output=True)
        driver = start_browser()
        try:
            for address in addresses:
                for name, want in rows.get(address, []):
                    driver.get("about:blank")
                    driver.get("file://" + os.path.join(work, address))
                    driver.execute_async_script(
                        "setTimeout(() => requestAnimationFrame(arguments[0]), 150);")
                    if name == "centred":
                        ok, got = centred(driver, want), driver.execute_script(SHOWN["view"])
                    else:
                        got = driver.execute_script(SHOWN[name])
                        ok = got == want
                    print(f"{'ok  ' if ok else 'FAIL'} {address} {name}: {got}")
                    if not ok:
                        failures.append(f"{address}: {name} is {got!r}, not {want!r}")
        finally:
            driver.quit()
    for failure in failures:
        print(f"FAIL {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    missing = browser_missing()
    if missing:
        print(f"addresses_test: {missing}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
    sys.exit(main(*(os.path.abspath(a) for a in sys.argv[1:])))
