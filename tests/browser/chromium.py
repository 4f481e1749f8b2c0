"""Headless Chromium through Selenium, as the page tests, the bench and the screenshot use it."""
import os
import shutil
import tempfile

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    webdriver = None


def browser_missing():
    """Why the browser tests cannot run here, or None."""
    if os.environ.get("KTX_NO_BROWSER") == "1":
        return "left out (KTX_NO_BROWSER=1)"
    if webdriver is None:
        return "python3-selenium is not installed"
    if not shutil.which("chromedriver"):
        return "chromium-driver is not installed"
    if not shutil.which("chromium"):
        return "chromium is not installed"
    modules = os.path.join(os.path.dirname(os.path.abspath(__file__)), "node_modules")
    if not os.path.exists(os.path.join(modules, ".package-lock.json")):
        return "the npm packages are not in tests/browser/node_modules (npm ci)"
    return None


def own_directories(scratch):
    """The environment with TMPDIR, the home and the XDG directories all inside SCRATCH, where
    Chromium leaves its profile, caches and sockets."""
    return dict(os.environ, TMPDIR=scratch, HOME=scratch,
                XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                XDG_CACHE_HOME=os.path.join(scratch, "cache"))


def start_browser(javascript=True, width=1600, height=1000, arguments=()):
    options = webdriver.ChromeOptions()
    options.add_argument("--headless=new")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox cannot run as root
    options.add_argument(f"--window-size={width},{height}")
    options.add_argument("--disable-gpu")
    options.add_argument("--disable-dev-shm-usage")
    for argument in arguments:
        options.add_argument(argument)
    if not javascript:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    # Chromium leaves its profile, caches and scratch directories behind in TMPDIR and the home
    # directory: give it a directory of its own for all of them, removed when it quits.
    scratch = tempfile.mkdtemp(prefix="ktx-chromium-")
    env = own_directories(scratch)
    options.add_argument(f"--user-data-dir={os.path.join(scratch, 'profile')}")
    # A profile of its own is a first run: no welcome or new-tab page loading beside the tests.
    options.add_argument("--no-first-run")
    options.add_argument("--no-default-browser-check")
    try:
        driver = webdriver.Chrome(options=options, service=Service(
            executable_path=shutil.which("chromedriver"), env=env))
    except BaseException:
        shutil.rmtree(scratch, ignore_errors=True)
        raise
    # What the first tab loaded before a test began is not the test's.
    driver.get("about:blank")
    for log in ("browser", "performance"):
        driver.get_log(log)
    quit_browser = driver.quit

    def quit_and_clean():
        try:
            quit_browser()
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    driver.quit = quit_and_clean
    return driver


if __name__ == "__main__":
    # For scripts/test: says why the browser tests cannot run here, with status 1.
    import sys
    why = browser_missing()
    if why:
        print(why)
    sys.exit(1 if why else 0)
