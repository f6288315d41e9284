// The page's logic without a browser: what it shows from the program's messages and the time.
// Run by ctest through node's own test runner.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  NoDataAfterMs, applyMessage, buttonAction, clockText, elapsedText, groupsOf, liveness,
  newView, sinceText,
} from '../../src/remote/page/view.mjs';

function hello() {
  const groups = [['Az-LB', 'Az', 0], ['Az-MB', 'Az', 5], ['Az-HB', 'Az', 10],
                  ['El-LB', 'El', 0], ['El-HB', 'El', 5]];
  const lines = [];
  for (const [group, axis, first] of groups) {
    for (let bit = first; bit < first + 5; ++bit) {
      lines.push({ name: `L${axis === 'El' ? 50 + bit : bit}`, axis, bit, group, pin: 15 });
    }
  }
  return { type: 'hello', lines };
}

const cycle = {
  type: 'cycle', levels: '0111101111011110111101111',
  az: { angle: ' 12.3\u00b0', position: 123, code: 'Gray', gray: 198 },
  el: { angle: '---.-\u00b0', position: 45, code: 'BCD' },
};

test('live while cycles arrive, NO DATA with the time of the last one after 2 s', () => {
  const view = newView();
  assert.deepEqual(liveness(view, 1000), { live: false, text: 'NO DATA' });
  applyMessage(view, hello(), 0);
  applyMessage(view, cycle, 10000);
  assert.equal(view.levels, cycle.levels);
  assert.equal(view.az.angle, ' 12.3\u00b0');
  assert.deepEqual(liveness(view, 10000 + NoDataAfterMs), { live: true, text: 'live' });
  const stale = liveness(view, 10000 + NoDataAfterMs + 1);
  assert.equal(stale.live, false);
  assert.equal(stale.text, `NO DATA since ${clockText(10000)}`);
  assert.match(stale.text, /^NO DATA since \d\d:\d\d:\d\d$/);
  // A new cycle makes it live again.
  applyMessage(view, cycle, 20000);
  assert.equal(liveness(view, 20500).live, true);
});

test('the lines come grouped as the indicators are, in the order of hello', () => {
  const view = newView();
  applyMessage(view, hello(), 0);
  const groups = groupsOf(view.lines);
  assert.deepEqual(groups.map((g) => g.group), ['Az-LB', 'Az-MB', 'Az-HB', 'El-LB', 'El-HB']);
  assert.deepEqual(groups[3].indices, [15, 16, 17, 18, 19]);
  assert.equal(view.lines[15].name, 'L50');
});

test('wiggle events are the rise of the program\'s count within a running test', () => {
  const view = newView();
  const wiggle = (state, events) => applyMessage(view, { type: 'wiggle', state, events }, 0);
  assert.equal(buttonAction(view), null, 'no wiggle test announced: nothing to press');
  assert.equal(wiggle('off', 0), 0);
  assert.equal(buttonAction(view), 'start');
  assert.equal(wiggle('running', 0), 0);
  assert.equal(buttonAction(view), 'stop');
  assert.equal(wiggle('running', 1), 1);
  assert.equal(wiggle('running', 4), 3, 'three events in one cycle flash once, counted 3');
  assert.equal(wiggle('paused', 4), 0);
  assert.equal(buttonAction(view), 'stop');
  assert.equal(wiggle('off', 4), 0);
  assert.equal(wiggle('running', 0), 0, 'a new test starts from 0');

  // A page that reconnects gets the count as it stands: no burst of old events.
  const again = newView();
  assert.equal(applyMessage(again, { type: 'wiggle', state: 'running', events: 57 }, 0), 0);
  assert.equal(again.wiggle.events, 57);
});

test('the wiggle test\'s lines, note and advice are shown as the program words them', () => {
  const view = newView();
  applyMessage(view, {
    type: 'wiggle', state: 'paused', note: 'paused: no cycles', events: 3, elapsed: 83.5,
    lines: [{ name: 'L7', count: 2, since: 4.7 }, { name: 'L51', count: 1 }],
    advice: 'Check the Az-MB connector',
  }, 0);
  assert.deepEqual(view.wiggle.lines, [{ name: 'L7', count: 2, since: 4.7 },
                                       { name: 'L51', count: 1, since: null }]);
  assert.equal(view.wiggle.note, 'paused: no cycles');
  assert.equal(view.wiggle.advice, 'Check the Az-MB connector');
  assert.equal(elapsedText(view.wiggle.elapsed), '1:23');
});

test('messages it does not know, or that are malformed, change nothing and throw nothing', () => {
  const view = newView();
  applyMessage(view, hello(), 0);
  const before = JSON.stringify(view);
  for (const msg of [null, 42, 'cycle', [], {}, { type: 'reboot' }, { type: 7 }]) {
    assert.equal(applyMessage(view, msg, 5), 0);
  }
  assert.equal(JSON.stringify(view), before);
  applyMessage(view, { type: 'wiggle', state: 'exploded', events: 'many', lines: 'L7' }, 0);
  assert.deepEqual(view.wiggle, { state: 'off', note: '', events: 0, elapsed: 0, lines: [],
                                  advice: '' });
  applyMessage(view, { type: 'check', verdict: 5, lines: ['fine', 3] }, 0);
  assert.deepEqual(view.check, { verdict: '', lines: ['fine', ''] });
});

test('times read as a technician reads them', () => {
  const cases = [[0, '0:00'], [7.9, '0:07'], [83.5, '1:23'], [754, '12:34'], [3723, '1:02:03'],
                 [-3, '0:00']];
  for (const [seconds, text] of cases) {
    assert.equal(elapsedText(seconds), text, `elapsed ${seconds}`);
  }
  const since = [[null, ''], [0.4, '0 s ago'], [59.9, '59 s ago'], [60, '1 min ago'],
                 [3600, '60 min ago']];
  for (const [seconds, text] of since) {
    assert.equal(sinceText(seconds), text, `since ${seconds}`);
  }
});
