// The web build in a phone's hand: on both phone shapes (tests/web/page.mjs), with the browser's
// safe-area insets set as a phone with a notch on one side and a home bar below reports them,
// every control of the main menu, the shop, the settings, the rankings, the editor and a match
// is at least a thumb (45 CSS pixels) on its short side and lies out of the insets, and the
// match's banner sits above the home bar. Run by scripts/web --test (and so by scripts/test).
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';

import {openGame, phoneTab, phones, startSuite} from './page.mjs';

let suite, server, browser, cannotStart = '';

before(async () => {
  suite = await startSuite();
  ({server, browser, cannotStart} = suite);
});
after(() => suite && suite.stop());

const thumb = 45;
// CSS pixels: a 47-pixel cut-out on the left of one phone and on the right of the other.
const insets = {
  '20:9': {left: 47, top: 0, right: 0, bottom: 21},
  '19.5:9': {left: 0, top: 0, right: 47, bottom: 21},
};

// A returning player with a name, on the main menu of a phone of that shape, the cover tapped away.
async function phoneInTheHand(context, shape) {
  const tab = await phoneTab(context, null, phones[shape]);
  await tab.cdp.send('Emulation.setSafeAreaInsetsOverride', {insets: insets[shape]});
  await openGame(tab, server.url);
  assert.equal(await tab.call('tiltway_returning_player', 'number', [], []), 1);
  assert.equal(await tab.call('tiltway_set_text', 'number', ['string', 'string'], ['name', 'Ana']), 1);
  await tab.until('the save reached the browser', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
  await openGame(tab, server.url);
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
  await tab.page.touchscreen.tap(tab.shape.width / 2, tab.shape.height / 2);
  await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
  return tab;
}

// The controls on screen once they hold still (menus grow into place): path and rectangle.
async function controlsAtRest(tab) {
  const read = async () => {
    const text = await tab.page.evaluate((w, h) => UTF8ToString(Module.ccall('tiltway_controls', 'number', ['number', 'number'], [w, h])),
                                         tab.shape.width, tab.shape.height);
    return text.split('\n').filter((l) => l).map((l) => {
      const [path, ...r] = l.split('\t');
      return {path, rect: r.map(Number)};
    });
  };
  let last = await read();
  await tab.until('the controls at rest', async () => {
    await new Promise((r) => setTimeout(r, 150));
    const now = await read();
    const same = JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same;
  });
  return last;
}

// Every control of the screen as it is now: a thumb on its short side, out of the insets.
async function checkScreen(tab, shape, what) {
  const controls = await controlsAtRest(tab);
  assert.ok(controls.length > 0, `${what}: controls on screen`);
  const i = insets[shape], {width, height} = tab.shape, e = 0.5;
  const faults = [];
  for (const {path, rect: [l, t, r, b]} of controls) {
    if (Math.min(r - l, b - t) < thumb - e) faults.push(`${path} is ${(r - l).toFixed(1)}x${(b - t).toFixed(1)}`);
    if (l < i.left - e || t < i.top - e || r > width - i.right + e || b > height - i.bottom + e)
      faults.push(`${path} at ${[l, t, r, b].map((v) => v.toFixed(1))} reaches into the insets`);
  }
  assert.deepEqual(faults, [], `${shape} ${what}`);
  return controls.length;
}

const until = (tab, name) => tab.until(name, () => tab.shown(name));

for (const shape of Object.keys(phones)) {
  test(`${shape} with a notch and a home bar: every control a thumb and out of the insets`, async (t) => {
    if (cannotStart) return t.skip(cannotStart);
    const context = await browser.createBrowserContext();
    try {
      const tab = await phoneInTheHand(context, shape);
      let checked = await checkScreen(tab, shape, 'main menu');

      await tab.touch('AbrirTienda');
      await until(tab, 'CerrarTienda');
      checked += await checkScreen(tab, shape, 'shop');
      await tab.touch('CerrarTienda');
      await until(tab, 'BotonConfi');

      await tab.touch('BotonConfi');
      await until(tab, 'GeneralB');
      checked += await checkScreen(tab, shape, 'settings');
      await tab.touch('ControlesB');
      await until(tab, 'tipoRot');
      checked += await checkScreen(tab, shape, 'settings, controls');
      await tab.touch('CerrarConfiguracion');
      await until(tab, 'BotonRankings');

      await tab.touch('BotonRankings');
      await until(tab, 'AbrirRanking1');
      checked += await checkScreen(tab, shape, 'rankings');
      await tab.touch('AbrirRanking1');
      await until(tab, 'Highscores1/MenuRanking/TarjetaRanking/SalirRanking');
      checked += await checkScreen(tab, shape, 'a ranking board');
      await tab.touch('Highscores1/MenuRanking/TarjetaRanking/SalirRanking');
      await until(tab, 'ControlRanking/MenuRankings/TarjetaRankings/SalirMenu');
      await tab.touch('ControlRanking/MenuRankings/TarjetaRankings/SalirMenu');
      await until(tab, 'AbrirMenuCreador');

      await tab.touch('AbrirMenuCreador');
      await until(tab, 'Crear');
      checked += await checkScreen(tab, shape, 'editor menu');
      await tab.touch('Crear');
      await until(tab, 'BotonM1');
      await tab.touch('activarColores');
      await until(tab, 'ColorP1');
      checked += await checkScreen(tab, shape, 'editor with its palette');
      await tab.touch('SalirCreador');
      await tab.until('out of the editor', async () => (await tab.shown('SalirMCreador')) || tab.shown('BotonJugar'));
      if (await tab.shown('SalirMCreador')) await tab.touch('SalirMCreador');
      await until(tab, 'BotonJugar');

      await tab.touch('BotonJugar');
      await until(tab, 'jugarB');
      checked += await checkScreen(tab, shape, 'track menu');
      await tab.touch('jugarB');
      await until(tab, 'pausa');
      await until(tab, 'BannerCasa');
      checked += await checkScreen(tab, shape, 'match');
      const banner = await tab.widgetRect('BannerCasa');
      assert.ok(banner[3] <= tab.shape.height - insets[shape].bottom + 0.5, `the banner above the home bar: ${banner}`);
      assert.ok(checked >= 60, `${checked} controls looked at`);
    } finally {
      await context.close();
    }
  });
}
