// What the page tests share: the built page served on loopback, a headless chromium driven by
// puppeteer-core, a phone's device motion through the browser's sensor override, and the small
// JavaScript calls of the game (apps/tiltway-web/test_hooks.h).
//   TILTWAY_WEB_SITE    the built page (scripts/web's build-web/site)
//   TILTWAY_WEB_MODULES the node_modules folder that holds puppeteer-core
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {resolve} from 'node:path';
import {inflateSync} from 'node:zlib';

import {siteServer} from '../../apps/tiltway-web/serve.mjs';

const require = createRequire(resolve(process.env.TILTWAY_WEB_MODULES || '.') + '/');
const puppeteer = require('puppeteer-core');

export const site = process.env.TILTWAY_WEB_SITE;
export const chromiumPath = process.env.TILTWAY_CHROMIUM || '/usr/bin/chromium';
export const G = 9.80665;
// A phone in landscape: the size of the page and of its canvas.
export const screen = {width: 1280, height: 720};
// Two phones' screens held sideways, in CSS pixels with their device pixel ratios: a 20:9 and a
// 19.5:9 phone.
export const phones = {
  '20:9': {width: 800, height: 360, deviceScaleFactor: 3},
  '19.5:9': {width: 845, height: 390, deviceScaleFactor: 2.5},
};

// The page's own server (apps/tiltway-web/serve.mjs, as scripts/web --serve runs it) on a free
// loopback port, until stop(). `options`: a leaderboard service's port (`board`, for /lb/ and
// /time), paths answered by the test itself (`routes`) and a port (`port`: the same origin
// again, after another server on it stopped). As scripted runs on the desktop, the
// page gets no network time (its /time fails, so the daily calendar stays closed) unless the
// test asks for it (`networkTime`, or a /time route of its own).
export async function serve(folder, options = {}) {
  const noTime = (req, res) => { res.writeHead(503, {'content-type': 'text/plain'}); res.end('no time in this test\n'); };
  const routes = {...(options.networkTime ? {} : {'/time': noTime}), ...options.routes};
  const server = siteServer(folder, {...options, routes});
  await new Promise((r) => server.listen(Number(options.port || 0), '127.0.0.1', r));
  server.unref();  // never holds the test run open
  return {url: `http://127.0.0.1:${server.address().port}/`, stop: () => { server.closeAllConnections(); server.close(); }};
}

// The page and, under /lb/, a leaderboard service on `boardPort`, from one loopback origin, as a
// deployment puts them behind one server.
export const serveWithBoard = (folder, boardPort) => serve(folder, {board: boardPort});

// A free loopback port, for a program that must be told one.
export async function freePort() {
  const s = createServer();
  await new Promise((r) => s.listen(0, '127.0.0.1', r));
  const port = s.address().port;
  await new Promise((r) => s.close(r));
  return port;
}

// Chromium as Debian ships it, headless, drawing WebGL 2 in software. Throws when it cannot start.
export async function startBrowser() {
  return puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ['--no-sandbox', '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${screen.width},${screen.height}`],
  });
}

// Chromium for a file of tests, or why it cannot start here (its tests then skip, saying so).
export async function browserForTests() {
  try {
    return {browser: await startBrowser(), cannotStart: ''};
  } catch (e) {
    const cannotStart = 'chromium cannot start here: ' + e.message.split('\n')[0];
    console.log('web tests skipped: ' + cannotStart);
    return {browser: null, cannotStart};
  }
}

const motionSensors = ['accelerometer', 'linear-acceleration', 'gyroscope'];

// A tab (with `settings` for the page, if given) of a phone turned into landscape (screen.orientation.angle 90) with a touch screen
// whose motion sensors the test holds; the
// override is on before the page loads, so the page sees a device with sensors from the start.
// `shape`: the screen (one of `phones`); the page's size otherwise.
export async function phoneTab(browser, settings, shape = screen) {
  const page = await browser.newPage();  // a browser, or one of its contexts (storage of its own)
  // A deployment's settings, as a script of its own page would set them before the game's.
  if (settings) await page.evaluateOnNewDocument((s) => { window.tiltwaySettings = s; }, settings);
  await page.setViewport({hasTouch: true, isMobile: true, isLandscape: true, ...shape});
  const cdp = await page.createCDPSession();
  for (const type of motionSensors)
    await cdp.send('Emulation.setSensorOverrideEnabled', {enabled: true, type, metadata: {available: true}});
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  const tab = {
    page, cdp, log, shape,
    // The phone held so that the game reads `game` (g, screen axes: x right, y top), whichever
    // way the screen is turned: the reading a real phone would give in device axes, m/s^2.
    async tilt(game, angle) {
      const [x, y, z] = game;
      const device = {0: [x, y], 90: [y, -x], 180: [-x, -y], 270: [-y, x]}[angle];
      const reading = {x: -G * device[0], y: -G * device[1], z: -G * z};
      await cdp.send('Emulation.setSensorOverrideReadings', {type: 'accelerometer', reading: {xyz: reading}});
    },
    async rest() {
      for (const type of ['linear-acceleration', 'gyroscope'])
        await cdp.send('Emulation.setSensorOverrideReadings', {type, reading: {xyz: {x: 0, y: 0, z: 0}}});
    },
    call: (name, returns, types, args) =>
      page.evaluate((n, r, t, a) => Module.ccall(n, r, t, a), name, returns, types, args),
    setting: (key) => tab.call('tiltway_setting', 'string', ['string'], [key]),
    // What the script command `print WHAT` would print: "active NAME", "field OBJECT FIELD" ...
    print: (what) => tab.call('tiltway_print', 'string', ['string'], [what]),
    // A widget is on screen when it has an area (menus hide by shrinking to nothing).
    shown: async (name) => {
      const [l, t, r, b] = await tab.widgetRect(name);
      return r - l > 1 && b - t > 1;
    },
    async widgetRect(name) {
      return page.evaluate((n, w, h) => {
        const p = Module.ccall('tiltway_widget_rect', 'number', ['string', 'number', 'number'], [n, w, h]);
        return Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 4));
      }, name, shape.width, shape.height);
    },
    // A finger on the middle of a widget, as a player touches it, once the widget holds still
    // (menus grow into place).
    async touch(name) {
      let rect = await tab.widgetRect(name);
      await tab.until(name + ' in place', async () => {
        await new Promise((r) => setTimeout(r, 100));
        const now = await tab.widgetRect(name);
        const still = now[2] > now[0] && now.every((v, i) => Math.abs(v - rect[i]) < 0.5);
        rect = now;
        return still;
      });
      await page.touchscreen.tap((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
    },
    // The autopilot watches the match and says how it would hold the phone; the test holds the
    // browser's phone that way, about 60 times a second, until `done()` (asked every 20
    // readings). `each(started)` runs after every reading. Returns the readings sent.
    async playByAutopilot(done, each = async () => {}) {
      const angle = await page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
      const started = Date.now();
      let readings = 0;
      for (;;) {
        if (readings % 20 === 0 && (await done())) return readings;
        if (Date.now() - started > 90000) throw new Error('the autopilot did not get there in 90 s');
        const reading = await page.evaluate(() => {
          const p = Module.ccall('tiltway_autopilot_reading', 'number', [], []);
          return Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 3));
        });
        await tab.tilt(reading, angle);
        await new Promise((r) => setTimeout(r, 8));  // the page reports about 60 a second anyway
        ++readings;
        await each(started);
      }
    },
    // Waits for `check`; the page's last log lines go with a failure.
    until: (what, check) => until(what, check, () => `Page log:\n${log.slice(-20).join('\n')}`),
    // Until the page has shown `frames` more display frames (the game runs one per frame).
    framesDrawn: (frames = 3) => page.evaluate((n) => new Promise((done) => {
      const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
      next();
    }), frames),
  };
  await tab.rest();
  await tab.tilt([0, 0, -1], 0);
  return tab;
}

// What a test file starts with: the built page served and a browser, or the reason chromium
// cannot start here (each test then skips with it). stop() ends both.
export async function startSuite() {
  const suite = {server: await serve(site), ...(await browserForTests())};
  suite.stop = async () => {
    if (suite.browser) await suite.browser.close();
    suite.server.stop();
  };
  return suite;
}

// Waits until `check()` holds, polling it. The limit only ends a run that would otherwise hang
// (a page that never gets there); it is far beyond what a loaded machine takes.
export async function until(what, check, details = () => '') {
  const seconds = 180;
  const end = Date.now() + seconds * 1000;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(`${what}: not after ${seconds} s. ${details()}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// Loads the page and waits until the game runs (its main() has been called).
export async function openGame(tab, url) {
  await tab.page.goto(url, {waitUntil: 'load'});
  await tab.until('the game started', () => tab.page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true));
}

// The pixels of a PNG screenshot (8-bit RGB or RGBA, not interlaced): {width, height, at(x, y)}.
export function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = {2: 3, 6: 4}[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? out[y * stride + i - channels] : 0;
      const up = y > 0 ? out[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += left;
      else if (filter === 2) v += up;
      else if (filter === 3) v += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft, pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        v += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      out[y * stride + i] = v & 255;
    }
  }
  return {width, height, at: (x, y) => Array.from(out.subarray((y * width + x) * channels, (y * width + x) * channels + 3))};
}

// The share of the pixels in a rectangle [left, top, right, bottom] within `tolerance` of a colour "#rrggbb".
export function shareOfColour(picture, rect, hex, tolerance = 40) {
  const want = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  let near = 0, all = 0;
  for (let y = Math.max(0, Math.floor(rect[1])); y < Math.min(picture.height, rect[3]); y += 2)
    for (let x = Math.max(0, Math.floor(rect[0])); x < Math.min(picture.width, rect[2]); x += 2) {
      const p = picture.at(x, y);
      ++all;
      if (Math.max(...p.map((c, i) => Math.abs(c - want[i]))) <= tolerance) ++near;
    }
  return all ? near / all : 0;
}
