"""Headless Chromium through Selenium, as the page tests, the bench and the screenshot use it."""
import os
import shutil

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
except ImportError:
    webdriver = None


def browser_missing():
    """Why the browser cannot run here, or None."""
    if webdriver is None:
        return "python3-selenium is not installed"
    if not shutil.which("chromedriver"):
        return "chromium-driver is not installed"
    return None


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
    return webdriver.Chrome(options=options,
                            service=Service(executable_path=shutil.which("chromedriver")))
