// The web build as a phone's browser meets it, on two phone shapes (tests/web/page.mjs: 800x360
// at ratio 3, 845x390 at 2.5) with touches and device motion: text typed through the page's
// own input. Run by scripts/web --test (and so by scripts/test).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openGame, phoneTab, phones, startSuite} from './page.mjs';

let suite, server, browser, cannotStart = '';

before(async () => {
  suite = await startSuite();
  ({server, browser, cannotStart} = suite);
});
after(() => suite && suite.stop());

// `body(context)` in a browser profile of its own (a first start's storage), closed after.
async function inOwnProfile(body) {
  const context = await browser.createBrowserContext();
  try {
    return await body(context);
  } finally {
    await context.close();
  }
}

// A phone of that shape in a browser profile of its own, on the main menu of a returning
// player (the privacy notice and the difficulty done) with the cover tapped away.
async function returningPlayer(context, shape) {
  const tab = await phoneTab(context, null, phones[shape]);
  await openGame(tab, server.url);
  assert.equal(await tab.call('tiltway_returning_player', 'number', [], []), 1);
  assert.equal(await tab.call('tiltway_set_int', 'number', ['string', 'number'], ['Gyro', 1]), 1);  // steers by tilting
  await tab.until('the save reached the browser', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
  await openGame(tab, server.url);
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
  await tab.page.touchscreen.tap(tab.shape.width / 2, tab.shape.height / 2);
  await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
  return tab;
}

// The page's input as the player sees it: focused or not, where, with which keys.
const pageInput = (tab) => tab.page.evaluate(() => {
  const i = document.getElementById('tiltway-text');
  if (!i) return null;
  const r = i.getBoundingClientRect();
  return {focused: document.activeElement === i, shown: i.style.display !== 'none', rect: [r.left, r.top, r.right, r.bottom],
          inputMode: i.getAttribute('inputmode'), maxLength: i.maxLength, enterKeyHint: i.getAttribute('enterkeyhint'), value: i.value};
});

// A tap on a text field: the page's input lies over it, focused in the tap (the keyboard opens).
async function tapField(tab, name) {
  await tab.touch(name);
  const field = await tab.widgetRect(name);
  const input = await pageInput(tab);
  assert.ok(input && input.focused && input.shown, `the page's input is focused after the tap on ${name}`);
  input.rect.forEach((v, i) => assert.ok(Math.abs(v - field[i]) < 1.5, `the input lies over ${name}: ${input.rect} against ${field}`));
  return input;
}

for (const shape of Object.keys(phones)) {
  test(`${shape}: a name typed through the page's input on a tap, then on to the main menu`, async (t) => {
    if (cannotStart) return t.skip(cannotStart);
    await inOwnProfile(async (context) => {
      const tab = await returningPlayer(context, shape);
      // A player without a name who opens the rankings is asked for one.
      await tab.touch('BotonRankings');
      const field = 'ControlRanking/menuNombre/TarjetaNombre/NombreText';
      await tab.until('the name entry', () => tab.shown(field));
      const input = await tapField(tab, field);
      assert.deepEqual([input.inputMode, input.maxLength, input.enterKeyHint], ['text', 16, 'done']);
      // Each key reaches the field at once, before the edit ends.
      await tab.page.keyboard.type('Ana Web');
      await tab.until('the typed name in the field', async () => (await tab.print('label ' + field)) === 'Ana Web');
      assert.equal((await pageInput(tab)).focused, true, 'still typing');
      await tab.page.keyboard.press('Enter');
      const done = await pageInput(tab);
      assert.ok(!done.focused && !done.shown, 'Enter ends the edit');
      assert.equal(await tab.page.evaluate(() => document.activeElement.id), 'canvas', 'the game has the keys again');
      assert.equal(await tab.print('label ' + field), 'Ana Web');
      await tab.touch('ControlRanking/menuNombre/TarjetaNombre/GuardarDatos');
      await tab.until('the name saved', async () => (await tab.setting('name')) === 'Ana_Web');
      await tab.until('the difficulty choice', () => tab.shown('BotonNomal'));
      await tab.touch('BotonNomal');
      await tab.until('the main menu', () => tab.shown('BotonJugar'));
    });
  });
}

test('20:9: a map code typed in the editor plays', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const tab = await returningPlayer(context, '20:9');
    await tab.touch('AbrirMenuCreador');
    await tab.touch('AbrirMapaCreador');
    await tab.until('the code entry', () => tab.shown('CodeCreador'));
    const input = await tapField(tab, 'CodeCreador');
    assert.equal(input.inputMode, 'text');
    const code = '3-5;13.0.1.2.14.';
    await tab.page.keyboard.type(code);
    await tab.until('the code in the field', async () => (await tab.print('label CodeCreador')) === code);
    // Leaving the input (a tap beside it, on the game) ends the edit as Enter does.
    await tab.page.touchscreen.tap(tab.shape.width / 2, 8);
    assert.equal((await pageInput(tab)).shown, false, 'a tap elsewhere ends the edit');
    assert.equal(await tab.print('label CodeCreador'), code);
    await tab.touch('jugarMapa');
    await tab.until('a match of the typed code', () => tab.shown('pausa'));
  });
});

// Track 1 won by the autopilot, from the main menu.
async function winTrack1(tab) {
  await tab.call('tiltway_autopilot_watch', null, [], []);
  await tab.touch('BotonJugar');
  await tab.touch('jugarB');
  await tab.playByAutopilot(async () => (await tab.setting('RecordInt1')) !== '0');
}

const elsewhere = (tab) => tab.page.evaluate(() => {
  const n = document.getElementById('tiltway-elsewhere');
  return n && n.style.display !== 'none' ? n.textContent : '';
});
const gameRuns = (tab) => tab.page.evaluate(() => typeof Module !== 'undefined' && Module.calledRun === true);

// Play moved to `tab` with the notice's button; resolves once its game runs on the main menu.
async function playHere(tab) {
  await tab.page.bringToFront();  // the player looks at that tab
  await tab.until('the notice of the other tab', async () => (await elsewhere(tab)).includes('Tiltway is open in another tab'));
  const reloads = tab.page.evaluate(() => Module.calledRun === true);  // a stopped game starts afresh
  if (await reloads) await Promise.all([tab.page.waitForNavigation(), tab.page.tap('#tiltway-play-here')]);
  else await tab.page.tap('#tiltway-play-here');
  await tab.until('the game running here', () => gameRuns(tab));
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
  await tab.page.touchscreen.tap(tab.shape.width / 2, tab.shape.height / 2);
}

test('two tabs: B opened earlier, A takes play over and wins; B and a third tab read A\'s win', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const b = await returningPlayer(context, '20:9');
    const a = await phoneTab(context, null, phones['20:9']);
    await a.page.goto(server.url, {waitUntil: 'load'});
    await a.until('the notice', async () => (await elsewhere(a)) !== '');
    assert.equal(await gameRuns(a), false, 'no second game reads the save');
    await playHere(a);
    assert.match(await elsewhere(b), /Tiltway is open in another tab/, 'B stopped and says where play went');
    await winTrack1(a);
    const record = await a.setting('RecordInt1'), coins = await a.setting('Puntos');
    t.diagnostic(`A won track 1: record ${record} s, ${coins} coins`);
    // B takes play back: it reads the save as A left it, and changes the language.
    await playHere(b);
    assert.match(await elsewhere(a), /open in another tab/);
    assert.deepEqual([await b.setting('RecordInt1'), await b.setting('MdesBlo'), await b.setting('Puntos')], [record, '2', coins]);
    assert.equal(await b.call('tiltway_set_int', 'number', ['string', 'number'], ['idioma', 1]), 1);
    // A third tab then finds both.
    const c = await phoneTab(context, null, phones['20:9']);
    await c.page.goto(server.url, {waitUntil: 'load'});
    await playHere(c);
    assert.deepEqual([await c.setting('RecordInt1'), await c.setting('MdesBlo'), await c.setting('Puntos'), await c.setting('idioma')],
                     [record, '2', coins, '1']);
  });
});

test('19.5:9: a reload right after a win keeps it', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const tab = await returningPlayer(context, '19.5:9');
    await winTrack1(tab);
    const record = await tab.setting('RecordInt1');
    await tab.page.reload({waitUntil: 'load'});  // at once: no wait for the write
    await tab.until('the game started', () => gameRuns(tab));
    assert.equal(await elsewhere(tab), '', 'the reloaded tab plays on');
    assert.equal(await tab.setting('RecordInt1'), record);
    assert.equal(await tab.setting('MdesBlo'), '2');
  });
});

test('upright with rotation locked: the turn notice\'s tap asks for full screen and the landscape lock, and starts', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const upright = {width: 360, height: 800, deviceScaleFactor: 3, isLandscape: false};
    const tab = await phoneTab(context, null, upright);
    // What the page asks of the browser, seen from inside (a headless browser has no screen to lock).
    await tab.page.evaluateOnNewDocument(() => {
      window.tiltwayAsked = [];
      Element.prototype.requestFullscreen = function () { tiltwayAsked.push('fullscreen'); return Promise.resolve(); };
      if (screen.orientation) screen.orientation.lock = (o) => { tiltwayAsked.push('lock ' + o); return Promise.resolve(); };
    });
    await openGame(tab, server.url);
    await tab.until('the game ready', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
    const turn = await tab.page.evaluate(() => {
      const r = document.getElementById('turn').getBoundingClientRect();
      return getComputedStyle(document.getElementById('turn')).display === 'none' ? null : [r.left, r.top, r.right, r.bottom];
    });
    assert.ok(turn && turn[2] - turn[0] >= upright.width - 1, 'the turn notice covers the page');
    await tab.page.touchscreen.tap(upright.width / 2, upright.height / 2);
    await tab.until('both asked', () => tab.page.evaluate(() => tiltwayAsked.length >= 2));
    assert.deepEqual(await tab.page.evaluate(() => tiltwayAsked), ['fullscreen', 'lock landscape']);
    assert.equal(await tab.page.evaluate(() => document.getElementById('cover').style.display), 'none', 'the tap started the game');
  });
});

// A match of track 1 under way on `tab`; resolves with its timer's text once it runs.
async function matchUnderWay(tab) {
  await tab.touch('BotonJugar');
  await tab.touch('jugarB');
  await tab.until('the match running', async () => (await tab.shown('pausa')) && (await tab.print('timescale')) !== '0.000');
}

async function pausedAndWaiting(tab) {
  await tab.until('the pause panel', () => tab.shown('menuEnPartida/Play'));
  assert.equal(await tab.print('timescale'), '0.000');
  const timer = await tab.print('label Tiempo');
  await tab.framesDrawn(30);
  assert.equal(await tab.shown('menuEnPartida/Play'), true, 'the pause panel waits for the player');
  assert.equal(await tab.print('label Tiempo'), timer, 'the match timer stands still');
}

test('20:9: a hidden page pauses the match, and the pause panel waits on return', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const tab = await returningPlayer(context, '20:9');
    await matchUnderWay(tab);
    const other = await context.newPage();  // the player switches to another tab ...
    await other.bringToFront();
    await tab.until('the page hidden', () => tab.page.evaluate(() => document.visibilityState === 'hidden'));
    await tab.page.bringToFront();  // ... and back
    await tab.until('the page shown', () => tab.page.evaluate(() => document.visibilityState === 'visible'));
    await pausedAndWaiting(tab);
    await tab.touch('playButton');
    await tab.until('the match on again', async () => (await tab.print('timescale')) !== '0.000');
  });
});

test('19.5:9: a phone turned upright mid-match pauses it; turned back, the pause panel waits', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const tab = await returningPlayer(context, '19.5:9');
    await matchUnderWay(tab);
    const sideways = {...phones['19.5:9'], hasTouch: true, isMobile: true, isLandscape: true};
    await tab.page.setViewport({...sideways, width: sideways.height, height: sideways.width, isLandscape: false});
    await tab.until('the turn notice', () => tab.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none'));
    await tab.until('the match paused', async () => (await tab.print('timescale')) === '0.000');
    await tab.page.setViewport(sideways);
    await pausedAndWaiting(tab);
  });
});

test('without Web Locks two tabs both run, and the one whose save was overtaken writes nothing over it', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await inOwnProfile(async (context) => {
    const noLocks = async (tab) => {
      await tab.page.evaluateOnNewDocument(() => Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined}));
      return tab;
    };
    // B opened earlier, then A; both read the same save.
    const b = await phoneTab(context, null, phones['20:9']);
    await noLocks(b);
    await openGame(b, server.url);
    await b.call('tiltway_returning_player', 'number', [], []);
    await b.call('tiltway_set_int', 'number', ['string', 'number'], ['Gyro', 1]);
    await b.until('saved', () => b.page.evaluate(() => Module.tiltwayWrites === 0));
    await openGame(b, server.url);
    const a = await noLocks(await phoneTab(context, null, phones['20:9']));
    await openGame(a, server.url);
    await a.until('the main menu', () => a.shown('BotonJugar'));
    assert.equal(await elsewhere(a), '', 'no lock: both tabs run');
    await a.page.touchscreen.tap(a.shape.width / 2, a.shape.height / 2);
    await winTrack1(a);
    await a.until('A\'s win written', () => a.page.evaluate(() => Module.tiltwayWrites === 0));
    const record = await a.setting('RecordInt1');
    // B saves its own, older idea of the game: refused, and B stops with the notice.
    await b.page.bringToFront();
    await b.call('tiltway_set_int', 'number', ['string', 'number'], ['idioma', 1]);
    await b.until('B stopped', async () => (await elsewhere(b)).includes('Tiltway is open in another tab'));
    const c = await noLocks(await phoneTab(context, null, phones['20:9']));
    await openGame(c, server.url);
    assert.deepEqual([await c.setting('RecordInt1'), await c.setting('MdesBlo'), await c.setting('idioma')], [record, '2', '0']);
  });
});
