// The web build in a real browser: headless chromium plays the built page as a phone would,
// with touches and device motion only. Run by scripts/web --test (and so by scripts/test).
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {decodePng, freePort, openGame, phoneTab, serveWithBoard, shareOfColour, site, startSuite, until} from './page.mjs';

let suite, server, browser, tab, cannotStart = '';
let record1 = '';  // track 1's record once won
const shots = process.env.TILTWAY_WEB_SCREENSHOTS;  // a folder: the pictures of the docs go there

before(async () => {
  suite = await startSuite();
  ({server, browser, cannotStart} = suite);
  if (browser) tab = await phoneTab(browser);
});
after(() => suite && suite.stop());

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
  await tab.framesDrawn();  // the menu drawn again without the cover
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
  // The tab is a phone turned into landscape (90 degrees): the game must read the device's axes
  // turned with the screen.
  const angle = await orientationAngle();
  assert.equal(angle, 90);
  await tab.touch('jugarB');
  // The autopilot holds the browser's phone until the record is written.
  const started = Date.now();
  let shot = false;
  const frames = await tab.playByAutopilot(async () => (await tab.setting('RecordInt1')) !== '0', async () => {
    if (shots && !shot && Date.now() - started > 6000) {
      await tab.page.screenshot({path: shots + '/web_partida.png'});
      shot = true;
    }
  });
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
  await tab.until('the game started again', () => tab.page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true));
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  // That one tap was the restart: no second cover to tap away.
  await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
  assert.equal(await tab.setting('RecordInt1'), record1);
});

test('the privacy notice\'s "More information" opens the privacy page through the page', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  // A browser profile of its own: a first start, with the privacy page at an address of this test.
  const context = await browser.createBrowserContext();
  try {
    const privacy = server.url + 'privacy-page';
    const first = await phoneTab(context, {privacyPage: privacy});
    await openGame(first, server.url);
    await first.until('the privacy notice', () => first.shown('menuPrivacidad/TarjetamenuPrivacidad/trelioPoEm'));
    await first.page.touchscreen.tap(640, 360);  // the cover
    const opened = new Promise((resolve) => context.once('targetcreated', (target) => resolve(target.url())));
    await first.touch('menuPrivacidad/TarjetamenuPrivacidad/trelioPoEm');
    assert.equal(await Promise.race([opened, new Promise((r) => setTimeout(() => r('nothing opened'), 180000).unref())]), privacy);
  } finally {
    await context.close();
  }
});

// The rankings over the page's fetch: the leaderboard service behind the page's own server, as
// docs/web.md says to deploy it. Needs the desktop build's tiltway-board (scripts/test builds it).
test('a ranking refresh reaches the leaderboard service behind the page\'s server', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  const program = process.env.TILTWAY_BOARD_PROGRAM;
  if (!program || !existsSync(program)) return t.skip('no tiltway-board program (TILTWAY_BOARD_PROGRAM): build the desktop game first');
  const folder = mkdtempSync(join(tmpdir(), 'tiltway-web-board-'));
  const db = join(folder, 'boards.db');
  const made = execFileSync(program, ['new-board', '--db', db, 'ranking-01'], {encoding: 'utf8'});
  const privateCode = /private (\S+)/.exec(made)[1], publicCode = /public (\S+)/.exec(made)[1];
  const port = await freePort();
  const service = spawn(program, ['serve', '--db', db, '--listen', `127.0.0.1:${port}`, '--quiet'], {stdio: 'ignore'});
  process.on('exit', () => service.kill());
  const site2 = await serveWithBoard(site, port);
  const board = () => fetch(`${site2.url}lb/${publicCode}/pipe-seconds-asc`).then((r) => (r.ok ? r.text() : ''), () => '');
  try {
    const status = () => fetch(`${site2.url}lb/${publicCode}/pipe-seconds-asc`).then((r) => r.status, () => 0);
    await until('the service', async () => (await status()) === 200);
    // Records written into the saved game, which no kept run proves: a plain add on a plain board.
    const rankings = await phoneTab(browser, {webURL: 'lb/', verifiedRankings: '0',
      'ranking-01.privateCode': privateCode, 'ranking-01.publicCode': publicCode});
    await openGame(rankings, site2.url);
    // A player with a name and the first block of ten tracks done (21 to 30 s: 4min 15s).
    await rankings.call('tiltway_returning_player', 'number', [], []);
    await rankings.call('tiltway_set_text', 'number', ['string', 'string'], ['name', 'Web_Ana']);
    await rankings.call('tiltway_set_int', 'number', ['string', 'number'], ['CodigoJugador', 4242]);
    await rankings.call('tiltway_set_int', 'number', ['string', 'number'], ['MdesBlo', 11]);
    for (let n = 1; n <= 10; ++n) await rankings.call('tiltway_set_int', 'number', ['string', 'number'], ['RecordInt' + n, 20 + n]);
    await rankings.until('saved', () => rankings.page.evaluate(() => Module.tiltwayWrites === 0));
    await openGame(rankings, site2.url);
    await rankings.until('the main menu', () => rankings.shown('BotonRankings'));
    await rankings.page.touchscreen.tap(640, 360);  // the cover
    await rankings.touch('BotonRankings');
    await rankings.touch('AbrirRanking1');
    await rankings.touch('Highscores1/MenuRanking/TarjetaRanking/ActualizarRanking');
    await until('the player on the board', async () => (await board()).includes('Web_Ana'));
    // The player's code, the block's 4min 15s and the name, as the game sent them.
    assert.match(await board(), /^4242\|4242\|255\|Web_Ana\|/m);
    await rankings.page.close();
  } finally {
    site2.stop();
    service.kill();
    rmSync(folder, {recursive: true, force: true});
  }
});

