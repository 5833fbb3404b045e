#!/usr/bin/python3
"""Drives the players' pages of the pool service in headless Chromium.

usage: player_pages_browser.py BASE_URL CLOCK_FILE SHOT_FOLDER   (the pool site of the tests)
       player_pages_browser.py --home-picks BASE_URL POOL_PATH ALIAS PASSWORD WEEK
The first form logs Zed in, picks week 1, changes a pick, sees game 1 lock
at its kick-off (the service's clock is moved by writing CLOCK_FILE), has a
late change of it refused, checks the page at 360 px wide and takes the
guide's screenshots; then Amy reads the recap (Zed's picks hidden before
each kick-off) and the administrator reads who has not picked. The second
picks every home team of a week with the "Pick all home teams" button and
saves. Prints one line per step; exits non-zero at the first surprise.
"""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from page_waits import replaced


def browser(width=1280):
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-proxy-server", "--disable-extensions", "--hide-scrollbars",
                "--window-size=%d,900" % width):
        options.add_argument(arg)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def press(driver, element_id):
    """Clicks a button that sends a form and waits for the answer's page."""
    page = driver.find_element(By.TAG_NAME, "html")
    driver.find_element(By.ID, element_id).click()
    WebDriverWait(driver, 30).until(replaced(page))


def log_in(driver, base, path, alias, password):
    driver.get(base + path)
    form = driver.find_element(By.ID, "login")
    form.find_element(By.ID, "alias").send_keys(alias)
    form.find_element(By.ID, "password").send_keys(password)
    press(driver, "btnLogin")


def set_clock(clock_file, moment):
    with open(clock_file, "w", encoding="utf-8") as f:
        f.write(moment)


def checked(driver, game):
    for radio in driver.find_elements(By.NAME, "g%d" % game):
        if radio.is_selected():
            return radio.get_attribute("value")
    return ""


def unlabelled(driver):
    """Controls a screen reader could not name."""
    return driver.execute_script("""
        const out = [];
        for (const c of document.querySelectorAll('input, select, textarea, button')) {
            if (c.type === 'hidden') continue;
            const named = (c.labels && c.labels.length > 0) || c.getAttribute('aria-label')
                || (c.tagName === 'BUTTON' && c.textContent.trim() !== '');
            if (!named) out.push(c.id || c.name || c.tagName);
        }
        return out;""")


def recap_cells(driver, alias):
    for row in driver.find_elements(By.CSS_SELECTOR, "#recap tbody tr"):
        cells = [c.text for c in row.find_elements(By.TAG_NAME, "td")]
        if cells and cells[0] == alias:
            return cells
    return []


def site_run(base, clock_file, shots):
    driver = browser()
    try:
        log_in(driver, base, "/p/pooladmin/3/", "Zed", "zed-pass-1")
        print("page:", driver.current_url.replace(base, ""))
        print("week:", driver.find_element(By.ID, "weekTitle").text)
        print("unlabelled:", ",".join(unlabelled(driver)) or "none")

        # Pick by clicking the large labels, not the small circles.
        for control in ("g1-home", "g2-away", "g3-home"):
            driver.find_element(By.CSS_SELECTOR, "label[for='%s']" % control).click()
        driver.find_element(By.ID, "tb").send_keys("45")
        press(driver, "btnSave")
        print("saved:", driver.find_element(By.ID, "saved").text)
        print("picks:", checked(driver, 1), checked(driver, 2), checked(driver, 3),
              driver.find_element(By.ID, "tb").get_attribute("value"))

        driver.find_element(By.CSS_SELECTOR, "label[for='g1-away']").click()
        press(driver, "btnSave")
        print("changed:", driver.find_element(By.ID, "saved").text)

        # Keyboard: the focused control shows where it is.
        body = driver.find_element(By.TAG_NAME, "body")
        body.click()
        outline = ""
        for _ in range(40):
            driver.switch_to.active_element.send_keys(Keys.TAB)
            if driver.switch_to.active_element.get_attribute("type") == "radio":
                outline = driver.execute_script(
                    "const s = getComputedStyle(document.activeElement);"
                    "return s.outlineStyle + ' ' + s.outlineWidth;")
                break
        print("focus outline:", outline)

        # At 360 px: nothing wider than the screen.
        driver.set_window_size(360, 900)
        driver.get(driver.current_url)
        width = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth];")
        print("360 wide:", "scrolls" if width[0] > width[1] else "fits")
        if shots:
            driver.save_screenshot(shots + "/web_picks_phone.png")
        driver.set_window_size(1280, 900)
        driver.get(driver.current_url)
        if shots:
            driver.save_screenshot(shots + "/web_picks.png")

        # The page is open before kick-off and sent after it.
        set_clock(clock_file, "2026-09-13T16:59:00Z")
        driver.get(base + "/p/pooladmin/3/week/1")
        driver.find_element(By.CSS_SELECTOR, "label[for='g1-home']").click()
        driver.find_element(By.CSS_SELECTOR, "label[for='g2-home']").click()
        set_clock(clock_file, "2026-09-13T17:00:00Z")
        press(driver, "btnSave")
        print("refused:", driver.find_element(By.CSS_SELECTOR, "#refused li").text)
        print("saved after kick-off:", driver.find_element(By.ID, "saved").text)
        print("game 1 disabled:", not driver.find_element(By.ID, "g1-away").is_enabled(),
              "game 2 disabled:", not driver.find_element(By.ID, "g2-away").is_enabled())
        press(driver, "btnLogout")
        print("after logout:", driver.current_url.replace(base, "").split("?")[0])

        # Amy sees Zed's picks of started games only.
        log_in(driver, base, "/login?admin=pooladmin&pool=3", "Amy", "amy-pass-2")
        driver.get(base + "/p/pooladmin/3/recap/1")
        print("recap at 17:00:", "|".join(recap_cells(driver, "Zed")[7:11]))
        set_clock(clock_file, "2026-09-14T01:00:00Z")
        driver.get(base + "/p/pooladmin/3/recap/1")
        print("recap after the last kick-off:", "|".join(recap_cells(driver, "Zed")[7:11]))
        press(driver, "btnLogout")

        # The administrator's list of who has not picked.
        driver.get(base + "/fplogin")
        login = driver.find_element(By.ID, "login")
        login.find_element(By.NAME, "id").send_keys("pooladmin")
        login.find_element(By.NAME, "password").send_keys("secret")
        press(driver, "btnLogin")
        page = driver.find_element(By.TAG_NAME, "html")
        driver.find_element(By.CSS_SELECTOR, "#pools a[href='/fplogin/pools/3']").click()
        WebDriverWait(driver, 30).until(replaced(page))
        for row in driver.find_elements(By.CSS_SELECTOR, "#notPicked tbody tr"):
            print("not picked:", "|".join(c.text for c in row.find_elements(By.TAG_NAME, "td")))
    finally:
        driver.quit()


def home_picks(base, path, alias, password, week):
    driver = browser(360)
    try:
        log_in(driver, base, "/login?admin=pooladmin&pool=" + path.rstrip("/").split("/")[-1], alias, password)
        driver.get(base + path + "week/" + week)
        press(driver, "btnHome")
        print("filled:", driver.find_element(By.ID, "notice").text)
        driver.find_element(By.ID, "tb").send_keys("44")
        press(driver, "btnSave")
        print("saved games:", driver.find_element(By.ID, "saved").text.count(";"))
    finally:
        driver.quit()


def main():
    if sys.argv[1] == "--home-picks":
        home_picks(*sys.argv[2:7])
    else:
        site_run(*sys.argv[1:4])


if __name__ == "__main__":
    main()
