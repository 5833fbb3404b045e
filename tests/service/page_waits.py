"""Waits shared by the browser tests of the service's pages."""

from selenium.common.exceptions import StaleElementReferenceException, WebDriverException


def replaced(page):
    """A wait condition: true once `page` (the old page's html element) has
    left the document. While the browser swaps pages, the driver may also
    report the old node as no longer belonging to the document."""
    def check(_driver):
        try:
            page.is_enabled()
            return False
        except StaleElementReferenceException:
            return True
        except WebDriverException as e:
            if "does not belong to the document" in str(e):
                return True
            raise
    return check
