// The web build's figures for docs/web.md, in headless chromium on loopback (scripts/web
// --measure): the page's files and what a browser downloads of them, then on the desktop's
// 1280x720 and on two phones (at normal speed and with the CPU slowed 4x) the time from asking
// for the page to the main menu on screen, and the frame rate on the main menu and in a match of
// track 1 played with device motion. Figures only: nothing is asserted.
import {existsSync, readdirSync, statSync} from 'node:fs';
import {join} from 'node:path';

import {openGame, phones, phoneTab, screen, serve, site, startBrowser} from './page.mjs';

const kb = (n) => (n / 1024).toFixed(0) + ' KB';
// What a browser downloads of each file: its brotli twin where the build made one.
const size = (f) => statSync(join(site, f)).size;
let raw = 0, gz = 0, br = 0;
for (const f of readdirSync(site).sort()) {
  if (/\.(gz|br)$/.test(f) || f === 'version') continue;
  const [r, g, b] = [f, f + '.gz', f + '.br'].map((n) => (existsSync(join(site, n)) ? size(n) : size(f)));
  raw += r;
  gz += g;
  br += b;
  console.log(`${f}: ${kb(r)}, gzip ${kb(g)}, brotli ${kb(b)}`);
}
console.log(`all: ${kb(raw)}, gzip ${kb(gz)}, brotli ${kb(br)}`);

const server = await serve(site);
const browser = await startBrowser();

// One screen at one CPU slowdown (DevTools' CPU throttling: 4 is a mid-range phone's CPU on this
// machine): the first main-menu frame of five loads (the first from the network, the others from
// the service worker's copy, as an installed app starts), then the frame rate on the main menu and
// in a match of track 1 played by device motion.
// TILTWAY_MEASURE_PIXEL_RATIO: the page's cap on the drawable's pixels per CSS pixel (its
// setting maxPixelRatio), to compare with the build's.
const settings = process.env.TILTWAY_MEASURE_PIXEL_RATIO ? {maxPixelRatio: Number(process.env.TILTWAY_MEASURE_PIXEL_RATIO)} : null;
async function measure(label, shape, slowdown) {
  const tab = await phoneTab(browser, settings, shape);
  const framesPerSecond = (seconds) => tab.page.evaluate((s) => new Promise((resolve) => {
    let n = 0;
    const start = performance.now();
    const step = (t) => (t - start < s * 1000 ? (++n, requestAnimationFrame(step)) : resolve((1000 * n) / (t - start)));
    requestAnimationFrame(step);
  }), seconds);
  await openGame(tab, server.url);
  await tab.call('tiltway_returning_player', 'number', [], []);
  await tab.call('tiltway_set_int', 'number', ['string', 'number'], ['Gyro', 1]);
  await tab.until('saved', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
  await tab.cdp.send('Emulation.setCPUThrottlingRate', {rate: slowdown});
  const menuTimes = [];
  for (let i = 0; i < 5; ++i) {
    await openGame(tab, server.url);
    await tab.until('the main menu', () => tab.shown('BotonJugar'));
    menuTimes.push(await tab.page.evaluate(() => performance.now()));
  }
  const sorted = [...menuTimes].sort((a, b) => a - b);
  const drawn = await tab.page.evaluate(() => ['width', 'height'].map((k) => document.getElementById('canvas')[k]));
  console.log(`${label}, CPU ${slowdown}x, drawn ${drawn.join('x')}: main menu on screen after asking for the page: ` +
              `median ${sorted[2].toFixed(0)} ms (${menuTimes.map((t) => t.toFixed(0)).join(', ')})`);
  await tab.page.touchscreen.tap(shape.width / 2, shape.height / 2);
  console.log(`${label}, CPU ${slowdown}x: frames per second on the main menu: ${(await framesPerSecond(5)).toFixed(1)}`);

  await tab.touch('BotonJugar');
  await tab.until('the track menu', () => tab.shown('jugarB'));
  await tab.call('tiltway_autopilot_watch', null, [], []);
  const angle = await tab.page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
  await tab.touch('jugarB');
  let playing = true;
  const feeding = (async () => {
    while (playing) {
      const reading = await tab.page.evaluate(() => {
        const p = Module.ccall('tiltway_autopilot_reading', 'number', [], []);
        return Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 3));
      });
      await tab.tilt(reading, angle);
      await new Promise((r) => setTimeout(r, 16));  // about as often as a phone reports
    }
  })();
  await new Promise((r) => setTimeout(r, 1000));
  console.log(`${label}, CPU ${slowdown}x: frames per second in a match of track 1 (device motion fed 60 times a second): ` +
              `${(await framesPerSecond(5)).toFixed(1)}`);
  playing = false;
  await feeding;
  await tab.page.close();
}

const only = process.env.TILTWAY_MEASURE_ONLY;  // e.g. "20:9": one screen of the list
for (const [label, shape, slowdowns] of [['1280x720', screen, [1]], ...Object.entries(phones).map(([n, p]) => [n, p, [1, 4]])])
  for (const slowdown of slowdowns) if (!only || only === label) await measure(label, shape, slowdown);
await browser.close();
server.stop();
