#!/usr/bin/env node
// Plays the browser build in headless Chromium (DevTools protocol over its debugging port) and checks
// what a player would: the page at 540x960 shows the same frame as the desktop's --screenshot of the same
// seed, the title screen comes up, a touch on TAP TO START starts a run, the run ends, and after a
// focus loss and a reload the record is still there; a second tab waits until the first is closed. Prints one line per check and the page's frame time;
// exits non-zero on the first failure.
//   node tests/web/page_check.js --page build/web/index.html --desktop-shot shot.png --out DIR
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const { spawn } = require('child_process');
const WebSocket = require('ws');
const { readPng, comparePictures } = require('./png');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const page = path.resolve(args.page || 'build/web/index.html');
const out = path.resolve(args.out || fs.mkdtempSync(path.join(os.tmpdir(), 'trundlo-web-')));
const seed = args.seed || '7';
const shotFrame = args.frame || '90';
fs.mkdirSync(out, { recursive: true });

let passed = 0;
function ok(line) {
  passed++;
  console.log('web check ok: ' + line);
}

function fail(message) {
  console.log('web check FAILED: ' + message);
  console.log(`web: ${passed} passed, 1 failed`);
  console.log('(page log and pictures in ' + out + ')');
  process.exitCode = 1;
  throw new Error(message);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function startBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'trundlo-chromium-'));
  const flags = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--allow-file-access-from-files', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--no-default-browser-check', '--mute-audio',
    '--autoplay-policy=user-gesture-required', '--window-size=540,960',
    '--user-data-dir=' + profile, '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
  ];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = spawn(process.env.CHROMIUM || 'chromium', [...flags, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'pipe'] });
  const endpoint = new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not open its debugging port')), 30000);
    browser.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/[^\s]+)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    browser.on('exit', (code) => reject(new Error('chromium exited (' + code + '): ' + text.slice(-400))));
  });
  return { browser, endpoint, profile };
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => { try { resolve(JSON.parse(body)); } catch (e) { reject(e); } });
    }).on('error', reject);
  });
}

// A DevTools session on one page: send() and the page's console and errors collected.
async function openPage(browserUrl, chosen) {
  const port = new URL(browserUrl).port;
  const targets = await getJson(`http://127.0.0.1:${port}/json/list`);
  const target = chosen || targets.find((t) => t.type === 'page');
  if (!target) fail('chromium shows no page');
  const ws = new WebSocket(target.webSocketDebuggerUrl, { perMessageDeflate: false });
  await new Promise((resolve, reject) => { ws.on('open', resolve); ws.on('error', reject); });
  let next = 1;
  const pending = new Map();
  const log = [];
  const errors = [];
  ws.on('message', (data) => {
    const msg = JSON.parse(data);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
    } else if (msg.method === 'Runtime.consoleAPICalled') {
      log.push(msg.params.args.map((a) => (a.value !== undefined ? a.value : a.description)).join(' '));
    } else if (msg.method === 'Runtime.exceptionThrown') {
      const d = msg.params.exceptionDetails;
      errors.push((d.exception && d.exception.description) || d.text);
    }
  });
  const send = (method, params = {}) => new Promise((resolve, reject) => {
    const id = next++;
    pending.set(id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params }));
  });
  await send('Runtime.enable');
  await send('Page.enable');
  await send('Emulation.setDeviceMetricsOverride', { width: 540, height: 960, deviceScaleFactor: 1, mobile: true });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
  return { ws, send, log, errors, id: target.id, port };
}

// A second tab of the browser on url, and a DevTools session on it.
async function openTab(browserUrl, url) {
  const port = new URL(browserUrl).port;
  const target = await new Promise((resolve, reject) => {
    const req = http.request(`http://127.0.0.1:${port}/json/new?${url}`, { method: 'PUT' }, (res) => {
      let body = '';
      res.on('data', (d) => (body += d));
      res.on('end', () => { try { resolve(JSON.parse(body)); } catch (e) { reject(new Error('json/new: ' + body)); } });
    });
    req.on('error', reject);
    req.end();
  });
  return openPage(browserUrl, target);
}

function closeTab(tab) {
  return getJson(`http://127.0.0.1:${tab.port}/json/close/${tab.id}`).catch(() => null);
}

async function evaluate(tab, expression) {
  const r = await tab.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) {
    const d = r.exceptionDetails;
    fail('page script failed: ' + expression + ': ' + ((d.exception && d.exception.description) || d.text));
  }
  return r.result.value;
}

// Polls the page until test(value of expression) holds; the last value on time-out is in the message.
async function waitFor(tab, what, expression, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let value;
  while (Date.now() < end) {
    if (tab.errors.length) fail(what + ': the page threw: ' + tab.errors[0]);
    try {
      value = await evaluate(tab, expression);
    } catch (e) {
      // the page is between two documents (a reload): ask again
      if (!/navigated or closed|context was destroyed|Cannot find context/.test(e.message)) throw e;
      value = undefined;
    }
    if (value !== undefined && test(value)) return value;
    await sleep(100);
  }
  const state = await evaluate(tab, `(() => { const s = ${gameState};
    return JSON.stringify([document.title, s && s.page, s && [s.game.state, s.game.popups, s.game.RECORD_BEST]]); })()`);
  fail(`${what}: not within ${seconds} s (last: ${JSON.stringify(value).slice(0, 300)}; page: ${state.slice(0, 600)})`);
}

const gameState = "typeof Module !== 'undefined' && Module.trundloState ? Module.trundloState() : null";

async function load(tab, query) {
  await tab.send('Page.navigate', { url: 'file://' + page + query });
}

async function touch(tab, x, y) {
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await tab.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await sleep(200);
  await tab.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Where a UI element is once it has stopped moving: popups grow in from nothing (so at first every
// button sits at the popup's centre), hence at least a second of game time and two equal readings.
async function settledPlace(tab, name) {
  const gameTime = async () => (await evaluate(tab, gameState)).game.t;
  const since = await gameTime();
  let last = null;
  for (let i = 0; i < 100; i++) {
    const at = await evaluate(tab, `Module.trundloLocate(${JSON.stringify(name)})`);
    if (at && last && at.x === last.x && at.y === last.y && (await gameTime()) - since >= 1) return at;
    last = at;
    await sleep(300);
  }
  fail(last ? `${name} does not stop moving` : `the screen has no ${name}`);
}

async function main() {
  const { browser, endpoint, profile } = startBrowser();
  let tab, second;
  try {
    tab = await openPage(await endpoint);

    // 1. The same frame as the desktop.
    await load(tab, `?seed=${seed}&frame=${shotFrame}`);
    await waitFor(tab, 'frame ' + shotFrame, 'document.title', (t) => t === 'trundlo · frame ' + shotFrame, 90);
    const shot = await tab.send('Page.captureScreenshot', { format: 'png' });
    const webPng = path.join(out, 'web-frame.png');
    fs.writeFileSync(webPng, Buffer.from(shot.data, 'base64'));
    if (args['desktop-shot']) {
      const diff = comparePictures(readPng(fs.readFileSync(args['desktop-shot'])), readPng(fs.readFileSync(webPng)));
      const line = `mean difference ${diff.mean.toFixed(2)}/255, ${(diff.differing * 100).toFixed(2)}% of pixels off by more than 48`;
      if (diff.sizeMismatch) fail(`screenshot sizes differ: ${diff.sizeMismatch}`);
      if (diff.mean > 6 || diff.differing > 0.03) fail('the page does not show the desktop\'s frame: ' + line);
      ok('frame ' + shotFrame + ' matches the desktop (' + line + ')');
    }

    // 2. The title screen, a touch starts a run, the run ends with a record.
    await load(tab, `?seed=${seed}`);
    // past the logo and the title's entrance (the desktop's scripts wait as long before their first tap)
    await waitFor(tab, 'the title screen', gameState, (s) => s && s.game.state === 'MENU' && s.game.t > 3, 90);
    ok('the title screen shows');
    const button = await settledPlace(tab, 'TapToStart');
    await touch(tab, button.x, button.y);
    await waitFor(tab, 'a run after a touch', gameState, (s) => s && s.game.state === 'GAME', 30);
    ok('a touch on TAP TO START starts a run');
    const sound = await evaluate(tab, 'Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    if (sound !== 'running') fail(`the game's sound did not start with the first touch (audio: ${sound})`);
    ok('the first touch starts the sound');
    const perf = await evaluate(tab, `new Promise((done) => setTimeout(() => done(Module.trundloState().page), 4000))`);
    const ended = await waitFor(tab, 'the run to end', gameState,
      (s) => s && (s.game.isGameover || s.game.state !== 'GAME'), 180);
    const record = ended.game.RECORD_BEST;
    if (!(record > 0)) fail('the ended run left no record (RECORD_BEST ' + record + ')');
    ok(`the run ended with a record of ${record}`);

    // 3. Hiding the page (a phone locked, another tab) is a focus loss: the game saves and the save
    //    reaches the browser's storage at once; it survives a reload.
    const written = await evaluate(tab, 'Module.trundloSaves.written');
    const hide = (hidden) => evaluate(tab, `(Object.defineProperty(document, 'hidden', { value: ${hidden}, configurable: true }),
      document.dispatchEvent(new Event('visibilitychange')), true)`);
    await hide(true);
    await waitFor(tab, 'the save when the page is hidden', 'Module.trundloSaves',
      (s) => s.written > written && !s.busy, 20);
    await hide(false);
    await tab.send('Page.reload', {});
    const again = await waitFor(tab, 'the title screen after a reload', gameState,
      (s) => s && s.game.state === 'MENU' && s.page.frames > 5, 90);
    if (again.game.RECORD_BEST !== record) {
      fail(`the record did not survive the reload (${record} before, ${again.game.RECORD_BEST} after)`);
    }
    ok(`the record (${record}) survives a reload`);

    // A second tab of the game waits: two pages would each write their own save over the other's.
    second = await openTab(await endpoint, 'file://' + page + `?seed=${seed}`);
    await waitFor(second, 'the second tab to say it waits for the first', "Module.trundloWaitingForTab === true && !Module.calledRun && document.getElementById('status').textContent",
      (t) => /open in another tab/.test(t), 30);
    await sleep(2000);
    if (await evaluate(second, '!!Module.calledRun')) fail('the second tab started a game beside the first');
    ok('a second tab waits while the game is open in the first');
    await tab.send('Page.bringToFront');  // the new tab hid the first one
    await waitFor(tab, 'the first tab in front again', "document.visibilityState", (v) => v === 'visible', 20);

    // 4. The browser's back gesture is the game's back: on the title it asks whether to quit, and again
    //    closes that question; the page stays.
    await evaluate(tab, 'history.back(), true');
    await waitFor(tab, 'the quit question after a back gesture', gameState,
      (s) => s && s.game.popups.includes('UI_quitGamePopup'), 20);
    await evaluate(tab, 'history.back(), true');
    await waitFor(tab, 'the quit question closed by a second back gesture', gameState,
      (s) => s && s.game.popups.length === 0, 20);
    if (!(await evaluate(tab, 'location.href')).startsWith('file://' + page)) fail('the back gesture left the page');
    ok('the browser\'s back gesture works as the back key');

    // 5. Quitting ends the page's game with a word and a save, and nothing thrown.
    await evaluate(tab, 'history.back(), true');
    await waitFor(tab, 'the quit question', gameState, (s) => s && s.game.popups.includes('UI_quitGamePopup'), 20);
    const quit = await settledPlace(tab, 'QuitConfirmButton');
    await touch(tab, quit.x, quit.y);
    await waitFor(tab, 'the page to end after quitting', "!!document.getElementById('ended') && !Module.trundloSaves.busy",
      (v) => v === true, 20);
    ok('quitting ends the game in the page and saves');

    // Once the first tab is closed the waiting one starts, on the first one's save.
    fs.writeFileSync(path.join(out, 'page-log.txt'), tab.log.join('\n') + '\n' + tab.errors.join('\n'));
    tab.ws.close();
    await closeTab(tab);
    tab = null;
    const took = await waitFor(second, 'the second tab to start once the first closed', gameState,
      (s) => s && s.game.state === 'MENU' && s.page.frames > 5, 90);
    if (took.game.RECORD_BEST !== record) {
      fail(`the second tab did not start on the first's save (record ${record}, there ${took.game.RECORD_BEST})`);
    }
    ok('the waiting tab starts when the first is closed, with its record');

    console.log(`web frame time in a run (headless Chromium, software WebGL): the game's work ` +
      `${perf.frameMs.toFixed(2)} ms mean (${(perf.frameMs / 22.2).toFixed(3)} of the 22.2 ms budget), ` +
      `${perf.worstMs.toFixed(2)} ms worst; ${perf.intervalMs.toFixed(2)} ms between frames ` +
      `(${(perf.intervalMs / 22.2).toFixed(2)} of the budget) over ${perf.sampled} frames`);
    console.log(`web: ${passed} passed, 0 failed`);
  } finally {
    if (tab) fs.writeFileSync(path.join(out, 'page-log.txt'), tab.log.join('\n') + '\n' + tab.errors.join('\n'));
    if (tab) tab.ws.close();
    if (second) fs.writeFileSync(path.join(out, 'second-tab-log.txt'), second.log.join('\n') + '\n' + second.errors.join('\n'));
    if (second) second.ws.close();
    browser.kill('SIGTERM');
    await sleep(300);
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => {
  if (!process.exitCode) {
    console.log('web check FAILED: ' + e.message);
    console.log(`web: ${passed} passed, 1 failed`);
  }
  process.exitCode = 1;
});
