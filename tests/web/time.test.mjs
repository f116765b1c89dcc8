// The daily calendar in a browser: the page asks its own server for the time (GET /time, as the
// leaderboard service answers it), or reads the Date header of that server's answer where it has
// no such route; a reply that cannot be a date is no date. Run by scripts/web --test.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {browserForTests, freePort, openGame, phones, phoneTab, serve, site, until} from './page.mjs';

let browser, server, cannotStart = '';
let timeRoute = null;  // what /time answers now: (request, response) => ...
let asked = 0;

before(async () => {
  server = await serve(site, {routes: {'/time': (req, res) => { ++asked; timeRoute(req, res); }}});
  ({browser, cannotStart} = await browserForTests());
});
after(async () => {
  if (browser) await browser.close();
  if (server) server.stop();
});

const answer = (status, body) => (req, res) => {
  res.writeHead(status, {'content-type': 'text/plain', 'cache-control': 'no-store'});
  res.end(body);
};

// A returning player's game on a phone in Madrid, started with /time answering `route`: the
// network date the calendar got ("" for none) and whether the calendar is up.
async function startWith(route, shape, url = server.url) {
  timeRoute = route;
  asked = 0;
  const context = await browser.createBrowserContext();
  const tab = await phoneTab(context, null, shape);
  await tab.page.emulateTimezone('Europe/Madrid');
  await openGame(tab, url);
  await tab.call('tiltway_returning_player', 'number', [], []);
  await tab.until('saved', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
  asked = 0;
  await openGame(tab, url);
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  await tab.framesDrawn(10);  // the calendar grows into place
  const result = {tab, context, date: await tab.print('field RecompensaDiaria HoraNTP'),
                  open: await tab.shown('menuRecompesaDiaria'), asked};
  return result;
}

test('the calendar opens on the time the page\'s server gives at /time (20:9 phone)', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  const run = await startWith(answer(200, '2020-12-25T10:30:00Z'), phones['20:9']);
  try {
    assert.equal(run.date, '25/12/2020 11:30:00', 'Madrid is an hour ahead of UTC in December');
    assert.equal(run.open, true, 'the calendar is up');
    assert.equal(run.asked, 1);
    assert.equal(await run.tab.print('label FechaMapaDiario'), '25', 'the daily track\'s day');
    assert.equal(await run.tab.setting('BaseDeHoras'), '25/12/2020 11:30:00');
    // The day's reward, and with it the daily track, as on the desktop.
    await run.tab.page.touchscreen.tap(run.tab.shape.width / 2, run.tab.shape.height / 2);  // the cover
    await run.tab.until('the cover gone', () => run.tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
    await run.tab.touch('RecojerPremio');
    await run.tab.until('the reward paid', async () => (await run.tab.setting('Puntos')) === '100');
    await run.tab.until('the calendar closed', async () => !(await run.tab.shown('menuRecompesaDiaria')));
    assert.equal(await run.tab.setting('diaTotal'), '360');
    await run.tab.until('the daily track\'s button', () => run.tab.shown('AbrirMapa'));
  } finally {
    await run.context.close();
  }
});

const todayInMadrid = () => new Intl.DateTimeFormat('en-GB', {timeZone: 'Europe/Madrid', day: '2-digit', month: '2-digit',
                                                               year: 'numeric'}).format(new Date());

test('the leaderboard service\'s /time behind the page\'s server opens the calendar on today (19.5:9 phone)', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  const program = process.env.TILTWAY_BOARD_PROGRAM;
  if (!program || !existsSync(program)) return t.skip('no tiltway-board program (TILTWAY_BOARD_PROGRAM): build the desktop game first');
  const folder = mkdtempSync(join(tmpdir(), 'tiltway-web-time-'));
  const port = await freePort();
  const service = spawn(program, ['serve', '--db', join(folder, 'boards.db'), '--listen', `127.0.0.1:${port}`, '--quiet'],
                        {stdio: 'ignore'});
  process.on('exit', () => service.kill());
  const site2 = await serve(site, {board: port, networkTime: true});
  try {
    await until('the service', () => fetch(`${site2.url}time`).then((r) => r.ok, () => false));
    const run = await startWith(null, phones['19.5:9'], site2.url);
    try {
      assert.equal(run.date.split(' ')[0], todayInMadrid());
      assert.equal(run.open, true);
    } finally {
      await run.context.close();
    }
  } finally {
    site2.stop();
    service.kill();
    rmSync(folder, {recursive: true, force: true});
  }
});

test('without a /time the page reads the Date header of its server (19.5:9 phone)', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  // The page's server as a plain file server: a 404, with its clock in the Date header.
  const run = await startWith(answer(404, 'not found'), phones['19.5:9']);
  try {
    assert.equal(run.date.split(' ')[0], todayInMadrid());
    assert.equal(run.open, true);
  } finally {
    await run.context.close();
  }
});

test('a /time reply that cannot be a date is no date: the calendar stays closed', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  for (const [what, route] of [['rubbish', answer(200, 'soon')], ['a day that does not exist', answer(200, '2021-02-29T10:00:00Z')],
                               ['a server error', answer(500, '2020-12-25T10:30:00Z')]]) {
    const run = await startWith(route, phones['20:9']);
    try {
      assert.equal(run.date, '', what);
      assert.equal(run.open, false, what);
      assert.equal(run.asked, 1, what);
      assert.ok(run.tab.log.some((l) => l.startsWith('Error NTP: ')), what + ': the failure is logged');
      assert.equal(await run.tab.setting('BaseDeHoras'), '', what);
    } finally {
      await run.context.close();
    }
  }
});
