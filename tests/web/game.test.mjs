// The web build in a real browser: headless chromium plays the built page as a phone would,
// with touches and device motion only. Run by scripts/web --test (and so by scripts/test).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {mkdirSync} from 'node:fs';

import {decodePng, openGame, phoneTab, serve, shareOfColour, site, startBrowser} from './page.mjs';

let server, browser, tab, cannotStart = '';
let record1 = '';  // track 1's record once won
const shots = process.env.TILTWAY_WEB_SCREENSHOTS;  // a folder: the pictures of the docs go there

before(async () => {
  server = await serve(site);
  try {
    browser = await startBrowser();
  } catch (e) {
    cannotStart = 'chromium cannot start here: ' + e.message.split('\n')[0];
    console.log('web tests skipped: ' + cannotStart);
  }
  if (browser) tab = await phoneTab(browser);
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const orientationAngle = () => tab.page.evaluate(() => (screen.orientation ? screen.orientation.angle : 0));
const savedToBrowser = () => tab.until('the save reached the browser', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));

async function reload() {
  await savedToBrowser();
  const start = Date.now();
  await openGame(tab, server.url);
  return start;
}

async function tapToStart() {
  await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
  await tab.page.touchscreen.tap(640, 360);
  await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
}

test('the page loads and draws the main menu in its colours', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await openGame(tab, server.url);
  // A new browser profile is a first start: save a returning player who steers by tilting.
  assert.equal(await tab.call('tiltway_returning_player', 'number', [], []), 1);
  assert.equal(await tab.call('tiltway_set_int', 'number', ['string', 'number'], ['Gyro', 1]), 1);
  const start = await reload();
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  t.diagnostic(`main menu up ${Date.now() - start} ms after the page was asked for`);
  await tapToStart();
  await new Promise((r) => setTimeout(r, 500));  // the next frames drawn
  const png = await tab.page.screenshot(shots ? {path: shots + '/web_menu_principal.png'} : {});
  const picture = decodePng(Buffer.from(png));
  const play = await tab.widgetRect('BotonJugar');
  assert.ok(shareOfColour(picture, play, '#2fbf65') > 0.3, 'the Play button is green');
  const daily = await tab.widgetRect('AbrirMapa');
  if (daily[2] > daily[0]) assert.ok(shareOfColour(picture, daily, '#ff9f1c') > 0.3, 'the daily-track button is orange');
  // Above the buttons the sky, neither of them.
  assert.ok(shareOfColour(picture, [0, 0, 1280, 60], '#2fbf65') < 0.05, 'the sky is not green');
});

test('a touch on Play reaches the track menu', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  assert.equal(await tab.shown('jugarB'), false, 'no track menu before the touch');
  await tab.touch('BotonJugar');
  await tab.until('the track menu', () => tab.shown('jugarB'));
});

test('track 1 is won with device-motion readings alone', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  assert.equal(await tab.setting('RecordInt1'), '0', 'no record yet');
  await tab.call('tiltway_autopilot_watch', null, [], []);
  const angle = await orientationAngle();
  await tab.touch('jugarB');
  // The autopilot watches the match and says how it would hold the phone; the test holds the
  // browser's phone that way, about 60 times a second, until the record is written.
  const started = Date.now();
  let frames = 0, shot = false;  // readings sent
  for (;;) {
    if (frames % 20 === 0 && (await tab.setting('RecordInt1')) !== '0') break;
    assert.ok(Date.now() - started < 240000, 'track 1 is not won after 4 minutes');
    const reading = await tab.page.evaluate(() => {
      const p = Module.ccall('tiltway_autopilot_reading', 'number', [], []);
      return Array.from(HEAPF32.subarray(p >> 2, (p >> 2) + 3));
    });
    await tab.tilt(reading, angle);
    ++frames;
    if (shots && !shot && Date.now() - started > 6000) {
      await tab.page.screenshot({path: shots + '/web_partida.png'});
      shot = true;
    }
  }
  t.diagnostic(`won in ${((Date.now() - started) / 1000).toFixed(1)} s of real time, ${frames} readings; record ${await tab.setting('RecordInt1')} s`);
  assert.equal(await tab.setting('MdesBlo'), '2', 'track 2 is unlocked');
});

test('the record survives a reload of the page', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  const record = await tab.setting('RecordInt1');
  assert.notEqual(record, '0');
  await reload();
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  assert.equal(await tab.setting('RecordInt1'), record);
  assert.equal(await tab.setting('MdesBlo'), '2');
  record1 = record;
});

test('Quit closes the game as a phone closes an app: the page shows its cover, a tap starts again', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await tapToStart();
  await tab.touch('cerrarJuegoButton');
  await tab.until('the cover back', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'flex'));
  await Promise.all([tab.page.waitForNavigation(), tab.page.touchscreen.tap(640, 360)]);
  await tab.until('the game started again', () => tab.page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true), 30);
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  assert.equal(await tab.setting('RecordInt1'), record1);
});
