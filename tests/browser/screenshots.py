"""Screenshots of every page of the live dialog at 1280 and 800 pixels wide, the keyboard's focus
on the page's first control, and what a narrow window must keep: no page wider than its panel.
Run by tests/browser/run.sh. Usage: screenshots.py URL SCREENSHOTS"""
import os
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

URL, SHOTS = sys.argv[1:3]


def main():
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--hide-scrollbars"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        for width in (1280, 800):
            driver.set_window_size(width, 900)
            driver.get(URL)
            WebDriverWait(driver, 5).until(lambda d: "saved at once" in d.find_element(By.CLASS_NAME, "live-status").text)
            tabs = [e.get_attribute("id")[len("tab-"):] for e in driver.find_elements(By.CSS_SELECTOR, "input.tab")]
            driver.find_element(By.TAG_NAME, "body").send_keys(Keys.TAB)  # the page tabs
            for i, page in enumerate(tabs):
                if i:
                    driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
                WebDriverWait(driver, 5).until(lambda d: d.find_element(By.ID, "page-" + page).is_displayed())
                driver.switch_to.active_element.send_keys(Keys.TAB)  # the page's first control
                driver.save_screenshot(os.path.join(SHOTS, f"page-{page}-{width}.png"))
                wide = driver.execute_script(
                    "const p = document.querySelector('.panels'); return p.scrollWidth - p.clientWidth;")
                assert wide <= 1, f"{page} at {width} px: {wide} px wider than its panel"
                driver.switch_to.active_element.send_keys(Keys.SHIFT, Keys.TAB)  # back to the tabs
            print(f"screenshots at {width} px: {len(tabs)} pages, none wider than its panel")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
