// The page at the mast: connects to the program's WebSocket beside it, shows what comes, and
// sends the one action it may: start or stop the wiggle test. It counts nothing itself.

import {
  applyMessage, buttonAction, elapsedText, groupsOf, liveness, newView, sinceText,
} from './view.mjs';

const view = newView();
const $ = (id) => document.getElementById(id);

let socket = null;
let retryMs = 1000;
let retryTimer = null;
let audio = null;
let muted = false;
let builtFor = null; // the lines the level cells were built for

function socketUrl() {
  // The page lives at /<token>/; its WebSocket at /<token>/socket.
  const base = new URL('socket', window.location.href);
  base.protocol = base.protocol === 'https:' ? 'wss:' : 'ws:';
  return base.href;
}

function connect() {
  retryTimer = null;
  if (socket) {
    return;
  }
  $('connection').textContent = 'connecting\u2026';
  const s = new WebSocket(socketUrl());
  socket = s;
  s.onopen = () => {
    retryMs = 1000;
    $('connection').textContent = 'connected';
  };
  s.onmessage = (event) => {
    let msg;
    try {
      msg = JSON.parse(event.data);
    } catch {
      return;
    }
    const events = applyMessage(view, msg, Date.now());
    if (events > 0) {
      flash();
      beep();
    }
    render();
  };
  s.onclose = () => {
    socket = null;
    $('connection').textContent = 'not connected: trying again';
    scheduleReconnect();
    render();
  };
  s.onerror = () => {
    s.close();
  };
}

function scheduleReconnect() {
  if (retryTimer === null) {
    retryTimer = setTimeout(connect, retryMs);
    retryMs = Math.min(retryMs * 2, 5000);
  }
}

// A phone that wakes up reconnects at once rather than after its last back-off.
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible' && !socket) {
    clearTimeout(retryTimer);
    retryMs = 1000;
    connect();
  }
});

function ensureAudio() {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!audio && Context) {
    audio = new Context();
  }
  if (audio && audio.state === 'suspended') {
    audio.resume();
  }
}

function beep() {
  if (muted || !audio || audio.state !== 'running') {
    return;
  }
  const t = audio.currentTime;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  tone.frequency.value = 1760;
  gain.gain.setValueAtTime(0.0001, t);
  gain.gain.exponentialRampToValueAtTime(0.4, t + 0.01);
  gain.gain.exponentialRampToValueAtTime(0.0001, t + 0.12);
  tone.connect(gain);
  gain.connect(audio.destination);
  tone.start(t);
  tone.stop(t + 0.13);
}

let flashTimer = null;
function flash() {
  const counter = $('wiggle-counter');
  counter.classList.add('flash');
  clearTimeout(flashTimer);
  flashTimer = setTimeout(() => counter.classList.remove('flash'), 150);
}

function element(tag, className, content) {
  const e = document.createElement(tag);
  if (className) {
    e.className = className;
  }
  if (content !== undefined) {
    e.textContent = content;
  }
  return e;
}

function buildLevels() {
  const box = $('levels');
  box.replaceChildren();
  for (const g of groupsOf(view.lines)) {
    const row = element('div', 'group');
    row.append(element('div', 'group-name', g.group));
    for (const index of g.indices) {
      const line = view.lines[index];
      const cell = element('div', 'line');
      cell.id = `line-${index}`;
      cell.append(element('div', 'name', line.name), element('div', 'level', '\u2013'),
                  element('div', 'pin', `pin ${line.pin}`));
      row.append(cell);
    }
    box.append(row);
  }
  builtFor = view.lines;
}

function axisDetail(axis) {
  if (!axis) {
    return '';
  }
  const parts = [`pos ${axis.position}`, String(axis.code)];
  if (axis.gray !== undefined) {
    parts[1] += ` ${axis.gray}`;
  }
  return parts.join(' \u00b7 ');
}

function render() {
  const now = Date.now();
  const state = liveness(view, now);
  const status = $('status');
  status.className = `status ${state.live ? 'live' : 'nodata'}`;
  $('status-text').textContent = state.text;

  $('az-angle').textContent = view.az ? String(view.az.angle) : '\u2013';
  $('el-angle').textContent = view.el ? String(view.el.angle) : '\u2013';
  $('az-detail').textContent = axisDetail(view.az);
  $('el-detail').textContent = axisDetail(view.el);

  if (builtFor !== view.lines) {
    buildLevels();
  }
  $('levels').classList.toggle('stale', !state.live);
  view.lines.forEach((_, index) => {
    const cell = $(`line-${index}`);
    const level = view.levels ? view.levels[index] : undefined;
    cell.querySelector('.level').textContent = level === '0' || level === '1' ? level : '\u2013';
    cell.classList.toggle('active', level === '0');
    cell.classList.toggle('inactive', level === '1');
  });

  const verdict = $('verdict');
  verdict.hidden = !view.check || !view.check.verdict;
  verdict.textContent = view.check ? view.check.verdict : '';
  renderCheck();
  renderWiggle();
}

function renderCheck() {
  const section = $('check');
  section.hidden = !view.check || view.lines.length === 0;
  if (section.hidden) {
    return;
  }
  const rows = view.lines.map((line, index) => {
    const tr = element('tr');
    tr.append(element('td', '', line.name), element('td', '', line.group),
              element('td', '', String(line.pin)),
              element('td', '', view.check.lines[index] || ''));
    return tr;
  });
  $('check-lines').replaceChildren(...rows);
}

function renderWiggle() {
  const w = view.wiggle;
  const button = $('wiggle-button');
  const action = buttonAction(view);
  button.disabled = action === null || !socket || socket.readyState !== WebSocket.OPEN;
  button.textContent = action === 'stop' ? 'Stop' : 'Start';
  button.classList.toggle('stop', action === 'stop');
  if (!w) {
    $('wiggle-counter').textContent = '\u2013';
    $('wiggle-state').textContent = 'not available';
    $('wiggle-lines').replaceChildren();
    $('wiggle-advice').hidden = true;
    return;
  }
  $('wiggle-counter').textContent = String(w.events);
  const state = w.state === 'off' ? 'stopped' : w.state;
  $('wiggle-state').textContent =
    `${state} \u00b7 ${elapsedText(w.elapsed)}${w.note ? ` \u00b7 ${w.note}` : ''}`;
  $('wiggle-lines').replaceChildren(...w.lines.map((l) => {
    const since = sinceText(l.since);
    return element('li', '', `${l.name}: ${l.count}${since ? ` (last ${since})` : ''}`);
  }));
  const advice = $('wiggle-advice');
  advice.hidden = !w.advice;
  advice.textContent = w.advice;
}

$('wiggle-button').addEventListener('click', () => {
  const action = buttonAction(view);
  if (action === 'start') {
    // Browsers let a page sound only after a tap: this one.
    ensureAudio();
  }
  if (action && socket && socket.readyState === WebSocket.OPEN) {
    socket.send(JSON.stringify({ action }));
  }
});

$('mute').addEventListener('change', (event) => {
  muted = event.target.checked;
});

// The status line follows the clock, not only the messages: "NO DATA" must come when they stop.
setInterval(render, 250);
render();
connect();
