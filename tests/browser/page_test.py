#!/usr/bin/python3
"""ktxidx html in a real browser: headless Chromium through Selenium opens the page from file://
and sorts, searches, hovers, clicks and types in it, with JavaScript and without.

Usage: page_test.py KTXIDX SAMPLE_INDEX [unittest arguments]
Exit 77 when Chromium, its driver, Selenium or the npm packages are missing, or with
KTX_NO_BROWSER=1 (a failure when CI=true).
"""
import base64
import csv
import functools
import http.server
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
KTXIDX = SAMPLE = None

from chromium import browser_missing, own_directories, start_browser

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
    from selenium.webdriver.support.select import Select
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    pass  # told by browser_missing()


def ktxidx(*args):
    return subprocess.run([KTXIDX, *args], check=True, capture_output=True, text=True).stdout


def feature_lines(geojson):
    """The Features of a GeoJSON as the exports write them, one line each, as written."""
    return [l.rstrip(",") for l in geojson.splitlines()[1:-1]]


def dump_rows(index):
    """The records of an index as `ktxidx dump` gives them, one dict per record."""
    lines = [l for l in ktxidx("dump", index).splitlines() if not l.startswith("#")]
    return list(csv.DictReader(io.StringIO("\n".join(lines))))


def order_column(rows, name):
    """Record numbers in the order that an order column lists them."""
    return [int(r[name]) for r in rows]


class Page:
    """A page written by ktxidx html, with the index it came from."""

    def __init__(self, work, index, name, *args):
        self.index = index
        self.path = os.path.join(work, name)
        ktxidx("html", index, "-o", self.path, *args)
        self.url = "file://" + self.path
        self.records = dump_rows(index)

    def box(self, record):
        """North, south, west, east and whether it counts as the whole world, of a record with
        a usable extent as the dump gives it; None for one without."""
        m = self.records[record - 1]
        n, s, w, e = (float(m[f]) for f in ("max_lat", "min_lat", "min_lon", "max_lon"))
        if not all(math.isfinite(v) for v in (n, s, w, e)) or not (-90 <= s <= n <= 90) \
                or not (-180 <= w <= 180 and -180 <= e <= 180) or n == s or w == e:
            return None
        width = e - w if w <= e else 360 - (w - e)
        return n, s, w, e, width >= 350 and n - s >= 170

    def matching(self, meets):
        """The records with a usable extent for which meets(n, s, w, e) holds, and those that
        count as the whole world."""
        found = []
        for r in range(1, len(self.records) + 1):
            box = self.box(r)
            if box is not None and (box[4] or meets(*box[:4])):
                found.append(r)
        return found

    def covering(self, lon, lat):
        """The records whose extent covers the point: a map of the whole world covers every
        point, one with no usable extent none."""
        return self.matching(lambda n, s, w, e: s <= lat <= n and (
            lon >= w or lon <= e if w > e else w <= lon <= e))

    def in_view(self, west, south, east, north):
        """The records whose extent meets the view."""
        return self.matching(lambda n, s, w, e: n >= south and s <= north and (
            (e >= west and w <= east) if w <= e else (west <= e or east >= w)))


class WithBrowser(unittest.TestCase):
    javascript = True

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        fixture = os.path.join(cls.work, "MAPS.BIN")
        ktxidx("build", os.path.join(HERE, "maps.csv"), fixture)
        cls.fixture = Page(cls.work, fixture, "fixture.html")
        cls.sample = Page(cls.work, SAMPLE, "sample.html")
        cls.driver = start_browser(cls.javascript)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.work)

    def open(self, page):
        self.driver.get(page.url)
        self.driver.get_log("browser")  # what came before this page is not its own
        self.driver.get_log("performance")
        self.driver.get(page.url)
        self.page = page
        return page

    def rows(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#maps tbody tr")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    # Every row shown, built as for printing: records, or the texts of their cells.
    ALL_ROWS = """
        dispatchEvent(new Event('beforeprint'));
        const rows = Array.from(document.querySelectorAll('#maps tbody tr'));
        const out = rows.map(tr => arguments[0] ? Array.from(tr.cells, c => c.textContent)
                                                : Number(tr.dataset.r));
        dispatchEvent(new Event('afterprint'));
        return out;"""

    def shown_records(self):
        return self.js(self.ALL_ROWS, False)

    def all_rows(self):
        return self.js(self.ALL_ROWS, True)

    def static_rows(self):
        """The cells of the table written for a browser without scripts."""
        return self.js("return Array.from(new DOMParser().parseFromString("
                       "document.querySelector('#list noscript').textContent, 'text/html')"
                       ".querySelectorAll('#maps tbody tr'), tr => Array.from(tr.cells, "
                       "c => c.textContent));")

    def settle(self):
        """Waits out the page's wait before it writes a moved view into the fragment."""
        self.driver.execute_async_script(
            "setTimeout(() => requestAnimationFrame(arguments[0]), 150);")

    def view(self):
        text = self.driver.find_element(By.ID, "chart").get_attribute("data-view")
        return tuple(round(float(v), 3) for v in text.split(","))

    @staticmethod
    def view_of(fragment):
        for part in fragment.lstrip("#").split("&"):
            if part.startswith("view="):
                return tuple(round(float(v), 3) for v in part[5:].split("%2C"))
        return (0, 0, 1)

    def spot(self):
        for part in self.js("return location.hash;").lstrip("#").split("&"):
            if part.startswith("at="):
                return tuple(float(v) for v in part[3:].split("%2C"))
        return None

    def view_on_canvas(self):
        """The canvas's size, the view's centre and its pixels a degree."""
        width, height = self.js("const r = document.getElementById('chart')"
                                ".getBoundingClientRect(); return [r.width, r.height];")
        vlon, vlat, zoom = self.view()
        return width, height, vlon, vlat, min(width / 360, height / 180) * zoom

    def click_map(self, lon, lat):
        """A click on the canvas where the view puts the point."""
        canvas = self.driver.find_element(By.ID, "chart")
        _, _, vlon, vlat, scale = self.view_on_canvas()
        dx, dy = (lon - vlon) * scale, -(lat - vlat) * scale
        # Toward the centre, so that a point at the edge stays on the canvas.
        ActionChains(self.driver).move_to_element_with_offset(canvas, int(dx), int(dy)) \
            .click().perform()

    def tab_order(self, count, each=lambda: None):
        """What Tab reaches from the top of the page: ids, header labels, 'row N'; `each` runs
        at every stop."""
        self.js("document.activeElement.blur(); scrollTo(0, 0);")
        seen = []
        for _ in range(count):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            each()
            seen.append(self.js("""const e = document.activeElement;
                if (e.closest('tbody tr')) return 'row ' + e.getAttribute('aria-rowindex');
                return e.id || e.textContent;"""))
        return seen

    def download(self, button, name):
        """The text of the file that a button of the page downloads."""
        folder = tempfile.mkdtemp(dir=self.work)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": folder})
        self.driver.find_element(By.ID, button).click()
        path = os.path.join(folder, name)
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            setTimeout(done, 0);""")
        for _ in range(200):
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    return f.read()
            self.driver.execute_async_script(
                "setTimeout(arguments[arguments.length - 1], 25);")
        self.fail(f"no download of {name}: {os.listdir(folder)}")

    def node_module(self, name, *path):
        """A file of the npm packages the bootstrap installs; where it is missing the test is
        skipped, and fails in CI, which has them all."""
        found = os.path.join(HERE, "node_modules", *path)
        if not os.path.exists(found):
            if os.environ.get("CI") == "true":
                self.fail(f"{name} is not installed: scripts/bootstrap --tests")
            self.skipTest(f"{name} is not installed: scripts/bootstrap --tests")
        return found

    def axe(self):
        """axe-core's violations on the page, with a time limit."""
        source = self.node_module("axe-core", "axe-core", "axe.min.js")
        with open(source) as f:
            self.js(f.read())
        self.driver.set_script_timeout(60)
        result = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']})
              .then(r => done(r.violations.map(v => [v.id, v.nodes.map(n => n.target)])),
                    e => done([['error', String(e)]]));""")
        self.driver.set_script_timeout(30)
        return result

    def header(self, label):
        return self.driver.find_element(
            By.XPATH, f"//thead//th[button[normalize-space()='{label}']]")


class ScriptedPage(WithBrowser):
    """Every test leaves no console error and no request beyond the page."""

    def tearDown(self):
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [], "console errors")
        self.assertEqual(self.requests_elsewhere(), [], "requests beyond the page itself")

    def requests_elsewhere(self):
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if url != self.page.url:
                    urls.append(url)
        return urls

    def type_search(self, text):
        search = self.driver.find_element(By.ID, "q")
        search.send_keys(Keys.CONTROL + "a", Keys.BACKSPACE)
        if text:
            search.send_keys(text)


class SamplePage(ScriptedPage):
    def setUp(self):
        self.open(self.sample)

    def test_rows_near_the_window_are_built_and_the_table_says_its_size(self):
        built = self.rows()
        self.assertGreater(len(built), 20)
        self.assertLess(len(built), 170, "only the rows near the window")
        table = self.driver.find_element(By.ID, "maps")
        self.assertEqual(table.get_attribute("aria-rowcount"), "171")
        self.assertEqual([r.get_attribute("aria-rowindex") for r in built[:3]], ["2", "3", "4"])
        # The script runs only when its hash in the policy matches it.
        self.assertTrue(self.js("return 'ready' in document.documentElement.dataset;"))
        policy = self.driver.find_element(
            By.CSS_SELECTOR, "meta[http-equiv='Content-Security-Policy']").get_attribute("content")
        self.assertIn("default-src 'none'", policy)
        self.assertIn("connect-src 'none'", policy)
        # Scrolled to the end, the last rows are built in their places.
        self.js("scrollTo(0, document.body.scrollHeight);")
        self.js("return new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)));")
        self.assertEqual(self.rows()[-1].get_attribute("aria-rowindex"), "171")

    def test_built_cells_are_the_cells_of_the_table_written_for_no_script(self):
        for page in [self.sample, self.fixture]:
            with self.subTest(page.path):
                self.open(page)
                self.assertEqual(self.all_rows(), self.static_rows())

    def test_headers_sort_as_the_index_orders_them_and_again_reversed(self):
        records = self.sample.records
        number_order = order_column(records, "number_order")
        title_order = order_column(records, "title_order")
        for label, expected in [("Map No", number_order), ("Map Title", title_order)]:
            with self.subTest(label):
                self.header(label).find_element(By.TAG_NAME, "button").click()
                self.assertEqual(self.shown_records(), expected)
                self.assertEqual(self.header(label).get_attribute("aria-sort"), "ascending")
                self.header(label).find_element(By.TAG_NAME, "button").click()
                self.assertEqual(self.shown_records(), expected[::-1])
                self.assertEqual(self.header(label).get_attribute("aria-sort"), "descending")
        others = self.driver.find_elements(By.CSS_SELECTOR, "thead th[aria-sort]")
        self.assertEqual(len(others), 1, "only the sorted column carries aria-sort")

    def test_numbers_sort_as_numbers(self):
        for label, field in [("N-S km", "north_south_km"), ("Cen-EW", "centre_lon"),
                             ("Min-Lat", "min_lat")]:
            with self.subTest(label):
                self.header(label).find_element(By.TAG_NAME, "button").click()
                values = [float(self.sample.records[r - 1][field]) for r in self.shown_records()]
                self.assertEqual(values, sorted(values))

    def test_search_and_filters_show_the_matching_rows(self):
        by_record = {i + 1: r for i, r in enumerate(self.sample.records)}
        for query in ["europe", "EUROPE", "25", "no such map"]:
            with self.subTest(query):
                self.type_search(query)
                expected = [r for r, m in by_record.items()
                            if query.lower() in m["title"].lower()
                            or m["map_number"].startswith(query)]
                self.assertEqual(sorted(self.shown_records()), expected)
                self.assertEqual(self.driver.find_element(By.ID, "shown").text,
                                 f"{len(expected)} of 170 maps")
        # Case and accents fold both ways: each finds the one title Zürich.
        for query in ["zurich", "ZÜRICH", "Zu\u0308rich"]:
            with self.subTest(query):
                self.type_search(query)
                self.assertEqual([by_record[r]["title"] for r in self.shown_records()], ["Zürich"])
        self.type_search("")
        self.assertEqual(len(self.shown_records()), 170)
        Select(self.driver.find_element(By.ID, "res")).select_by_value("H")
        Select(self.driver.find_element(By.ID, "proj")).select_by_value("Lambert")
        # The projection's name as the table written for no script shows it.
        self.type_search("")
        projection = {}
        Select(self.driver.find_element(By.ID, "res")).select_by_value("")
        Select(self.driver.find_element(By.ID, "proj")).select_by_value("")
        for r, cells in zip(self.shown_records(), self.static_rows()):
            projection[r] = cells[4]
        first_h = next(r for r, m in by_record.items() if m["resolution"] == "H")
        Select(self.driver.find_element(By.ID, "res")).select_by_value("H")
        Select(self.driver.find_element(By.ID, "proj")).select_by_value(projection[first_h])
        expected = [r for r, m in by_record.items() if m["resolution"] == "H"
                    and projection[r] == projection[first_h]]
        self.assertGreater(len(expected), 0)
        self.assertEqual(sorted(self.shown_records()), expected)
        self.assertEqual(self.driver.find_element(By.ID, "shown").text,
                         f"{len(expected)} of 170 maps")

    def test_the_state_is_in_the_fragment_and_a_link_opens_it_again(self):
        self.type_search("o")
        Select(self.driver.find_element(By.ID, "res")).select_by_value("M")
        self.header("N-S km").find_element(By.TAG_NAME, "button").click()
        self.header("N-S km").find_element(By.TAG_NAME, "button").click()
        self.driver.find_element(By.ID, "zoom-in").click()
        self.click_map(10, 30)
        self.settle()
        fragment = self.js("return location.hash;")
        for part in ["q=o", "res=M", "sort=1d", "view=", "at="]:
            self.assertIn(part, fragment)
        records = self.shown_records()
        covered = self.driver.find_element(By.ID, "covered-text").text
        self.driver.get("about:blank")
        self.driver.get(self.page.url + fragment)
        self.assertEqual(self.shown_records(), records)
        self.assertEqual(self.driver.find_element(By.ID, "q").get_attribute("value"), "o")
        self.assertEqual(self.driver.find_element(By.ID, "covered-text").text, covered)
        self.assertEqual(self.view(), self.view_of(fragment))

    def test_a_fragment_that_makes_no_sense_opens_the_whole_page(self):
        for fragment in ["#sort=99d&view=NaN,1,1&at=500,500&res=Q&proj=%3Cb%3E",
                         "#view=1e308,-1e308,1e308&q=%3Cimg%20src%3Dx%3E", "#%ZZ&&=="]:
            with self.subTest(fragment):
                self.driver.get("about:blank")
                self.driver.get(self.page.url + fragment)
                self.assertTrue(self.js("return 'ready' in document.documentElement.dataset;"))
                lon, lat, zoom = self.view()
                self.assertTrue(-180 <= lon <= 180 and -90 <= lat <= 90 and 1 <= zoom <= 512)
                self.assertEqual(self.driver.find_element(By.ID, "covered-text").text, "")
                self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "img, tbody b"), [])
                self.assertEqual(self.driver.find_element(By.ID, "shown").text,
                                 "0 of 170 maps" if "img" in fragment else "170 of 170 maps")

    def test_wheel_buttons_keys_and_drag_zoom_and_pan(self):
        canvas = self.driver.find_element(By.ID, "chart")
        self.assertEqual(self.view(), (0, 0, 1))
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(canvas, 100, 0), 0, -400).perform()
        lon, lat, zoom = self.view()
        self.assertGreater(zoom, 1.5)
        self.assertGreater(lon, 0, "zoomed about the pointer, east of the centre")
        ActionChains(self.driver).click_and_hold(canvas).move_by_offset(-120, 40).release().perform()
        lon2, lat2, zoom2 = self.view()
        self.assertGreater(lon2, lon, "a drag to the west shows more of the east")
        self.assertGreater(lat2, lat)
        self.assertEqual(zoom2, zoom)
        self.assertEqual(self.driver.find_element(By.ID, "covered-text").text, "",
                         "a drag is no click")
        self.driver.find_element(By.ID, "zoom-out").click()
        self.assertAlmostEqual(self.view()[2], zoom / 2, places=2)
        self.js("arguments[0].focus();", canvas)
        ActionChains(self.driver).send_keys("+").perform()
        self.assertAlmostEqual(self.view()[2], zoom, places=2)
        before = self.view()
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_RIGHT).key_up(
            Keys.SHIFT).perform()
        self.assertGreater(self.view()[0], before[0])
        self.driver.find_element(By.ID, "zoom-all").click()
        self.assertEqual(self.view(), (0, 0, 1))

    def test_the_table_follows_the_maps_view_when_asked(self):
        canvas = self.driver.find_element(By.ID, "chart")
        self.js("arguments[0].focus();", canvas)
        ActionChains(self.driver).send_keys("+", "+", "+").perform()
        for _ in range(3):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_RIGHT).key_up(
                Keys.SHIFT).perform()
        self.driver.find_element(By.ID, "inview").click()

        def expected():
            width, height, lon, lat, scale = self.view_on_canvas()
            return self.sample.in_view(max(lon - width / 2 / scale, -180),
                                       max(lat - height / 2 / scale, -90),
                                       min(lon + width / 2 / scale, 180),
                                       min(lat + height / 2 / scale, 90))
        self.settle()
        east = expected()
        self.assertLess(len(east), 170)
        self.assertEqual(sorted(self.shown_records()), east)
        # Moved on, the table follows.
        self.js("arguments[0].focus();", canvas)
        for _ in range(8):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_LEFT).key_up(
                Keys.SHIFT).perform()
        self.settle()
        self.assertNotEqual(expected(), east)
        self.assertEqual(sorted(self.shown_records()), expected())

    def test_two_fingers_pinch_the_map(self):
        canvas = self.driver.find_element(By.ID, "chart")
        left, top, width, height = self.js("const r = arguments[0].getBoundingClientRect();"
                                           "return [r.left, r.top, r.width, r.height];", canvas)
        x, y = left + width / 2, top + height / 2

        def touch(kind, spread):
            points = [] if kind == "touchEnd" else [
                {"x": x - spread, "y": y, "id": 1}, {"x": x + spread, "y": y, "id": 2}]
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                        {"type": kind, "touchPoints": points})
        touch("touchStart", 20)
        for spread in (40, 60, 80):
            touch("touchMove", spread)
        touch("touchEnd", 0)
        lon, lat, zoom = self.view()
        self.assertGreater(zoom, 3, "fingers four times as far apart")
        self.assertEqual(self.driver.find_element(By.ID, "covered-text").text, "",
                         "a pinch is no click")

    def test_a_click_lists_every_map_covering_the_spot_and_filters_the_table(self):
        for lon, lat in [(10, 50), (179.5, -15), (-150, -80)]:
            with self.subTest(f"{lon},{lat}"):
                self.click_map(lon, lat)
                expected = self.sample.covering(*self.spot())
                self.assertEqual(sorted(self.shown_records()), expected)
                # The list is inside the live region, so that it is read out.
                items = self.driver.find_elements(
                    By.CSS_SELECTOR, "[aria-live=polite] #covered-list li")
                self.assertEqual(len(items), min(len(expected), 50) + (len(expected) > 50))
                self.assertIn(f"{len(expected)} map", self.driver.find_element(
                    By.ID, "covered-text").text)
        self.driver.find_element(By.ID, "covered-clear").click()
        self.assertEqual(len(self.shown_records()), 170)
        self.assertEqual(self.driver.find_element(By.ID, "covered-text").text, "")
        self.assertFalse(self.driver.find_element(By.ID, "covered-clear").is_displayed())

    def test_the_map_is_one_tab_stop_whose_arrows_step_between_boxes(self):
        canvas = self.driver.find_element(By.ID, "chart")
        self.js("arguments[0].focus();", canvas)
        notes = []
        for key in [Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_UP, Keys.ARROW_LEFT]:
            ActionChains(self.driver).send_keys(key).perform()
            notes.append(self.driver.find_element(By.ID, "focus-note").text)
        self.assertTrue(all(n.startswith("Map ") for n in notes), notes)
        self.assertEqual(len(set(notes[:2])), 2, "each arrow goes to another box")
        self.assertEqual(self.driver.switch_to.active_element, canvas)
        number = int(notes[-1].split()[1].rstrip(","))
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        covering = [int(self.sample.records[r - 1]["map_number"]) for r in self.shown_records()]
        self.assertIn(number, covering)
        self.assertIn("cover", self.driver.find_element(By.ID, "covered-text").text)
        ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        self.assertEqual(len(self.shown_records()), 170)
        # Tab goes through the page in its order, and over the map once.
        self.open(self.sample)
        order = self.tab_order(30)
        self.assertEqual(order.count("chart"), 1)
        expected = ["q", "res", "proj", "inview", "get-geojson", "get-csv", "print", "chart",
                    "zoom-in", "zoom-out", "zoom-all", "full-window", "Map No"]
        self.assertEqual(order[:len(expected)], expected)
        self.assertTrue(order[len(expected) + 10].startswith("row "), order)
        self.assertEqual(len([o for o in order if o.startswith("row ")]), 1,
                         "the rows are one Tab stop")

    def test_the_map_stays_in_view_while_the_table_scrolls(self):
        try:
            for width in [1600, 1024, 800, 400]:
                with self.subTest(width):
                    self.driver.set_window_size(width, 900)
                    self.js("scrollTo(0, 1500);")
                    self.settle()
                    top, bottom, left, right = self.js(
                        "const r = document.getElementById('chart').getBoundingClientRect();"
                        "return [r.top, r.bottom, r.left, r.right];")
                    height = self.js("return innerHeight;")
                    self.assertGreaterEqual(top, 0)
                    self.assertLessEqual(bottom, height)
                    self.assertGreater(bottom - top, 150, "a usable height")
                    rows = self.rows()
                    self.assertTrue(any(self.js("const r = arguments[0].getBoundingClientRect();"
                                                "return r.top > arguments[1] && r.bottom < "
                                                "innerHeight;", r, bottom if width < 1024 else 0)
                                        for r in rows), "rows show beside or under the map")
                    if width >= 1024:
                        table_left = self.js("return document.getElementById('maps')"
                                             ".getBoundingClientRect().left;")
                        self.assertLessEqual(right, table_left, "beside the table")
        finally:
            self.driver.set_window_size(1600, 1000)

    def test_a_row_hovered_or_focused_lights_its_box_and_a_click_brings_it_into_view(self):
        self.driver.find_element(By.ID, "zoom-in").click()
        self.driver.find_element(By.ID, "zoom-in").click()
        self.type_search("Tokyo")
        row = self.rows()[0]
        ActionChains(self.driver).move_to_element(row).perform()
        self.assertIn("lit", row.get_attribute("class").split())
        row.click()
        record = int(row.get_attribute("data-r"))
        lon, lat, zoom = self.view()
        m = self.sample.records[record - 1]
        self.assertTrue(float(m["min_lon"]) - 1 <= lon <= float(m["max_lon"]) + 1, (lon, m))
        # From the keyboard: the arrow moves the focus and the light (the pointer away).
        ActionChains(self.driver).move_to_element(self.driver.find_element(By.TAG_NAME, "h1")).perform()
        self.type_search("")
        first = self.rows()[0]
        self.js("arguments[0].focus();", first)
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("aria-rowindex"), "3")
        self.assertIn("lit", focused.get_attribute("class").split())
        ActionChains(self.driver).send_keys(Keys.END).perform()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("aria-rowindex"), "171")

    def test_downloads_hold_the_rows_shown_as_the_exports_give_them(self):
        self.type_search("europe")
        records = self.shown_records()
        # Byte for byte, a line a Feature: a number's text matters to GIS ("5.0" is a Real).
        features = feature_lines(self.download("get-geojson", "KTXMAPDB.geojson"))
        exported = feature_lines(ktxidx("geojson", self.sample.index))
        by_record = {json.loads(l)["id"]: l for l in exported}
        self.assertEqual(features, [by_record[r] for r in records if r in by_record])
        self.assertGreater(len(features), 3)
        # The CSV is the dump's header and rows for the same rows, without its # lines.
        text = self.download("get-csv", "KTXMAPDB.csv")
        dump = [l for l in ktxidx("dump", self.sample.index).splitlines()
                if not l.startswith("#")]
        self.assertEqual(text.splitlines(), [dump[0]] + [dump[r] for r in records])

    def test_the_printed_page_has_the_rows_shown_under_a_header_on_every_page(self):
        self.type_search("e")
        shown = len(self.shown_records())
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            self.assertFalse(self.driver.find_element(By.ID, "tools").is_displayed())
            self.assertFalse(self.driver.find_element(By.ID, "chart").is_displayed())
            self.assertEqual(self.js("return getComputedStyle(document.getElementById('maps'))"
                                     ".display;"), "table")
            pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {
                "paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": False})
            path = os.path.join(self.work, "printed.pdf")
            with open(path, "wb") as f:
                f.write(base64.b64decode(pdf["data"]))
            pages = subprocess.run(["pdftotext", "-layout", path, "-"], check=True,
                                   capture_output=True, text=True).stdout.split("\f")
            pages = [p for p in pages if p.strip()]
            self.assertGreater(len(pages), 1)
            self.assertTrue(all("Map Title" in p for p in pages), "the header on every page")
            rows = [l for p in pages for l in p.splitlines() if re.match(r"\s*\d+\s+\d+\s", l)]
            self.assertEqual(len(rows), shown, "the rows shown, no other")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def test_map_labels_stand_out_by_their_pixels(self):
        # A map number drawn at its box's centre: its darkest pixels against its halo.
        self.click_map(0, 0)
        self.driver.find_element(By.ID, "covered-clear").click()
        ratio = self.js("""
            const c = document.getElementById('chart');
            const ctx = c.getContext('2d');
            const img = ctx.getImageData(0, 0, c.width, c.height).data;
            const lum = (i) => [0, 1, 2].map(k => { const v = img[i + k] / 255;
              return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
              .reduce((s, v, k) => s + v * [0.2126, 0.7152, 0.0722][k], 0);
            // Text pixels are the near-black ones; each must sit by a near-white one.
            let worst = Infinity, seen = 0;
            for (let y = 1; y < c.height - 1; ++y) for (let x = 1; x < c.width - 1; ++x) {
              const i = (y * c.width + x) * 4;
              if (lum(i) > 0.02) continue;
              let light = 0;
              for (let d = 1; d <= 3; ++d) for (const [dx, dy] of [[d,0],[-d,0],[0,d],[0,-d]]) {
                const j = ((y + dy) * c.width + x + dx) * 4;
                if (j >= 0 && j < img.length) light = Math.max(light, lum(j));
              }
              worst = Math.min(worst, (light + 0.05) / (lum(i) + 0.05));
              ++seen;
            }
            return [worst, seen];""")
        self.assertGreater(ratio[1], 100, "labels were drawn")
        self.assertGreaterEqual(ratio[0], 4.5)

    def test_axe_finds_no_violation(self):
        self.assertEqual(self.axe(), [])

    def test_the_focus_ring_is_at_least_two_pixels(self):
        checked = []

        def ring():
            checked.append(1)
            width = self.js("const e = document.activeElement, s = getComputedStyle(e);"
                            "if (e === document.body) return 2;"
                            "return s.outlineStyle === 'none' ? 0 : parseFloat(s.outlineWidth);")
            self.assertGreaterEqual(width, 2, self.js("return document.activeElement.outerHTML"
                                                      ".slice(0, 80);"))
        self.open(self.sample)
        order = self.tab_order(25, ring)
        self.assertIn("chart", order)
        self.assertTrue(any(o.startswith("row ") for o in order))

    def test_every_built_row_is_whole_in_the_accessibility_tree(self):
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        nodes = {n["nodeId"]: n for n in tree}
        role = lambda n: n.get("role", {}).get("value")
        rows = [n for n in tree if role(n) == "row"]
        self.assertEqual(len(rows), len(self.rows()) + 1, "the header row and every row built")
        for row in rows:
            cells = [nodes[c] for c in row.get("childIds", []) if c in nodes]
            self.assertEqual(len(cells), 11)
            self.assertTrue(all(role(c) in ("cell", "gridcell", "columnheader") for c in cells))
        table = [n for n in tree if role(n) == "table"]
        self.assertEqual(len(table), 1)
        names = [n.get("name", {}).get("value") for n in tree if role(n) == "main"]
        self.assertEqual(len(names), 1, "one main landmark")
        self.assertEqual(len([n for n in tree if role(n) == "banner"]), 1, "the heading's landmark")


class PageLayout(ScriptedPage):
    """The page's layout at the sizes of a laptop and a phone, its full window and its paper."""

    SIZES = [(1366, 768), (1024, 768), (390, 844)]

    def setUp(self):
        self.open(self.sample)

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        super().tearDown()

    def size(self, width, height, fragment=""):
        """The page opened again in a window of exactly this size."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.driver.get("about:blank")
        self.driver.get(self.page.url + fragment)

    def rect(self, selector):
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.right, r.bottom];", selector)

    def scrollers(self):
        """The boxes, other than the window and the list of the maps at the spot (a box of its
        own by design), that scroll because their content overflows."""
        return self.js("""return Array.from(document.querySelectorAll('body *')).filter(e => {
            if (e.id === 'covered-list') return false;
            const s = getComputedStyle(e);
            return (/auto|scroll/.test(s.overflowY) && e.scrollHeight > e.clientHeight) ||
                   (/auto|scroll/.test(s.overflowX) && e.scrollWidth > e.clientWidth);
            }).map(e => e.id || e.tagName);""")

    def test_the_map_is_large_and_the_page_scrolls_once_and_never_sideways(self):
        for width, height in self.SIZES:
            for fragment in ["", "#at=2.35%2C48.85"]:
                with self.subTest(size=(width, height), fragment=fragment):
                    self.size(width, height, fragment)
                    self.assertLessEqual(self.js("return document.documentElement.scrollWidth;"),
                                         width, "no sideways scroll")
                    self.assertEqual(self.scrollers(), [], "the window alone scrolls")
                    left, top, right, bottom = self.rect("#chart")
                    if width >= 1024:
                        self.assertGreaterEqual(right - left, width / 2, "half the width")
                        self.assertLessEqual(self.rect("#chart")[2], self.rect("#maps")[0])
                    self.assertGreater(bottom - top, 150)
                    # The table's cells stay inside it, folded into their rows where needed.
                    table = self.rect("#maps")
                    cells = self.js("return Array.from(document.querySelectorAll("
                                    "'#maps tr > *'), c => c.getBoundingClientRect().right);")
                    self.assertLessEqual(max(cells), table[2] + 0.5)
                    # Nothing left empty under the legend.
                    last = self.js("const m = document.getElementById('map');"
                                   "const shown = Array.from(m.children).filter("
                                   "e => e.getClientRects().length);"
                                   "return shown[shown.length - 1].getBoundingClientRect().bottom;")
                    self.assertLess(self.rect("#map")[3] - last, 16)

    def test_the_header_stays_in_sight_as_the_page_scrolls(self):
        for width, height in self.SIZES:
            with self.subTest(size=(width, height)):
                self.size(width, height)
                self.js("scrollTo(0, 2500);")
                self.settle()
                left, top, right, bottom = self.rect("#maps thead")
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(bottom, height)
                if width < 1024:
                    self.assertGreaterEqual(top, self.rect("#map")[3] - 0.5, "under the map")
                at = self.js("return document.elementFromPoint(arguments[0], arguments[1])"
                             ".closest('thead') !== null;", (left + right) / 2, (top + bottom) / 2)
                self.assertTrue(at, "nothing over it")
                # Striped by their places, whichever rows were built before them.
                stripes = self.js("return Array.from(document.querySelectorAll("
                                  "'#maps tbody tr:not(:hover, .lit)'), tr => [Number("
                                  "tr.getAttribute('aria-rowindex')),"
                                  " getComputedStyle(tr).backgroundColor]);")
                self.assertEqual({c for i, c in stripes if i % 2}, {"rgb(244, 246, 248)"})
                self.assertNotIn("rgb(244, 246, 248)", {c for i, c in stripes if i % 2 == 0})
                # A row reached by the keys is not left under the header.
                row = self.rows()[0]
                self.js("arguments[0].focus({preventScroll: true});", row)
                ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
                focused = self.js("return document.activeElement.getBoundingClientRect().top;")
                self.assertGreaterEqual(focused, self.rect("#maps thead")[3] - 0.5)

    def test_no_header_loses_a_letter_at_any_width(self):
        for width in [1920, 1366, 1200, 1024, 800, 390, 320]:
            for col in range(11):
                with self.subTest(width=width, sort=col):
                    if col == 0:
                        self.size(width, 800)
                    self.js("location.hash = arguments[0];", f"sort={col}")
                    self.settle()
                    cut = self.js("""return Array.from(document.querySelectorAll(
                        '#maps th, #maps th button'), e => [e.textContent,
                        e.scrollWidth - e.clientWidth, e.scrollHeight - e.clientHeight])
                        .filter(([, w, h]) => w > 0 || h > 0);""")
                    self.assertEqual(cut, [])

    def test_the_map_takes_the_whole_window_and_gives_it_back(self):
        for width, height in [(1366, 768), (390, 844)]:
            with self.subTest(size=(width, height)):
                self.size(width, height, "#at=2.35%2C48.85")
                self.js("scrollTo(0, 300);")
                before = self.rect("#chart")
                button = self.driver.find_element(By.ID, "full-window")
                self.assertEqual(button.get_attribute("aria-label"), "Full window")
                button.click()
                self.assertEqual(button.get_attribute("aria-pressed"), "true")
                self.assertEqual(self.rect("#map"), [0, 0, width, height])
                left, top, right, bottom = self.rect("#chart")
                self.assertGreater((right - left) * (bottom - top), 0.6 * width * height)
                self.driver.execute_async_script("requestAnimationFrame(arguments[0]);")
                self.assertEqual(self.js("return document.getElementById('chart').width;"),
                                 round(right - left), "drawn at its new size")
                # The rest of the page is out of reach, the keys stay in the map.
                self.assertTrue(self.js("return document.getElementById('q').closest('[inert]')"
                                        " !== null && document.getElementById('maps')"
                                        ".closest('[inert]') !== null;"))
                for _ in range(8):
                    ActionChains(self.driver).send_keys(Keys.TAB).perform()
                    self.assertTrue(self.js("const e = document.activeElement;"
                                            "return e === document.body || "
                                            "document.getElementById('map').contains(e);"))
                self.assertEqual(self.axe(), [])
                # Esc gives the window back, the spot kept and the focus where it was.
                self.js("document.getElementById('chart').focus();")
                ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
                self.assertEqual(button.get_attribute("aria-pressed"), "false")
                self.assertEqual(self.rect("#chart"), before)
                self.assertEqual(self.spot(), (2.35, 48.85))
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"),
                                 "chart")
                self.assertFalse(self.js("return document.querySelector('[inert]') !== null;"))
                # And the button, from the keyboard.
                button.send_keys(Keys.ENTER)
                self.assertEqual(self.rect("#map"), [0, 0, width, height])
                button.send_keys(Keys.ENTER)
                self.assertEqual(self.rect("#chart"), before)
                self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"),
                                 "full-window")
                self.assertEqual(self.axe(), [])

    def print_pdf(self):
        """The page printed to A4 by Chromium: its pages' text, and its images as pdfimages
        lists them (width, height)."""
        pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {
            "paperWidth": 8.27, "paperHeight": 11.69, "preferCSSPageSize": False})
        path = os.path.join(self.work, "layout.pdf")
        with open(path, "wb") as f:
            f.write(base64.b64decode(pdf["data"]))
        run = lambda *args: subprocess.run(args, check=True, capture_output=True,
                                           text=True).stdout
        pages = [p for p in run("pdftotext", "-layout", path, "-").split("\f") if p.strip()]
        images = [tuple(int(v) for v in l.split()[3:5])
                  for l in run("pdfimages", "-list", path).splitlines()[2:]]
        info = dict(l.split(":", 1) for l in run("pdfinfo", path).splitlines() if ":" in l)
        self.assertEqual(int(info["Pages"]), len(pages))
        return pages, images

    def test_three_rows_at_a_spot_print_on_one_page_under_the_map(self):
        page = self.open(self.fixture)
        lon, lat = next((lon, lat) for lat in range(-80, 81, 5) for lon in range(-175, 176, 5)
                        if len(page.covering(lon, lat)) == 3)
        records = page.covering(lon, lat)
        self.size(1366, 768, f"#at={lon}%2C{lat}")
        self.assertEqual(sorted(self.shown_records()), records)
        canvas = self.js("const c = document.getElementById('chart'); return [c.width, c.height];")
        pages, images = self.print_pdf()
        self.assertEqual(len(pages), 1)
        self.assertEqual(images, [tuple(canvas)], "the map as it was in view")
        lines = [l.strip() for l in pages[0].splitlines() if l.strip()]
        heading = next(k for k, l in enumerate(lines) if l.startswith("3 of 10 maps"))
        self.assertIn(f"covering {abs(lat)}", lines[heading])
        header = next(k for k, l in enumerate(lines) if "Map Title" in l)
        self.assertLess(heading, header)
        numbers = [l.split()[0] for l in lines[header + 1:]]
        self.assertEqual(sorted(numbers),
                         sorted(page.records[r - 1]["map_number"] for r in records))

    def test_the_printed_heading_says_what_chose_the_rows(self):
        cases = [
            ("", "170 of 170 maps", "In the index's stored order."),
            ("#q=europe&res=M&sort=3d", "{n} of 170 maps: search \u201ceurope\u201d, resolution M",
             "Sorted by Map Title, descending."),
            ("#proj=Lambert&inview=1&view=-100%2C45%2C3&sort=0",
             "{n} of 170 maps: projection Lambert, in the map's view", "Sorted by Map No."),
            ("#at=2.35%2C48.85", "{n} of 170 maps: covering 48.85°N 2.35°E",
             "In the index's stored order."),
        ]
        for fragment, what, order in cases:
            with self.subTest(fragment):
                self.driver.get("about:blank")
                self.driver.get(self.sample.url + fragment)
                n = len(self.shown_records())
                self.assertEqual(self.js("dispatchEvent(new Event('beforeprint'));"
                                         "const t = [document.getElementById('printed-what')"
                                         ".textContent, document.getElementById('printed-order')"
                                         ".textContent];"
                                         "dispatchEvent(new Event('afterprint')); return t;"),
                                 [what.format(n=n), order])


class FixturePage(ScriptedPage):
    def setUp(self):
        self.open(self.fixture)

    def test_titles_show_as_text_and_sort_in_the_index_title_order(self):
        cell = self.driver.find_element(By.XPATH, "//tbody/tr[td[1]='420']/td[4]")
        self.assertEqual(cell.text, '<b>&"')
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "tbody b"), [])
        self.assertEqual(self.driver.find_element(By.XPATH, "//tbody/tr[td[1]='50']/td[4]").text,
                         "Genève")
        self.header("Map Title").find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.shown_records(), order_column(self.fixture.records, "title_order"))
        self.assertEqual(self.shown_records()[-1], 3, "'atlantic ocean' after upper case")

    def test_a_spot_across_the_antimeridian_and_the_whole_world_cover(self):
        self.click_map(179.8, -15)
        # Fiji across the antimeridian and the World map; map 40 has no extent.
        numbers = sorted(int(self.fixture.records[r - 1]["map_number"])
                         for r in self.shown_records())
        self.assertEqual(numbers, [1, 10])

    def test_the_geojson_download_follows_the_parallels_as_the_export_does(self):
        # Wide boxes, across the antimeridian and round the world, with fractional steps.
        index = os.path.join(self.work, "POLAR.BIN")
        ktxidx("build", os.path.join(HERE, "..", "fixtures", "polar.csv"), index)
        self.open(Page(self.work, index, "polar.html"))
        self.assertEqual(self.download("get-geojson", "POLAR.geojson"), ktxidx("geojson", index))

    def test_downloads_of_every_row_are_the_exports(self):
        self.assertEqual(self.download("get-geojson", "MAPS.geojson"),
                         ktxidx("geojson", self.fixture.index))
        text = self.download("get-csv", "MAPS.csv")
        dump = [l for l in ktxidx("dump", self.fixture.index).splitlines()
                if not l.startswith("#")]
        self.assertEqual(text.splitlines(), dump)

    def test_the_csv_download_builds_back_to_the_same_dump(self):
        # Blank and NUL resolutions and a title ending in NUL bytes, as only the dump writes them.
        index = os.path.join(self.work, "BLANKS.BIN")
        ktxidx("build", os.path.join(HERE, "..", "fixtures", "blank_resolutions.csv"), index)
        self.open(Page(self.work, index, "blanks.html"))
        built = os.path.join(self.work, "BUILT.BIN")
        with open(os.path.join(self.work, "BLANKS.csv"), "w", encoding="utf-8") as f:
            f.write(self.download("get-csv", "BLANKS.csv"))
        ktxidx("build", os.path.join(self.work, "BLANKS.csv"), built)
        self.assertEqual(ktxidx("dump", built), ktxidx("dump", index))
        self.assertIn("\n9,30,20,20,30,1110,2,\\x00,NUL resolution,", ktxidx("dump", built))

    def test_the_static_svg_is_well_formed_xml(self):
        svg = self.js("return new DOMParser().parseFromString("
                      "document.querySelector('#map noscript').textContent, 'text/html')"
                      ".getElementById('coverage').outerHTML;")
        ET.fromstring(svg)


class DamagedPage(ScriptedPage):
    def test_a_damaged_index_makes_a_whole_page(self):
        # The fixture cut short in its eighth record, with a title order column naming record
        # 65535, a NaN extent and control bytes in a title.
        with open(self.fixture.index, "rb") as f:
            data = bytearray(f.read())
        record = lambda k: 3 + 62 * k
        data[record(1) + 60:record(1) + 62] = b"\0\0"
        data[record(2) + 2:record(2) + 6] = b"\0\0\xc0\x7f"
        data[record(3) + 31:record(3) + 34] = b"\x07\x1b\x0c"
        damaged = os.path.join(self.work, "DAMAGED.BIN")
        with open(damaged, "wb") as f:
            f.write(data[:record(7) + 20])
        page = Page(self.work, damaged, "damaged.html")
        self.open(page)
        self.assertTrue(self.js("return 'ready' in document.documentElement.dataset;"))
        self.assertEqual(len(self.rows()), 10)
        self.assertEqual(self.all_rows(), self.static_rows())
        self.header("Map Title").find_element(By.TAG_NAME, "button").click()
        self.header("Max-Lat").find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.rows()[-1].find_elements(By.TAG_NAME, "td")[7].text, "NAN")
        text = self.download("get-csv", "DAMAGED.csv")
        self.assertEqual(len(text.splitlines()), 11)


class LargestPage(ScriptedPage):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        csv_path = os.path.join(cls.work, "largest.csv")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "bench", "make_maps.py"),
                        csv_path, "32767"], check=True)
        index = os.path.join(cls.work, "LARGEST.BIN")
        ktxidx("build", csv_path, index)
        cls.largest = Page(cls.work, index, "largest.html")

    def test_the_largest_index_opens_sorts_and_filters(self):
        page = self.open(self.largest)
        self.assertLess(len(self.rows()), 200)
        self.assertLess(self.js("return document.getElementsByTagName('*').length;"), 3000)
        self.header("Map No").find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.shown_records(), order_column(page.records, "number_order"))
        self.type_search("map title 1234")
        matching = sum("map title 1234" in r["title"].lower() for r in page.records)
        self.assertEqual(matching, 11)  # 1234 and 12340 to 12349
        self.assertEqual(self.driver.find_element(By.ID, "shown").text, "11 of 32767 maps")
        self.assertEqual(len(self.shown_records()), 11)
        self.assertFalse(self.driver.find_element(By.ID, "print-note").is_displayed())
        self.type_search("")
        self.assertIn("first", self.driver.find_element(By.ID, "print-note").text)

    def next_frame(self):
        self.driver.execute_async_script(
            "requestAnimationFrame(() => setTimeout(arguments[0], 0));")

    # The canvas's pixels, as a hash.
    PIXELS = """
        const c = document.getElementById('chart');
        const img = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let h = 2166136261;
        for (let i = 0; i < img.length; ++i) h = Math.imul(h ^ img[i], 16777619);
        return h >>> 0;"""

    def test_the_world_drawn_from_the_picture_kept_is_the_world_counted_afresh(self):
        # Far more boxes than are outlined: the world's are counted, and the picture of them is
        # kept, or made ahead while the page is idle when the boxes change in a view closer in.
        # For each state, the world counted as a page opens on it, against the world come to
        # from another state, and from the same state closer in, come to from another one there.
        states = ["", "res=M", "at=10,20", "res=L&at=-40,30"]
        self.open(self.largest)
        counted = []
        for state in states:
            self.driver.get("about:blank")
            self.driver.get(f"{self.largest.url}#{state}&view=0,0,1")
            self.settle()
            counted.append(self.js(self.PIXELS))
        self.assertEqual(len(set(counted)), len(states), "each state draws its own boxes")

        def go(fragment):
            self.js("location.hash = arguments[0];", fragment)

        for state, before, picture in zip(states, states[-1:] + states, counted):
            with self.subTest(state=state):
                go(f"{before}&view=0,0,1")
                self.settle()
                go(f"{state}&view=0,0,1")
                self.next_frame()
                self.assertEqual(self.js(self.PIXELS), picture, "from another state")
                go(f"{before}&view=30,40,3")
                self.settle()
                go(f"{state}&view=30,40,3")
                self.settle()
                self.driver.execute_async_script(  # after the page's own idle work
                    "const done = arguments[0]; requestIdleCallback(() => done());")
                go(f"{state}&view=0,0,1")
                self.next_frame()
                self.assertEqual(self.js(self.PIXELS), picture, "made ahead")


class SevenHundredMaps(ScriptedPage):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        csv_path = os.path.join(cls.work, "maps700.csv")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "bench", "make_maps.py"),
                        csv_path, "700"], check=True)
        index = os.path.join(cls.work, "MAPS700.BIN")
        ktxidx("build", csv_path, index)
        cls.seven_hundred = Page(cls.work, index, "maps700.html")

    def setUp(self):
        self.open(self.seven_hundred)

    def test_axe_finds_no_violation(self):
        self.assertEqual(self.axe(), [])

    def test_lighthouse_desktop_accessibility_is_full(self):
        # Lighthouse refuses file://, so the page is served from 127.0.0.1 while it runs.
        lighthouse = self.node_module("Lighthouse", ".bin", "lighthouse")
        handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=self.work)
        handler.log_message = lambda *args: None
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever)
        thread.start()
        report = os.path.join(self.work, "lighthouse.json")
        flags = "--headless=new --disable-gpu --no-first-run --disable-background-networking"
        if os.geteuid() == 0:
            flags += " --no-sandbox"  # Chromium's sandbox cannot run as root
        scratch = os.path.join(self.work, "lighthouse-home")  # goes with the work directory
        os.makedirs(scratch, exist_ok=True)
        try:
            subprocess.run([lighthouse, f"http://127.0.0.1:{server.server_port}/maps700.html",
                            "--preset=desktop", "--quiet", "--output=json",
                            f"--output-path={report}", "--only-categories=accessibility",
                            f"--chrome-flags={flags}"],
                           check=True, timeout=120,
                           env={**own_directories(scratch),
                                "CHROME_PATH": shutil.which("chromium") or ""})
        finally:
            server.shutdown()
            thread.join()
            server.server_close()
        with open(report) as f:
            result = json.load(f)
        failed = [a["id"] for a in result["audits"].values()
                  if a.get("scoreDisplayMode") == "binary" and a.get("score") == 0]
        self.assertEqual(result["categories"]["accessibility"]["score"], 1, failed)


def covering_list(page, lon, lat):
    """The maps that ktxidx covering lists at the point, smallest first, as 'number title'."""
    result = subprocess.run([KTXIDX, "covering", page.index, "--at", f"{lat}, {lon}", "--csv"],
                            capture_output=True, text=True)
    rows = list(csv.DictReader(io.StringIO(result.stdout)))
    return [f"{r['map_number']} {r['title'].strip()}" for r in rows]


class FindingPlaces(ScriptedPage):
    """The search finds places and points, on the sample and on a realistic index of sheets."""

    # What is typed, what is offered first, and the point it is at (the gazetteer's, for a place).
    FORMS = [("Paris", "Paris, FR"), ("zurich", "Zürich, CH"), ("Sao Paulo", "São Paulo, BR"),
             ("48.85, 2.35", "48.85°N 2.35°E"), ("48°51′N 2°21′E", "48.85°N 2.35°E")]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        csv_path = os.path.join(cls.work, "sheets.csv")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "bench", "make_sheets.py"),
                        csv_path], check=True)
        index = os.path.join(cls.work, "SHEETS.BIN")
        ktxidx("build", csv_path, index)
        # Every place of the gazetteer, for Zürich and Paris, US beside the thousand largest.
        cls.sheets = Page(cls.work, index, "sheets.html", "--places", "100000")
        cls.everywhere = Page(cls.work, SAMPLE, "everywhere.html", "--places", "100000")

    def choose(self, text):
        """Types the text, and Enter takes the first place or point offered; what was offered."""
        self.type_search(text)
        offered = [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#found li")]
        self.driver.find_element(By.ID, "q").send_keys(Keys.ENTER)
        return offered

    def listed(self):
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#covered-list li")]

    def in_view(self, lon, lat):
        width, height, vlon, vlat, scale = self.view_on_canvas()
        return abs(lon - vlon) * scale <= width / 2 and abs(lat - vlat) * scale <= height / 2

    def pixels_across(self, item):
        """How wide the view draws the box of a listed map ('number title')."""
        number = item.split()[0]
        record = next(i + 1 for i, r in enumerate(self.page.records) if r["map_number"] == number)
        n, s, w, e, world = self.page.box(record)
        scale = self.view_on_canvas()[4]
        return (e - w if w <= e else 360 - (w - e)) * scale

    def test_every_form_of_a_place_lists_the_maps_that_cover_it_smallest_first(self):
        for page in [self.everywhere, self.sheets]:
            self.open(page)
            for text, first in self.FORMS:
                with self.subTest(f"{os.path.basename(page.path)}: {text}"):
                    offered = self.choose(text)
                    self.assertEqual(offered[0], first)
                    lon, lat = self.spot()
                    expected = covering_list(page, lon, lat)
                    self.assertGreater(len(expected), 0)
                    listed = self.listed()
                    self.assertEqual(listed, expected[:50] + (
                        [f"and {len(expected) - 50} more, in the table"] if len(expected) > 50
                        else []))
                    covered = self.driver.find_element(By.ID, "covered-text").text
                    self.assertTrue(covered.startswith(f"{len(expected)} map"), covered)
                    # Centred on the point, close enough for its smallest sheet's number.
                    self.assertTrue(self.in_view(lon, lat))
                    self.assertGreaterEqual(self.pixels_across(listed[0]), 60)
                    self.assertEqual(self.driver.find_element(By.ID, "q").get_attribute("value"),
                                     "", "the search gives up a place's name")
        # The city's own sheet before the maps of its country and continent.
        self.open(self.sample)
        self.choose("Paris")
        self.assertEqual(self.listed()[0], "3105 Paris")
        self.assertIn("Paris, FR", self.driver.find_element(By.ID, "covered-text").text)

    def test_homonyms_are_offered_with_their_country_largest_first(self):
        # Among the thousand places a world-wide page carries by default, as the README says.
        self.open(self.sample)
        self.type_search("Valencia")
        self.assertEqual([li.text for li in self.driver.find_elements(
            By.CSS_SELECTOR, "#found li")][:2], ["Valencia, VE", "Valencia, ES"])
        self.type_search("Valencia, ES")
        self.assertEqual([li.text for li in self.driver.find_elements(
            By.CSS_SELECTOR, "#found li")], ["Valencia, ES"])
        self.open(self.everywhere)
        self.type_search("Paris")
        offered = [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#found li")]
        self.assertLess(offered.index("Paris, FR"), offered.index("Paris, US"))
        self.assertEqual(self.js("return document.getElementById('q')"
                                 ".getAttribute('aria-expanded');"), "true")
        # The arrows go through the offers, and Enter takes the one they are at.
        search = self.driver.find_element(By.ID, "q")
        for _ in range(offered.index("Paris, US") + 1):
            search.send_keys(Keys.ARROW_DOWN)
        active = search.get_attribute("aria-activedescendant")
        self.assertEqual(self.driver.find_element(By.ID, active).text, "Paris, US")
        search.send_keys(Keys.ENTER)
        lon, lat = self.spot()
        self.assertTrue(-100 < lon < -80 and 25 < lat < 45, (lon, lat))
        self.type_search("Paris, FR")
        self.assertEqual([li.text for li in self.driver.find_elements(
            By.CSS_SELECTOR, "#found li")], ["Paris, FR"])
        self.type_search("Paris, US")
        self.assertNotIn("Paris, FR", [li.text for li in self.driver.find_elements(
            By.CSS_SELECTOR, "#found li")])
        # Escape closes the offers; a click on one takes it.
        search.send_keys(Keys.ESCAPE)
        self.assertFalse(self.driver.find_element(By.ID, "found").is_displayed())
        self.type_search("zur")
        self.driver.find_element(By.CSS_SELECTOR, "#found li").click()
        self.assertIn("Zürich", self.driver.find_element(By.ID, "covered-text").text)

    def test_titles_match_without_case_or_accents(self):
        self.open(self.sample)
        for text in ["zurich", "ZÜRICH", "Zürich"]:
            with self.subTest(text):
                self.type_search(text)
                numbers = [int(self.sample.records[r - 1]["map_number"])
                           for r in self.shown_records()]
                self.assertEqual(numbers, [3125])
        # Coordinates are a point to go to, not a title to filter by.
        self.type_search("48.85, 2.35")
        self.assertEqual(self.driver.find_element(By.ID, "shown").text, "170 of 170 maps")

    def test_the_corner_says_the_point_and_the_map_under_the_pointer(self):
        self.open(self.sample)
        self.choose("Paris")
        self.click_map(2.35, 48.95)  # a click is also a hover
        corner = self.driver.find_element(By.ID, "pointer-at").text
        self.assertRegex(corner, r"^48\.9[45]°N 2\.3[56]°E — map 3105 Paris$")
        ActionChains(self.driver).move_to_element(
            self.driver.find_element(By.TAG_NAME, "h1")).perform()
        self.assertEqual(self.driver.find_element(By.ID, "pointer-at").text, "")

    def test_place_names_are_drawn_but_never_over_a_map_number(self):
        # The same view with places and without: every dark pixel of the numbers stays dark.
        bare = Page(self.work, self.sample.index, "bare.html", "--places", "0")
        dark = """
            const c = document.getElementById('chart');
            const img = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const out = [];
            for (let k = 0; k < img.length; k += 4)
              if (img[k] + img[k + 1] + img[k + 2] < 120) out.push(k / 4);
            return out;"""
        for view in ["view=5,48,6", "view=0,0,1", "view=-45,-20,4"]:
            with self.subTest(view):
                self.open(bare)
                self.driver.get(bare.url + "#" + view)
                self.settle()
                without = set(self.js(dark))
                self.open(self.sample)
                self.driver.get(self.sample.url + "#" + view)
                self.settle()
                with_places = set(self.js(dark))
                self.assertEqual(without - with_places, set(), "a number drawn over")
                self.assertGreater(len(with_places - without), 20, "names drawn")
        self.assertEqual(self.driver.find_elements(By.ID, "credit")[0].text.split(" (")[0],
                         "Place names from GeoNames")
        self.open(bare)
        self.assertEqual(self.driver.find_elements(By.ID, "credit"), [])
        self.type_search("Paris")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#found li"), [])

    def test_the_list_at_a_spot_is_focusable_and_scrolls_by_the_keys(self):
        self.open(self.sample)
        listing = self.driver.find_element(By.ID, "covered-list")
        self.assertIsNone(listing.get_attribute("tabindex"), "no stop while there is no spot")
        self.choose("Paris")
        self.assertEqual(listing.get_attribute("tabindex"), "0")
        self.assertEqual(self.js("return arguments[0].getAttribute('aria-labelledby');", listing),
                         "covered-text")
        self.js("arguments[0].focus();", listing)
        self.assertEqual(self.driver.switch_to.active_element, listing)
        ActionChains(self.driver).send_keys(Keys.PAGE_DOWN).perform()
        self.driver.execute_async_script("setTimeout(arguments[0], 300);")
        self.assertGreater(self.js("return arguments[0].scrollTop;", listing), 0)

    def test_axe_finds_no_violation_with_a_spot_selected(self):
        self.open(self.sample)
        try:
            for width in [1366, 390]:
                with self.subTest(width):
                    self.driver.set_window_size(width, 900)
                    self.open(self.sample)
                    self.choose("Paris")
                    self.assertGreater(len(self.listed()), 20)
                    self.assertEqual(self.axe(), [])
        finally:
            self.driver.set_window_size(1600, 1000)

    def test_enter_lists_the_point_of_the_crosshair_which_is_always_in_view(self):
        self.driver.get("about:blank")
        self.driver.get(self.sheets.url + "#view=10,50,16")
        self.page = self.sheets
        canvas = self.driver.find_element(By.ID, "chart")
        self.js("arguments[0].focus();", canvas)
        ActionChains(self.driver).send_keys(Keys.ARROW_RIGHT).perform()
        note = self.driver.find_element(By.ID, "focus-note").text
        self.assertTrue(note.startswith("Map "), note)
        # A short pan keeps the box; six quarters of the view take it out, and it is dropped.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_UP).key_up(
            Keys.SHIFT).perform()
        self.assertEqual(self.driver.find_element(By.ID, "focus-note").text, note)
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_DOWN).key_up(
            Keys.SHIFT).perform()
        for _ in range(6):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_LEFT).key_up(
                Keys.SHIFT).perform()
        self.assertIn("crosshair", self.driver.find_element(By.ID, "focus-note").text)
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        lon, lat = self.spot()
        self.assertTrue(self.in_view(lon, lat), (lon, lat, self.view()))
        vlon, vlat, _ = self.view()
        self.assertAlmostEqual(lon, vlon, places=3)
        self.assertAlmostEqual(lat, vlat, places=3)
        # With a box selected, the point is in the part of it in view.
        ActionChains(self.driver).send_keys(Keys.ESCAPE, Keys.ARROW_RIGHT, Keys.ENTER).perform()
        lon, lat = self.spot()
        self.assertTrue(self.in_view(lon, lat), (lon, lat, self.view()))

    def test_a_spot_alone_in_the_address_opens_on_it(self):
        self.driver.get("about:blank")
        self.driver.get(self.sample.url + "#at=2.35,48.85")
        self.page = self.sample
        self.assertEqual(self.listed()[0], "3105 Paris")
        self.assertTrue(self.in_view(2.35, 48.85))
        self.assertGreater(self.view()[2], 2)


class TheMapKeepsTheView(ScriptedPage):
    """The view is the user's: a hover lights and never moves it, each deliberate step is one
    entry that Back undoes, the world repeats across 180°, a spot dims the maps away from it."""

    def setUp(self):
        self.open(self.sample)

    def go(self, fragment):
        """The page at a fragment, opened anew."""
        self.driver.get("about:blank")
        self.driver.get(self.sample.url + fragment)
        self.page = self.sample

    def frame(self):
        self.driver.execute_async_script(
            "requestAnimationFrame(() => requestAnimationFrame(arguments[0]));")

    def rest(self):
        """Waits out the half second after which a zoom or pan gesture is over."""
        self.driver.execute_async_script(
            "setTimeout(() => requestAnimationFrame(arguments[0]), 600);")

    def to_pixel(self, lon, lat):
        width, height, vlon, vlat, scale = self.view_on_canvas()
        return width / 2 + (lon - vlon) * scale, height / 2 - (lat - vlat) * scale

    # What the map draws from now on: the rectangles of its boxes' paths, and its texts with
    # their boxes, in the canvas's pixels.
    RECORD = """
        window.drawn = {rects: [], texts: [], strokes: []};
        const stroke = CanvasRenderingContext2D.prototype.stroke;
        CanvasRenderingContext2D.prototype.stroke = function (path) {
          if (path instanceof Path2D) drawn.strokes.push(this.strokeStyle);
          return stroke.apply(this, arguments);
        };
        const rect = Path2D.prototype.rect;
        Path2D.prototype.rect = function (...a) { drawn.rects.push(a); return rect.apply(this, a); };
        const fill = CanvasRenderingContext2D.prototype.fillText;
        CanvasRenderingContext2D.prototype.fillText = function (text, x, y) {
          const w = this.measureText(text).width;
          const left = this.textAlign === 'center' ? x - w / 2 : x;
          drawn.texts.push([text, left, y - 6, left + w, y + 6]);
          return fill.call(this, text, x, y);
        };"""

    def drawn_at(self, fragment):
        """What the map draws, once, at a fragment set in the address of the open page."""
        self.js("location.hash = arguments[0];", fragment)
        self.frame()
        self.js("drawn.rects = []; drawn.texts = []; drawn.strokes = [];"
                "document.getElementById('chart').dispatchEvent(new Event('focus'));")
        self.frame()
        return self.js("return drawn;")

    def test_a_hovered_row_lights_its_box_where_it_is_and_moves_neither_view_nor_link(self):
        self.go("#view=2.35,48.85,60")
        before = (self.view(), self.js("return location.hash;"), self.js("return history.length;"))
        width, height, vlon, vlat, scale = self.view_on_canvas()
        half_w, half_h = width / 2 / scale, height / 2 / scale
        marked = []
        for row in self.rows()[:25]:
            ActionChains(self.driver).move_to_element(row).perform()
            self.frame()
            self.assertIn("lit", row.get_attribute("class").split())
            box = self.sample.box(int(row.get_attribute("data-r")))
            off = box is not None and not box[4] and not (
                box[0] >= vlat - half_h and box[1] <= vlat + half_h and (
                    (box[3] >= vlon - half_w and box[2] <= vlon + half_w) if box[2] <= box[3]
                    else (vlon + half_w >= box[2] or vlon - half_w <= box[3])))
            toward = self.js("return document.getElementById('chart').dataset.toward || null;")
            self.assertEqual(toward is not None, off, (row.text, box))
            if toward:
                # The mark on the edge, dark on its halo, toward the box the shorter way.
                x, y = (int(v) for v in toward.split(","))
                self.assertTrue(x <= 12 or x >= width - 12 or y <= 12 or y >= height - 12)
                marked.append(row.text)
        self.assertGreater(len(marked), 2, "rows whose maps are elsewhere")
        ActionChains(self.driver).move_to_element(self.driver.find_element(By.TAG_NAME, "h1")) \
            .perform()
        self.settle()
        self.assertEqual((self.view(), self.js("return location.hash;"),
                          self.js("return history.length;")), before, "hover moves nothing")
        # A click on a row, or Enter, brings its map into view.
        far = next(r for r in self.rows()[:25] if r.text in marked)
        far.click()
        self.assertNotEqual(self.view(), before[0])
        box = self.sample.box(int(far.get_attribute("data-r")))
        self.assertTrue(self.view()[1] >= box[1] - 1 and self.view()[1] <= box[0] + 1)
        self.go("#view=2.35,48.85,60")
        row = next(r for r in self.rows()[:25] if r.text in marked)
        self.js("arguments[0].focus();", row)
        self.assertEqual(self.view(), before[0], "the focus lights, as a hover does")
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertNotEqual(self.view(), before[0])

    def test_back_undoes_each_kind_of_step_and_a_hover_adds_none(self):
        canvas = self.driver.find_element(By.ID, "chart")
        fragments = [self.js("return location.hash;")]
        length = self.js("return history.length;")

        def stepped(what):
            self.assertEqual(self.js("return history.length;"), length + len(fragments), what)
            fragments.append(self.js("return location.hash;"))
            self.assertNotEqual(fragments[-1], fragments[-2], what)
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(canvas, 50, 0), 0, -300).perform()
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(canvas, 50, 0), 0, -300).perform()
        self.rest()
        stepped("a zoom gesture, two turns of the wheel")
        ActionChains(self.driver).click_and_hold(canvas).move_by_offset(-60, 20) \
            .move_by_offset(-60, 20).release().perform()
        self.rest()
        stepped("a pan")
        ActionChains(self.driver).move_to_element(self.rows()[3]).perform()
        self.assertEqual(self.js("return history.length;"), length + len(fragments) - 1, "hover")
        self.click_map(*self.view()[:2])
        stepped("a spot")
        self.driver.find_element(By.ID, "covered-clear").click()
        stepped("the spot cleared")
        self.type_search("europe")
        self.rest()
        stepped("a search typed")
        self.header("Map Title").find_element(By.TAG_NAME, "button").click()
        stepped("a sort")
        Select(self.driver.find_element(By.ID, "res")).select_by_index(1)
        stepped("a filter")
        shown = {}
        for k in range(len(fragments) - 1, 0, -1):
            shown[k] = (self.view(), self.driver.find_element(By.ID, "q").get_attribute("value"),
                        self.spot(), sorted(self.shown_records()))
            self.driver.back()
            self.frame()
            self.assertEqual(self.js("return location.hash;"), fragments[k - 1])
            self.assertEqual(self.view()[2], self.view_of(fragments[k - 1])[2], k)
        self.assertEqual(self.view(), (0, 0, 1))
        self.assertEqual(len(self.shown_records()), 170)
        self.assertEqual(self.driver.current_url.split("#")[0], self.sample.url, "still the page")
        # Forward again gives each state back as it was.
        for k in range(1, len(fragments)):
            self.driver.forward()
            self.frame()
            self.assertEqual((self.view(), self.driver.find_element(By.ID, "q")
                              .get_attribute("value"), self.spot(),
                              sorted(self.shown_records())), shown[k], k)

    def test_a_view_across_180_shows_the_spot_and_its_boxes_on_both_sides(self):
        self.go("#at=-177,-17&view=180,-17,20")
        self.js(self.RECORD)
        lon, lat, zoom = self.view()
        self.assertEqual((abs(lon), lat, zoom), (180, -17, 20))
        self.assertIn(self.view_of(self.js("return location.hash;"))[0], (-180, 180),
                      "a normalised centre")
        expected = self.sample.covering(-177, -17)
        self.assertEqual(sorted(self.shown_records()), expected)
        self.assertIn(f"{len(expected)} maps cover 17°S 177°W",
                      self.driver.find_element(By.ID, "covered-text").text)
        drawn = self.drawn_at("#at=-177,-17&view=180,-17,20")
        width = self.view_on_canvas()[0]
        west = [r for r in drawn["rects"] if r[0] < width / 2 - 1 and r[0] + r[2] > 0]
        east = [r for r in drawn["rects"] if r[0] + r[2] > width / 2 + 1 and r[0] < width]
        self.assertTrue(west and east, "boxes both sides of 180°")
        # The spot's crosshair in its red, 3° east of the centre.
        x, y = self.to_pixel(-177 + 360 if lon > 0 else -177, -17)
        self.assertTrue(0 < x < width)
        red = self.js("""const c = document.getElementById('chart'), d = devicePixelRatio;
            const px = c.getContext('2d').getImageData(Math.round((arguments[0] - 12) * d),
              Math.round((arguments[1] - 12) * d), Math.round(24 * d), Math.round(24 * d)).data;
            let n = 0;
            for (let k = 0; k < px.length; k += 4) n += px[k] > 150 && px[k + 1] < 40 && px[k + 2] < 60;
            return n;""", x, y)
        self.assertGreater(red, 20)
        # A pan east goes on past 180 and the centre is kept between -180 and 180.
        self.go("#view=178,-17,20")
        self.js("arguments[0].focus();", self.driver.find_element(By.ID, "chart"))
        for _ in range(4):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.ARROW_RIGHT) \
                .key_up(Keys.SHIFT).perform()
        self.settle()
        lon = self.view()[0]
        self.assertTrue(-180 < lon < -170, lon)
        self.assertEqual(self.view_of(self.js("return location.hash;"))[0], lon)

    def test_a_spot_dims_the_other_maps_and_hides_none(self):
        self.js(self.RECORD)
        everything = self.drawn_at("#view=10,50,3")
        spotted = self.drawn_at("#at=10,50&view=10,50,3")
        self.assertEqual(sorted(self.shown_records()), self.sample.covering(10, 50))
        self.assertLess(len(self.shown_records()), len(everything["rects"]) / 2)
        self.assertEqual(len(spotted["rects"]), len(everything["rects"]), "every box still drawn")
        self.assertGreater(len(everything["rects"]), 20)
        # Those away from the spot in grey, under those that cover it in their colours.
        grey = "#9aa1ab"
        for drawn in (everything, spotted):  # the boxes' outlines, not the land's and borders'
            drawn["strokes"] = [c for c in drawn["strokes"] if c not in ("#a9a38f", "#a87896")]
        self.assertNotIn(grey, everything["strokes"])
        self.assertEqual(spotted["strokes"][0], grey)
        self.assertNotIn(grey, spotted["strokes"][1:])
        self.assertLessEqual(set(spotted["strokes"][1:]), set(everything["strokes"]))

    def test_the_focus_ring_is_whole_at_every_width(self):
        try:
            for width in [1600, 1024, 800, 400]:
                with self.subTest(width):
                    self.driver.set_window_size(width, 900)
                    self.open(self.sample)
                    self.tab_order(8)
                    self.assertEqual(self.js("return document.activeElement.id;"), "chart")
                    clipped = self.js("""
                        const c = document.activeElement, s = getComputedStyle(c);
                        const out = parseFloat(s.outlineOffset) + parseFloat(s.outlineWidth);
                        const r = c.getBoundingClientRect();
                        const ring = [r.left - out, r.top - out, r.right + out, r.bottom + out];
                        const cut = [];
                        if (ring[0] < 0 || ring[2] > document.documentElement.clientWidth)
                          cut.push('window');
                        for (let e = c.parentElement; e; e = e.parentElement) {
                          const o = getComputedStyle(e);
                          if (o.overflowX === 'visible' && o.overflowY === 'visible') continue;
                          const b = e.getBoundingClientRect();
                          const left = b.left + e.clientLeft, right = left + e.clientWidth;
                          if (ring[0] < left || ring[2] > right) cut.push(e.id || e.tagName);
                        }
                        return [s.outlineStyle, cut];""")
                    self.assertEqual(clipped, ["solid", []])
        finally:
            self.driver.set_window_size(1600, 1000)

    def test_map_numbers_are_never_drawn_over_the_edge_degrees(self):
        self.js(self.RECORD)
        for fragment in ["#view=0,0,1", "#view=2.35,48.85,60", "#view=-130,-30,2",
                         "#view=-170,0,2", "#view=-90,-30,2", "#view=-130,60,2"]:
            with self.subTest(fragment):
                texts = self.drawn_at(fragment)["texts"]
                degrees = [t for t in texts if "°" in t[0]]
                numbers = [t for t in texts if re.fullmatch(r"\d+", t[0])]
                self.assertTrue(degrees)
                halo = 3  # both texts' halos, 1.5 pixels each
                over = [(n[0], d[0]) for n in numbers for d in degrees if n[1] < d[3] + halo
                        and d[1] < n[3] + halo and n[2] < d[4] + halo and d[2] < n[4] + halo]
                self.assertEqual(over, [])
        self.assertTrue(numbers, "numbers drawn")


class MissingGazetteer(unittest.TestCase):
    def test_a_page_without_its_gazetteer_says_so_once_and_has_no_places(self):
        with tempfile.TemporaryDirectory() as work:
            alone = os.path.join(work, "ktxidx")
            shutil.copy(KTXIDX, alone)  # with no share/ktxlst beside it
            page = os.path.join(work, "maps.html")
            result = subprocess.run([alone, "html", SAMPLE, "-o", page], capture_output=True,
                                    text=True)
            self.assertEqual(result.returncode, 0)
            lines = [l for l in result.stderr.splitlines() if "places" in l]
            self.assertEqual(len(lines), 1, result.stderr)
            with open(page, encoding="utf-8") as f:
                self.assertIn('"places":[]', f.read())


class RegionalPage(ScriptedPage):
    """A catalogue of sheets over Denmark: its page carries the 1:10m base map of the region."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        csv_path = os.path.join(cls.work, "denmark.csv")
        with open(csv_path, "w") as f:
            f.write("#display_class,65\nmap_number,max_lat,min_lat,min_lon,max_lon,north_south_km,"
                    "projection,resolution,title,centre_lat,centre_lon\n")
            number = 1
            for lat in range(54, 58):
                for lon in range(8, 13):
                    f.write(f"{number},{lat + 1},{lat},{lon},{lon + 1},111,0,V,Sheet {number},"
                            f"{lat + 0.5},{lon + 0.5}\n")
                    number += 1
        index = os.path.join(cls.work, "DENMARK.BIN")
        ktxidx("build", csv_path, index)
        cls.denmark = Page(cls.work, index, "denmark.html")

    def setUp(self):
        self.open(self.denmark)

    # Pixels of the canvas near a colour, counted.
    COUNT = """
        const c = document.getElementById('chart');
        const img = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        return arguments[0].map(([r, g, b, by]) => {
          let n = 0;
          for (let i = 0; i < img.length; i += 4)
            if (Math.abs(img[i] - r) <= by && Math.abs(img[i + 1] - g) <= by &&
                Math.abs(img[i + 2] - b) <= by) ++n;
          return n;
        });"""

    def test_the_page_has_coast_and_borders_at_sheet_scale(self):
        land = self.js("return JSON.parse(document.getElementById('data').textContent).land;")
        self.assertEqual(land["steps"], 1000, "the 1:10m level")
        west, south, east, north = land["box"]
        self.assertTrue(west <= 8 and east >= 13 and south <= 54 and north >= 58, land["box"])
        # Sheet scale over the islands: the sheets filtered away, so that the ground shows.
        self.driver.get(self.denmark.url + "#view=10.5%2C55.5%2C40&q=none")
        self.settle()
        coast, border, ground, sea = self.js(self.COUNT, [
            [0xa9, 0xa3, 0x8f, 24], [0xa8, 0x78, 0x96, 30], [0xf3, 0xf0, 0xe4, 2],
            [0xd6, 0xe6, 0xf5, 2]])
        self.assertGreater(coast, 500, "the islands' coastline")
        self.assertGreater(border, 50, "the border with Germany")
        self.assertGreater(ground, 20000, "land")
        self.assertGreater(sea, 20000, "sea")

    def test_the_world_page_has_the_coarse_land_and_its_borders(self):
        self.open(self.sample)
        land = self.js("return JSON.parse(document.getElementById('data').textContent).land;")
        self.assertIsNone(land["box"])
        self.assertEqual(land["detail"], [])
        self.assertGreater(len(land["borders"]), 1000)


class PageWithoutScript(WithBrowser):
    javascript = False

    def test_the_whole_table_and_map_show_without_javascript(self):
        for page, count in [(self.sample, 170), (self.fixture, 10)]:
            with self.subTest(page.path):
                self.open(page)
                rows = self.rows()
                self.assertEqual(len(rows), count)
                self.assertTrue(all(r.is_displayed() for r in rows[:5]))
                self.assertTrue(rows[-1].is_displayed())
                self.assertFalse(self.driver.find_element(By.ID, "tools").is_displayed())
                self.assertTrue(self.driver.find_element(By.ID, "coverage").is_displayed())
                self.assertFalse(self.js("return 'ready' in document.documentElement.dataset;"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    KTXIDX, SAMPLE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    missing = browser_missing()
    if missing:
        print(f"page_test: {missing}", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else 77)
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]], verbosity=2)
