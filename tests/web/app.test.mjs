// The page as a phone's app, on both phone shapes: the browser finds it installable (manifest,
// icons, service worker), it starts and plays with its server gone, and it asks the browser to
// keep the saved game. Run by scripts/web --test.
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {browserForTests, openGame, phones, phoneTab, serve, site} from './page.mjs';

let browser, cannotStart = '';

before(async () => ({browser, cannotStart} = await browserForTests()));
after(async () => {
  if (browser) await browser.close();
});

// The page's service worker holds this build's files and controls the page.
const offlineReady = (tab) => tab.until('the service worker in control', () => tab.page.evaluate(async () => {
  if (!navigator.serviceWorker.controller) return false;
  const kept = await caches.keys();
  return kept.length === 1 && (await (await caches.open(kept[0])).keys()).length > 0;
}));

// The width and height a PNG says it has.
const pngSize = (bytes) => [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];

// Each phone in a tab of the browser's own profile, on one server, the game started there.
async function onEachPhone(check) {
  const server = await serve(site);
  try {
    for (const [name, shape] of Object.entries(phones)) {
      const tab = await phoneTab(browser, null, shape);
      await openGame(tab, server.url);
      await check(tab, name, shape, server);
      await tab.page.close();
    }
  } finally {
    server.stop();
  }
}

// Installability is asked in the browser's own profile (a separate browser context is
// incognito, which is never installable).
test('the browser finds the page installable on both phones, with the app\'s manifest and icons', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await onEachPhone(async (tab, name, shape, server) => {
    await offlineReady(tab);
    const {installabilityErrors} = await tab.cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], `${name}: ${JSON.stringify(installabilityErrors)}`);
    const {url, errors, data} = await tab.cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, [], `${name}: the manifest parses`);
    assert.equal(url, server.url + 'manifest.webmanifest');
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Tiltway');
    assert.equal(manifest.short_name, 'Tiltway');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'landscape');
    assert.equal(new URL(manifest.start_url, url).href, server.url);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.equal(await tab.page.$eval('meta[name=theme-color]', (m) => m.content), manifest.theme_color);
    for (const icon of manifest.icons) {
      const side = Number(icon.sizes.split('x')[0]);
      assert.deepEqual(pngSize(readFileSync(join(site, icon.src))), [side, side], icon.src);
    }
    assert.deepEqual(manifest.icons.map((i) => i.sizes).sort(), ['192x192', '512x512']);
  });
});

// A phone's 2.5 or 3 device pixels to a CSS pixel would cost the frame rate: the game draws at
// twice the page's size, and the browser scales that to the screen.
test('on both phones the picture is drawn at twice the page\'s size, not at the screen\'s pixels', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  await onEachPhone(async (tab, name, shape) => {
    await tab.framesDrawn();  // a first start: its language prompt drawn
    const drawn = await tab.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return {ratio: devicePixelRatio, width: c.width, height: c.height, css: [c.clientWidth, c.clientHeight]};
    });
    assert.equal(drawn.ratio, shape.deviceScaleFactor, name);
    assert.deepEqual(drawn.css, [shape.width, shape.height], name + ': the canvas fills the page');
    assert.deepEqual([drawn.width, drawn.height], [2 * shape.width, 2 * shape.height], name);
  });
});

// Each phone on an origin of its own (a server on its own port): the first visit leaves the
// offline copy, then the server goes away and a reload must still start and play a match.
for (const [name, shape] of Object.entries(phones)) {
  test(`with the server gone, a reload starts the game and plays a match (${name} phone)`, async (t) => {
    if (cannotStart) return t.skip(cannotStart);
    const server = await serve(site);
    const context = await browser.createBrowserContext();
    try {
      const tab = await phoneTab(context, null, shape);
      // Counts the page's requests to keep its storage.
      await tab.page.evaluateOnNewDocument(() => {
        const ask = navigator.storage.persist.bind(navigator.storage);
        navigator.storage.persist = () => {
          localStorage.tiltwayPersistAsked = Number(localStorage.tiltwayPersistAsked || 0) + 1;
          return ask();
        };
      });
      await openGame(tab, server.url);
      await tab.call('tiltway_returning_player', 'number', [], []);
      await tab.until('saved', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
      await offlineReady(tab);
      server.stop();
      // (A file the service worker does not keep goes to the network.)
      assert.equal(await tab.page.evaluate(() => fetch('version').then((r) => r.status, () => 'no server')), 'no server');

      await openGame(tab, server.url);
      assert.equal(await tab.page.evaluate(() => document.getElementById('cover').style.display), '', 'the cover is up');
      await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
      await tab.page.touchscreen.tap(shape.width / 2, shape.height / 2);
      await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
      assert.ok(await tab.page.evaluate(() => Number(localStorage.tiltwayPersistAsked || 0)) >= 1,
                'the browser was asked to keep the saved game');
      await tab.until('the main menu', () => tab.shown('BotonJugar'));
      await tab.touch('BotonJugar');
      await tab.until('the track menu', () => tab.shown('jugarB'));
      await tab.touch('jugarB');
      // The match runs: its clock counts.
      await tab.until('the match clock running', async () => Number(await tab.print('field ContainerMenuPartidas TiempoFloat')) > 0.5);
    } finally {
      await context.close();
      server.stop();
    }
  });
}

// A copy of the built page as the next build would be: app.js changed, the service worker naming
// its new digest under a new version (`honest`), or naming it while the server still has the
// old file (a deploy caught half-way).
function nextBuild(version, honest) {
  const folder = mkdtempSync(join(tmpdir(), 'tiltway-next-build-'));
  cpSync(site, folder, {recursive: true});
  const old = readFileSync(join(site, 'app.js'));
  const changed = Buffer.concat([old, Buffer.from(`\n// build ${version}\n`)]);
  const digest = (b) => createHash('sha256').update(b).digest('hex');
  if (honest) writeFileSync(join(folder, 'app.js'), changed);
  const sw = readFileSync(join(site, 'sw.js'), 'utf8').replace(digest(old), digest(changed))
    .replace(/const version = '[0-9a-f]+'/, `const version = '${version}'`);
  writeFileSync(join(folder, 'sw.js'), sw);
  for (const twin of ['app.js.gz', 'app.js.br', 'sw.js.gz', 'sw.js.br']) rmSync(join(folder, twin), {force: true});
  return folder;
}

test('a new build replaces the old whole once the old one\'s pages are closed, and a half-deployed one never takes over', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  const mixed = nextBuild('c0ffee', false), next = nextBuild('beef', true);
  let server = await serve(site);
  const port = new URL(server.url).port;
  // The same origin served from another folder, as a deploy changes the files under a server.
  const serveFrom = async (folder) => {
    server.stop();
    server = await serve(folder, {port});
  };
  const context = await browser.createBrowserContext();
  const kept = (tab) => tab.page.evaluate(() => caches.keys());
  // The page asks for the worker's update and says how that new worker ended.
  const update = (tab) => tab.page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    await reg.update().catch(() => {});
    const w = reg.installing || reg.waiting;
    if (!w) return 'none';
    while (w.state !== 'redundant' && w.state !== 'installed') await new Promise((r) => w.addEventListener('statechange', r, {once: true}));
    return w.state;
  });
  try {
    const first = await phoneTab(context, null, phones['20:9']);
    await openGame(first, server.url);
    await offlineReady(first);
    const version = readFileSync(join(site, 'version'), 'utf8').trim();
    assert.deepEqual(await kept(first), ['tiltway-' + version]);

    await serveFrom(mixed);
    assert.equal(await update(first), 'redundant', 'a set with a file of another build is refused');
    assert.deepEqual(await kept(first), ['tiltway-' + version], 'the old build is kept whole');

    await serveFrom(next);
    assert.equal(await update(first), 'installed', 'the whole new build is kept, waiting');
    assert.deepEqual((await kept(first)).sort(), ['tiltway-' + version, 'tiltway-beef'].sort());
    await first.page.close();  // the old build's last page

    const second = await phoneTab(context, null, phones['20:9']);
    await openGame(second, server.url);
    await second.until('the new build in control, the old one gone',
                       async () => JSON.stringify(await kept(second)) === JSON.stringify(['tiltway-beef']));
    assert.match(await second.page.evaluate(() => fetch('app.js').then((r) => r.text())), /\/\/ build beef/);
  } finally {
    await context.close();
    server.stop();
    for (const f of [mixed, next]) rmSync(f, {recursive: true, force: true});
  }
});
