// What the page shows, worked out from the program's messages and the time, without touching
// the page: the page's script (page.mjs) only copies it onto the screen.

// After this long without a cycle the page says "NO DATA" and greys the levels.
export const NoDataAfterMs = 2000;

export function newView() {
  return {
    lines: [],        // from hello: {name, axis, bit, group, pin}
    levels: null,     // "0110...", one character per line of hello
    az: null,         // {angle, position, code, gray?}
    el: null,
    lastCycleAt: null, // this page's clock (ms) when the last cycle came
    check: null,      // {verdict, lines: [text per line]}
    wiggle: null,     // as the program sends it
  };
}

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function text(v) {
  return typeof v === 'string' ? v : '';
}

function count(v) {
  return Number.isFinite(v) ? v : 0;
}

// Takes one message (the parsed JSON) into the view. Returns how many wiggle events came with
// it: the page flashes and beeps for them. Anything it does not know is left alone.
export function applyMessage(view, msg, now) {
  if (!isObject(msg)) {
    return 0;
  }
  switch (msg.type) {
    case 'hello':
      if (Array.isArray(msg.lines)) {
        view.lines = msg.lines.filter(isObject).map((l) => ({
          name: text(l.name), axis: text(l.axis), bit: count(l.bit),
          group: text(l.group), pin: count(l.pin),
        }));
      }
      return 0;
    case 'cycle':
      view.levels = typeof msg.levels === 'string' ? msg.levels : null;
      view.az = isObject(msg.az) ? msg.az : null;
      view.el = isObject(msg.el) ? msg.el : null;
      view.lastCycleAt = now;
      return 0;
    case 'check':
      view.check = {
        verdict: text(msg.verdict),
        lines: Array.isArray(msg.lines) ? msg.lines.map(text) : [],
      };
      return 0;
    case 'wiggle': {
      const before = view.wiggle;
      view.wiggle = {
        state: ['off', 'running', 'paused'].includes(msg.state) ? msg.state : 'off',
        note: text(msg.note),
        events: count(msg.events),
        elapsed: count(msg.elapsed),
        lines: Array.isArray(msg.lines) ? msg.lines.filter(isObject).map((l) => ({
          name: text(l.name), count: count(l.count),
          since: Number.isFinite(l.since) ? l.since : null,
        })) : [],
        advice: text(msg.advice),
      };
      // Only a rise within one running test is news; the first message after a (re)connect,
      // or a new test starting from 0, is not.
      if (!before || view.wiggle.state === 'off') {
        return 0;
      }
      return Math.max(0, view.wiggle.events - before.events);
    }
    default:
      return 0;
  }
}

// "12:04:09" on this page's clock.
export function clockText(ms) {
  const d = new Date(ms);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getHours())}:${two(d.getMinutes())}:${two(d.getSeconds())}`;
}

// Whether the cycles arrive, and what the status line says.
export function liveness(view, now) {
  if (view.lastCycleAt !== null && now - view.lastCycleAt <= NoDataAfterMs) {
    return { live: true, text: 'live' };
  }
  if (view.lastCycleAt === null) {
    return { live: false, text: 'NO DATA' };
  }
  return { live: false, text: `NO DATA since ${clockText(view.lastCycleAt)}` };
}

// "0:07", "12:34", "1:02:03".
export function elapsedText(seconds) {
  const s = Math.max(0, Math.floor(seconds));
  const two = (n) => String(n).padStart(2, '0');
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return h > 0 ? `${h}:${two(m)}:${two(s % 60)}` : `${m}:${two(s % 60)}`;
}

// "4 s ago", "3 min ago", "" when unknown.
export function sinceText(seconds) {
  if (seconds === null || !Number.isFinite(seconds)) {
    return '';
  }
  if (seconds < 60) {
    return `${Math.floor(seconds)} s ago`;
  }
  return `${Math.floor(seconds / 60)} min ago`;
}

// The lines by group, in the order of hello: [{group, axis, indices: [...]}, ...].
export function groupsOf(lines) {
  const groups = [];
  lines.forEach((line, index) => {
    let g = groups.find((x) => x.group === line.group);
    if (!g) {
      g = { group: line.group, axis: line.axis, indices: [] };
      groups.push(g);
    }
    g.indices.push(index);
  });
  return groups;
}

// What the one button does now: start a test, or stop the one that runs or pauses; nothing
// while the program has said nothing of its wiggle test.
export function buttonAction(view) {
  if (!view.wiggle) {
    return null;
  }
  return view.wiggle.state === 'off' ? 'start' : 'stop';
}
