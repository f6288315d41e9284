#!/usr/bin/python3
"""Renders the remote view's page as a phone held upright shows it (390 x 844), for the README:
talvenix-remote-scene on a rig standing at azimuth 123 and elevation 45 with line L7 stuck
active, as in the rig window's picture, the page open in a headless chromium.

    remote_page_shot.py <path to talvenix-remote-scene> <picture.png>
"""

import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from remotescene import Scene, browser  # noqa: E402

# Only ends a hung run.
PAGE_LIMIT_S = 30


def main(scene_path, out):
    scene = Scene(scene_path)
    driver = browser(390, 844)
    try:
        scene.do('stand 123 45')
        scene.do('stick 7 active')
        driver.get(scene.link)

        def ready(_):
            status = driver.find_element(By.ID, 'status-text').text
            angle = driver.find_element(By.ID, 'az-angle').text.strip()
            verdict = driver.find_element(By.ID, 'verdict')
            return status == 'live' and angle == '132.0\u00b0' and verdict.is_displayed()
        WebDriverWait(driver, PAGE_LIMIT_S, poll_frequency=0.1).until(ready)
        driver.save_screenshot(out)
    finally:
        driver.quit()
        scene.end()


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
