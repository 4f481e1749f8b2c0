#!/usr/bin/python3
"""ktxidx html in a real browser: headless Chromium through Selenium opens the page from file://
and sorts, searches, hovers, clicks and types in it, with JavaScript and without.

Usage: page_test.py KTXIDX SAMPLE_INDEX [unittest arguments]
Exit 77 when Chromium, its driver or Selenium is missing (a failure when CI=true).
"""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
KTXIDX = SAMPLE = None

from chromium import browser_missing, start_browser

try:
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    pass  # told by browser_missing()


def ktxidx(*args):
    return subprocess.run([KTXIDX, *args], check=True, capture_output=True, text=True).stdout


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

    def shown_records(self):
        return self.js("return Array.from(document.querySelectorAll('#maps tbody tr'))"
                       ".filter(tr => tr.offsetParent !== null)"
                       ".map(tr => Number(tr.dataset.r));")

    def shown_boxes(self):
        return self.js("return Array.from(document.querySelectorAll('#coverage g[data-r]'))"
                       ".filter(g => getComputedStyle(g).display !== 'none')"
                       ".map(g => Number(g.dataset.r));")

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

    def test_every_map_is_a_row_and_the_script_ran_under_the_policy(self):
        self.assertEqual(len(self.rows()), 170)
        # The script runs only when its hash in the policy matches it.
        self.assertTrue(self.js("return 'ready' in document.documentElement.dataset;"))
        policy = self.driver.find_element(
            By.CSS_SELECTOR, "meta[http-equiv='Content-Security-Policy']").get_attribute("content")
        self.assertIn("default-src 'none'", policy)
        self.assertIn("connect-src 'none'", policy)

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

    def test_search_shows_matching_rows_and_their_boxes(self):
        by_record = {i + 1: r for i, r in enumerate(self.sample.records)}
        with_box = set(self.shown_boxes())
        for query in ["europe", "EUROPE", "25", "no such map"]:
            with self.subTest(query):
                self.type_search(query)
                expected = [r for r, m in by_record.items()
                            if query.lower() in m["title"].lower()
                            or m["map_number"].startswith(query)]
                self.assertEqual(sorted(self.shown_records()), expected)
                self.assertEqual(self.driver.find_element(By.ID, "shown").text,
                                 f"{len(expected)} of 170 maps")
                self.assertEqual(set(self.shown_boxes()), set(expected) & with_box)
        self.type_search("")
        self.assertEqual(len(self.shown_records()), 170)
        self.assertEqual(self.driver.find_element(By.ID, "shown").text, "170 of 170 maps")

    def test_a_row_hovered_or_focused_lights_its_box(self):
        row = self.driver.find_element(By.XPATH, "//tbody/tr[td[4]='Eastern Europe']")
        record = row.get_attribute("data-r")
        ActionChains(self.driver).move_to_element(row).perform()
        box = self.driver.find_element(By.CSS_SELECTOR, f"#coverage g[data-r='{record}']")
        self.assertIn("hl", box.get_attribute("class").split())
        self.assertGreater(len(self.driver.find_elements(By.CSS_SELECTOR, "#lit rect")), 0)
        # From the keyboard: the first row takes the focus, the arrow moves it and the light.
        first = self.rows()[0]
        self.js("arguments[0].focus();", first)
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        focused = self.driver.switch_to.active_element
        self.assertEqual(focused.get_attribute("data-r"), self.rows()[1].get_attribute("data-r"))
        lit = self.driver.find_elements(By.CSS_SELECTOR, "#coverage g.hl")
        self.assertEqual([g.get_attribute("data-r") for g in lit],
                         [focused.get_attribute("data-r")]
                         if self.box_of(focused.get_attribute("data-r")) else [])

    def box_of(self, record):
        return self.driver.find_elements(By.CSS_SELECTOR, f"#coverage g[data-r='{record}']")

    def test_a_box_clicked_or_entered_shows_its_row(self):
        box = self.driver.find_element(By.CSS_SELECTOR, "#coverage g[data-map='200']")
        record = box.get_attribute("data-r")
        self.js("arguments[0].dispatchEvent(new MouseEvent('click', {bubbles: true}));", box)
        row = self.driver.switch_to.active_element
        self.assertEqual(row.get_attribute("data-r"), record)
        self.assertIn("sel", row.get_attribute("class").split())
        self.assertTrue(self.js("const r = arguments[0].getBoundingClientRect();"
                                "return r.top >= 0 && r.bottom <= innerHeight;", row))
        # Enter on a focused box does the same.
        other = self.driver.find_element(By.CSS_SELECTOR, "#coverage g[data-map='3150']")
        self.js("arguments[0].focus();", other)
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("data-r"),
                         other.get_attribute("data-r"))

    def test_a_header_sorts_from_the_keyboard(self):
        button = self.header("Map No").find_element(By.TAG_NAME, "button")
        self.js("arguments[0].focus();", button)
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertEqual(self.shown_records(), order_column(self.sample.records, "number_order"))
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#coverage g[tabindex='0']")),
                         len(self.driver.find_elements(By.CSS_SELECTOR, "#coverage g[data-r]")))

    def test_the_printed_page_has_the_table_without_the_search(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            self.assertFalse(self.driver.find_element(By.ID, "tools").is_displayed())
            self.assertEqual(self.js("return getComputedStyle(document.getElementById('maps'))"
                                     ".display;"), "table")
            for paper, width, height in [("Letter", 8.5, 11), ("A4", 8.27, 11.69)]:
                with self.subTest(paper):
                    pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {
                        "paperWidth": width, "paperHeight": height, "preferCSSPageSize": False})
                    self.assertGreater(len(pdf["data"]), 1000)
            # The table fits the narrower A4 sheet within its margins (210 mm less 2 x 12 mm).
            self.driver.set_window_size(703, 1000)
            self.assertLessEqual(self.js("return document.getElementById('maps').scrollWidth;"),
                                 self.js("return document.documentElement.clientWidth;"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            self.driver.set_window_size(1600, 1000)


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

    def test_boxes_carry_their_map_numbers(self):
        boxes = self.driver.find_elements(By.CSS_SELECTOR, "#coverage g[data-map]")
        numbers = sorted(int(g.get_attribute("data-map")) for g in boxes)
        # The world map is counted in the legend and map 40 has no extent: neither is a box.
        self.assertEqual(numbers, [10, 20, 50, 300, 300, 420, 1250, 3005])
        fiji = self.driver.find_element(By.CSS_SELECTOR, "#coverage g[data-map='10']")
        self.assertEqual(len(fiji.find_elements(By.TAG_NAME, "rect")), 2, "across the antimeridian")
        self.assertEqual(self.js("return arguments[0].querySelector('title').textContent;", fiji),
                         "10 Fiji")

    def test_the_svg_is_well_formed_xml(self):
        svg = self.js("return new XMLSerializer().serializeToString("
                      "document.getElementById('coverage'));")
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
        self.header("Map Title").find_element(By.TAG_NAME, "button").click()
        self.header("Max-Lat").find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.rows()[-1].find_elements(By.TAG_NAME, "td")[7].text, "NAN")


class LargestPage(ScriptedPage):
    def test_the_largest_index_opens_sorts_and_filters(self):
        csv_path = os.path.join(self.work, "largest.csv")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "bench", "make_maps.py"),
                        csv_path, "32767"], check=True)
        index = os.path.join(self.work, "LARGEST.BIN")
        ktxidx("build", csv_path, index)
        page = self.open(Page(self.work, index, "largest.html"))
        self.assertEqual(len(self.rows()), 32767)
        self.header("Map No").find_element(By.TAG_NAME, "button").click()
        self.assertEqual(self.shown_records(), order_column(page.records, "number_order"))
        self.type_search("map title 1234")
        matching = sum("map title 1234" in r["title"].lower() for r in page.records)
        self.assertEqual(matching, 11)  # 1234 and 12340 to 12349
        self.assertEqual(self.driver.find_element(By.ID, "shown").text, "11 of 32767 maps")
        self.assertEqual(len(self.shown_records()), 11)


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
