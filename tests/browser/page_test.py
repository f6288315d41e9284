#!/usr/bin/python3
"""The remote view's page in a real browser: Debian's chromium, headless, driven through
chromedriver, opens the page of the simulated-rig program (talvenix-remote-scene, which is
talvenix-test-sim with its remote view started on 127.0.0.1) and is checked against what the
rig is made to do; then the same program listening at the IPv6 loopback ([::1]) shows the page
live.

    page_test.py <path to talvenix-remote-scene>

Every wait has a generous limit, only so that a hung run ends; none is a timing target.
"""

import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
from remotescene import Scene, browser  # noqa: E402

SCENE = None

# The page's status turns to "NO DATA" 2 s after the last cycle, a cycle takes about 270 ms;
# this limit, an order of magnitude beyond, only ends a hung run.
PAGE_LIMIT_S = 30

LINE_COUNT = 25


class PageAtTheMast(unittest.TestCase):
    """One program and one browser for the whole run: the steps follow one another, in the
    order of their names."""

    @classmethod
    def setUpClass(cls):
        cls.scene = Scene(SCENE)
        cls.driver = browser()
        cls.driver.get(cls.scene.link)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        status = cls.scene.end()
        if status != 0:
            raise AssertionError(f'the program ended with status {status}')

    def text(self, element_id):
        return self.driver.find_element(By.ID, element_id).text

    def levels(self):
        return [self.driver.find_element(By.CSS_SELECTOR, f'#line-{i} .level').text
                for i in range(LINE_COUNT)]

    def wait_for(self, what, condition, limit_s=PAGE_LIMIT_S):
        try:
            WebDriverWait(self.driver, limit_s, poll_frequency=0.1).until(
                lambda _: condition())
        except Exception:
            self.fail(f'{what}: not within {limit_s} s; status "{self.text("status-text")}", '
                      f'levels {"".join(self.levels()) if self.has_lines() else "none"}')

    def has_lines(self):
        return len(self.driver.find_elements(By.CSS_SELECTOR, '#levels .line')) == LINE_COUNT

    def test_1_shows_the_lines_levels_and_angles_live(self):
        self.wait_for('the 25 lines', self.has_lines)
        names = [self.driver.find_element(By.CSS_SELECTOR, f'#line-{i} .name').text
                 for i in range(LINE_COUNT)]
        self.assertEqual(names, [f'L{i}' for i in range(15)] + [f'L{i}' for i in range(50, 60)])
        groups = [g.text for g in self.driver.find_elements(By.CSS_SELECTOR, '.group-name')]
        self.assertEqual(groups, ['Az-LB', 'Az-MB', 'Az-HB', 'El-LB', 'El-HB'])
        self.wait_for('"live"', lambda: self.text('status-text') == 'live')

        self.scene.do('stand 123 45')
        self.wait_for('the angles of the standing rig',
                      lambda: self.text('az-angle').strip() == '123.0\u00b0'
                      and self.text('el-angle').strip() == '45.0\u00b0')
        # Gray code of 123 and 45, each line shown "0" where it is active.
        gray_az, gray_el = 123 ^ (123 >> 1), 45 ^ (45 >> 1)
        expected = ''.join('0' if gray_az >> bit & 1 else '1' for bit in range(15)) + \
            ''.join('0' if gray_el >> bit & 1 else '1' for bit in range(10))
        self.wait_for('the levels of the standing rig',
                      lambda: ''.join(self.levels()) == expected)

    def test_2_a_stuck_line_shows(self):
        self.scene.do('stand 0 0')  # every line inactive
        self.wait_for('all lines inactive at 0', lambda: self.levels() == ['1'] * LINE_COUNT)
        self.scene.do('stick 7 active')
        expected = ['1'] * LINE_COUNT
        expected[7] = '0'
        self.wait_for('L7 stuck active', lambda: self.levels() == expected)
        self.assertIn('active',
                      self.driver.find_element(By.ID, 'line-7').get_attribute('class').split())
        self.scene.do('clear')

    def test_3_the_wiggle_test(self):
        # A floating line on a standing rig: every cycle a change, once Start is tapped.
        self.scene.do('stand 123 45')
        self.scene.do('float 57')
        button = self.driver.find_element(By.ID, 'wiggle-button')
        self.wait_for('Start offered', lambda: button.is_enabled() and button.text == 'Start')
        self.assertEqual(self.text('wiggle-counter'), '0')
        button.click()
        self.wait_for('the test running', lambda: self.text('wiggle-state').startswith('running'))
        self.wait_for('three events counted', lambda: int(self.text('wiggle-counter')) >= 3)
        # The page draws the list afresh with every cycle, so it is read in one go in the page:
        # elements found first and read after could be gone by then.
        lines = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#wiggle-lines li'), li => li.innerText)")
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith('L57: '), lines)
        self.assertIn('L57 (El-HB, pin 12) changed alone', self.text('wiggle-advice'))
        self.wait_for('Stop offered', lambda: button.text == 'Stop')
        button.click()
        self.wait_for('the test stopped', lambda: self.text('wiggle-state').startswith('stopped'))
        self.scene.do('clear')

    def test_4_no_data_when_the_cycles_stop(self):
        self.wait_for('"live"', lambda: self.text('status-text') == 'live')
        self.scene.do('stop-cycles')
        self.wait_for('"NO DATA since"',
                      lambda: self.text('status-text').startswith('NO DATA since '))
        self.assertIn('stale',
                      self.driver.find_element(By.ID, 'levels').get_attribute('class').split())
        self.assertIn('nodata',
                      self.driver.find_element(By.ID, 'status').get_attribute('class').split())


class PageOverIpv6(unittest.TestCase):
    """The program listening at the IPv6 loopback: the link is http://[::1]:port/..., and the
    page's WebSocket, allowed by the policy's 'self' alone (a policy may not name an IPv6
    address), connects."""

    @classmethod
    def setUpClass(cls):
        cls.scene = Scene(SCENE, '::1')
        cls.driver = browser()
        cls.driver.get(cls.scene.link)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        status = cls.scene.end()
        if status != 0:
            raise AssertionError(f'the program ended with status {status}')

    def test_the_page_is_live_over_ipv6(self):
        self.assertTrue(self.scene.link.startswith('http://[::1]:'), self.scene.link)
        self.scene.do('stand 123 45')
        status = self.driver.find_element(By.ID, 'status-text')
        try:
            WebDriverWait(self.driver, PAGE_LIMIT_S, poll_frequency=0.1).until(
                lambda d: status.text == 'live'
                and d.find_element(By.ID, 'az-angle').text.strip() == '123.0\u00b0')
        except Exception:
            self.fail(f'not live with the angles within {PAGE_LIMIT_S} s; status "{status.text}"')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    SCENE = sys.argv.pop(1)
    unittest.main(verbosity=2)
