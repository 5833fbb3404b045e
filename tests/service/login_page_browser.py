#!/usr/bin/python3
"""Drives the pool service's log-in page in headless Chromium.

usage: login_page_browser.py BASE_URL ID PASSWORD
Logs in with a wrong and then the right password, reads the pools page and
logs out. Prints one line per step; exits non-zero at the first surprise.
"""
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from page_waits import replaced


def press(driver, element_id):
    """Clicks a button that sends a form and waits for the answer's page."""
    page = driver.find_element(By.TAG_NAME, "html")
    driver.find_element(By.ID, element_id).click()
    WebDriverWait(driver, 30).until(replaced(page))


def main():
    base, admin, password = sys.argv[1:4]
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-proxy-server", "--disable-extensions"):
        options.add_argument(arg)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(base + "/fplogin")
        login = driver.find_element(By.ID, "login")
        login.find_element(By.NAME, "id").send_keys(admin)
        login.find_element(By.NAME, "password").send_keys(password + "-wrong")
        press(driver, "btnLogin")
        print("refused:", driver.find_element(By.ID, "message").text)

        login = driver.find_element(By.ID, "login")
        login.find_element(By.NAME, "password").send_keys(password)
        press(driver, "btnLogin")
        print("page:", driver.current_url.replace(base, ""))
        print("account:", driver.find_element(By.ID, "account").text)
        for row in driver.find_elements(By.CSS_SELECTOR, "#pools tr")[1:]:
            print("pool:", "|".join(cell.text for cell in row.find_elements(By.TAG_NAME, "td")))
        cookies = {c["name"]: c for c in driver.get_cookies()}
        session = cookies.get("gv_session", {})
        print("session cookie httpOnly:", session.get("httpOnly"), "sameSite:", session.get("sameSite"))

        press(driver, "btnLogout")
        print("after logout:", driver.current_url.replace(base, ""))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
