"""talvenix-remote-scene and a headless chromium, for the browser test and scripts/screenshot."""

import os
import select
import subprocess

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# Limits that only end a hung run: the program's start-up with its remote view, and its answer
# to one command.
START_LIMIT_S = 60
ANSWER_LIMIT_S = 10


def browser(width=390, height=844):
    """Debian's chromium, headless, its page the size given (a phone held upright by default).
    As root, chromium runs only without its sandbox."""
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--disable-gpu', '--no-first-run', '--disable-extensions',
                     '--hide-scrollbars', f'--window-size={width},{height}'):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': True})
    return driver


class Scene:
    """The simulated-rig program with its remote view on 127.0.0.1, steered through its
    standard input (see tools/RemoteScene.cpp for the commands)."""

    def __init__(self, path, address=None):
        """address: where to listen instead of 127.0.0.1 ('::1', the IPv6 loopback)."""
        env = dict(os.environ, QT_QPA_PLATFORM='offscreen')
        arguments = [path] + (['0', address] if address else [])
        self.process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        env=env, text=True, bufsize=1)
        self.link = self._line(START_LIMIT_S, 'link ')

    def _line(self, limit_s, prefix):
        ready, _, _ = select.select([self.process.stdout], [], [], limit_s)
        if not ready:
            raise AssertionError(f'no "{prefix.strip()}" from the program within {limit_s} s')
        line = self.process.stdout.readline().rstrip('\n')
        if not line.startswith(prefix):
            raise AssertionError(f'the program said "{line}", not "{prefix.strip()} ..."')
        return line[len(prefix):]

    def do(self, command):
        """Runs a command and waits until the program has done it."""
        self.process.stdin.write(command + '\n')
        self.process.stdin.flush()
        self._line(ANSWER_LIMIT_S, 'ok ')

    def end(self):
        """Closes the program's main window; returns its exit status (None if it had to be
        killed)."""
        if self.process.poll() is None:
            try:
                self.process.stdin.write('quit\n')
                self.process.stdin.close()
                return self.process.wait(timeout=ANSWER_LIMIT_S)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
                return None
        return self.process.returncode
