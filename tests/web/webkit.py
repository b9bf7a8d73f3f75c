"""WebKit (WebKitGTK's MiniBrowser) driven over WebKitWebDriver with
Selenium, with the page interface of chromium.py. WebKitGTK has no headless
mode of its own, so it runs on a private X desktop (x_desktop.py).

    with WebKit() as browser:
        page = browser.open_page("file:///.../page.html")
        page.evaluate("1 + 1")
"""

import glob
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from page_actions import PageActions  # noqa: E402
from x_desktop import XDesktop  # noqa: E402

DRIVER = "/usr/bin/WebKitWebDriver"


class WebKitError(RuntimeError):
    pass


def _mini_browser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    if not os.path.exists(DRIVER) or not found:
        raise WebKitError("WebKitWebDriver or MiniBrowser not found (scripts/install-deps.sh installs webkit2gtk-driver)")
    return found[-1]


class Page(PageActions):
    def __init__(self, browser):
        self._browser = browser

    def evaluate(self, expression, await_promise=False):
        driver = self._browser.driver
        try:
            if await_promise:
                return driver.execute_async_script(
                    f"const done = arguments[arguments.length - 1]; Promise.resolve({expression}).then(done);")
            return driver.execute_script(f"return ({expression});")
        except Exception as error:  # Selenium's errors carry the page's message
            raise WebKitError(f"{expression[:200]}: {error}") from None

    def set_input_file(self, selector, path):
        """Gives the file input at `selector` the file `path`, as a person
        choosing it does."""
        from selenium.webdriver.common.by import By
        self._browser.driver.find_element(By.CSS_SELECTOR, selector).send_keys(os.path.abspath(path))


class WebKit:
    def __init__(self, width=800, height=600):
        self._size = (width, height)
        self._desktop = None
        self.driver = None

    def __enter__(self):
        from selenium import webdriver
        from selenium.webdriver.webkitgtk.options import Options
        self._desktop = XDesktop(self._size[0] + 100, self._size[1] + 100)
        self._desktop.__enter__()
        try:
            options = Options()
            options.binary_location = _mini_browser()
            options.add_argument("--automation")
            os.environ["DISPLAY"] = self._desktop.env["DISPLAY"]
            self.driver = webdriver.WebKitGTK(executable_path=DRIVER, options=options)
            self.driver.set_window_size(*self._size)
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.driver is not None:
            try:
                self.driver.quit()
            except Exception:
                pass
            self.driver = None
        if self._desktop is not None:
            self._desktop.__exit__(None, None, None)
            self._desktop = None

    def pump(self, seconds):
        time.sleep(seconds)

    def open_page(self, url, before_load=None):
        if before_load:
            raise WebKitError("WebKitWebDriver runs no script before a page's own")
        self.driver.get(url)
        return Page(self)
