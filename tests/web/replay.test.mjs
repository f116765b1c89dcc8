// Replays across the two builds: a run recorded by the desktop program plays back in the page
// to the same time and state, and the best run the page keeps after a win plays back on the
// desktop (`tiltway --headless --replay FILE`) to the same time and state, and verifies on the
// leaderboard service. Needs the desktop build's programs (TILTWAY_PROGRAM, by default
// build/apps/tiltway/tiltway, and TILTWAY_BOARD_PROGRAM); skipped without them.
import assert from 'node:assert/strict';
import {execFileSync, spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {after, before, test} from 'node:test';

import {freePort, openGame, phoneTab, startSuite, until} from './page.mjs';

const desktop = process.env.TILTWAY_PROGRAM || resolve(import.meta.dirname, '../../build/apps/tiltway/tiltway');
const assets = resolve(import.meta.dirname, '../../assets');
const noDesktop = existsSync(desktop) ? '' : `no desktop build at ${desktop}`;

let suite, browser, tab, cannotStart = '', work;
let pageRun = null;  // the page's best run of track 1, once won

before(async () => {
  suite = await startSuite();
  ({browser, cannotStart} = suite);
  if (browser) tab = await phoneTab(browser);
  work = mkdtempSync(join(tmpdir(), 'tw-replay-'));
});
after(() => {
  if (suite) suite.stop();
  if (work) rmSync(work, {recursive: true, force: true});
});

// The desktop program headless: its exit code and what it printed.
function runDesktop(args) {
  const r = spawnSync(desktop, ['--headless', '--assets', assets, ...args], {encoding: 'utf8', timeout: 300000});
  return {status: r.status, out: r.stdout.trim(), err: r.stderr.trim()};
}

// A best run of campaign track `track` made by the desktop's autopilot (`tilt` 1, or 0: a
// finger), as a script makes one: the replay file's bytes.
function desktopBestRun(track, tilt) {
  const dir = join(work, `desktop-${track}`);
  const script = join(work, `track-${track}.tws`);
  writeFileSync(script, ['store-set privacidad int 1', 'store-set DificultadEstablecida int 1', `store-set Gyro int ${tilt}`,
    `store-set MdesBlo int ${track}`, 'frames 10', 'click BotonJugar', 'frames 20', 'click jugarB', 'autopilot 1',
    'seconds 150', 'expect field ContainerMenuPartidas partidaCurso false', ''].join('\n'));
  const r = runDesktop(['--data-dir', dir, '--script', script]);
  assert.equal(r.status, 0, `track ${track}: the desktop's autopilot did not finish: ${r.err.slice(-500)}`);
  return readFileSync(join(dir, 'replays', `track-${String(track).padStart(3, '0')}.twr`));
}

// The page plays a replay file's bytes back in a game of its own: what it prints (with `trace`,
// then the state after each step, a line each, as `--replay-trace` writes it).
const playInPage = (bytes, trace = 0) => tab.page.evaluate((hex, trace) => {
  const data = new Uint8Array(hex.match(/../g).map((h) => parseInt(h, 16)));
  const p = Module._malloc(data.length);
  HEAPU8.set(data, p);
  try {
    return Module.ccall('tiltway_play_replay', 'string', ['number', 'number', 'number'], [p, data.length, trace]);
  } finally {
    Module._free(p);
  }
}, Buffer.from(bytes).toString('hex'), trace);

test('runs recorded on the desktop play back in the page to the same time and state', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  if (noDesktop) return t.skip(noDesktop);
  await openGame(tab, suite.server.url);
  for (let track = 1; track <= 10; ++track) {
    const tilt = track % 2;  // odd tracks tilted, even ones steered with a finger
    const file = join(work, `desktop-${track}.twr`);
    writeFileSync(file, desktopBestRun(track, tilt));
    const onDesktop = runDesktop(['--replay', file]);
    assert.equal(onDesktop.status, 0, onDesktop.err);
    assert.match(onDesktop.out, new RegExp(`^replay: track ${track}, \\d+\\.\\d{3} s$`));
    // The page checks the state at the finish too: another one would say so.
    assert.equal(await playInPage(readFileSync(file)), onDesktop.out, `track ${track} (${tilt ? 'tilt' : 'touch'})`);
  }
  // Not only at the finish: every step of a tilted and of a steered run, to the last bit.
  for (const track of [1, 2]) {
    const file = join(work, `desktop-${track}.twr`), traced = join(work, `desktop-${track}.trace`);
    assert.equal(runDesktop(['--replay', file, '--replay-trace', traced]).status, 0);
    const desktopSteps = readFileSync(traced, 'utf8').trimEnd().split('\n');
    const pageSteps = (await playInPage(readFileSync(file), 1)).split('\n').slice(1);
    assert.ok(desktopSteps.length > 300, `track ${track}: ${desktopSteps.length} steps traced`);
    const parted = desktopSteps.findIndex((line, i) => line !== pageSteps[i]);
    assert.equal(parted, -1, `track ${track}: the builds part at step ${parted + 1}:\n${desktopSteps[parted]}\n${pageSteps[parted]}`);
    assert.equal(pageSteps.length, desktopSteps.length);
  }
  t.diagnostic('ten desktop runs played back alike in the page');
});

test('the best run the page keeps after a win plays back on the desktop to the same time and state', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  if (noDesktop) return t.skip(noDesktop);
  await openGame(tab, suite.server.url);
  assert.equal(await tab.call('tiltway_returning_player', 'number', [], []), 1);
  assert.equal(await tab.call('tiltway_set_int', 'number', ['string', 'number'], ['Gyro', 1]), 1);
  await tab.until('the save reached the browser', () => tab.page.evaluate(() => Module.tiltwayWrites === 0));
  await openGame(tab, suite.server.url);
  await tab.until('the main menu', () => tab.shown('BotonJugar'));
  await tab.until('the tap-to-start cover', () => tab.page.evaluate(() => document.getElementById('tap').style.visibility === 'visible'));
  await tab.page.touchscreen.tap(640, 360);
  await tab.until('the cover gone', () => tab.page.evaluate(() => document.getElementById('cover').style.display === 'none'));
  await tab.touch('BotonJugar');
  await tab.until('the track menu', () => tab.shown('jugarB'));
  await tab.call('tiltway_autopilot_watch', null, [], []);
  await tab.touch('jugarB');
  await tab.playByAutopilot(async () => (await tab.setting('RecordInt1')) !== '0');
  const hex = await tab.call('tiltway_best_run', 'string', ['number'], [1]);
  assert.ok(hex.length > 0, 'the page keeps the best run of track 1');
  const bytes = Buffer.from(hex, 'hex');
  pageRun = bytes;
  const file = join(work, 'web-1.twr');
  writeFileSync(file, bytes);
  const inPage = await playInPage(bytes);
  assert.match(inPage, /^replay: track 1, \d+\.\d{3} s$/);
  const traced = join(work, 'web-1.trace');
  const onDesktop = runDesktop(['--replay', file, '--replay-trace', traced]);
  assert.equal(onDesktop.status, 0, `the desktop refused the page's run: ${onDesktop.err}`);
  assert.equal(onDesktop.out, inPage);
  const desktopSteps = readFileSync(traced, 'utf8').trimEnd().split('\n');
  const pageSteps = (await playInPage(bytes, 1)).split('\n').slice(1);
  assert.deepEqual(desktopSteps, pageSteps, 'every step alike, to the last bit');
  t.diagnostic(`the page's run of track 1 (${bytes.length} bytes): ${onDesktop.out} on both`);
});

// A verified board (`tiltway-board new-board --verified`) ranks a block's time only when the
// service has played every run of it on the game's simulation: the page's run of track 1 with
// the desktop's of tracks 2 to 10 ranks; the page's run with one byte changed is refused.
test('the page\'s best run verifies on the leaderboard service', async (t) => {
  if (cannotStart) return t.skip(cannotStart);
  if (noDesktop) return t.skip(noDesktop);
  const program = process.env.TILTWAY_BOARD_PROGRAM;
  if (!program || !existsSync(program)) return t.skip('no tiltway-board program (TILTWAY_BOARD_PROGRAM)');
  if (!pageRun) return t.skip('the page won no run to upload');
  const db = join(work, 'boards.db');
  const made = execFileSync(program, ['new-board', '--db', db, '--verified', 'ranking-01'], {encoding: 'utf8'});
  const privateCode = /private (\S+)/.exec(made)[1], publicCode = /public (\S+)/.exec(made)[1];
  const port = await freePort();
  const service = spawn(program, ['serve', '--db', db, '--listen', `127.0.0.1:${port}`, '--assets', assets, '--quiet'],
                        {stdio: 'ignore'});
  process.on('exit', () => service.kill());
  const lb = `http://127.0.0.1:${port}/lb/`;
  try {
    const listing = () => fetch(`${lb}${publicCode}/pipe-seconds-asc`).then((r) => (r.ok ? r.text() : ''), () => '');
    await until('the service', () => fetch(`${lb}${publicCode}/pipe-seconds-asc`).then((r) => r.ok, () => false));
    const runs = [pageRun];
    for (let track = 2; track <= 10; ++track) runs.push(readFileSync(join(work, `desktop-${track}.twr`)));
    // The block's time, as the board counts it: each run's time rounded to whole seconds.
    let seconds = 0;
    for (const [i, run] of runs.entries()) {
      const file = join(work, `upload-${i}.twr`);
      writeFileSync(file, run);
      seconds += Math.round(Number(/, (\d+\.\d+) s$/.exec(runDesktop(['--replay', file]).out)[1]));
    }
    const upload = (replays) => fetch(`${lb}${privateCode}/add-verified`, {
      method: 'POST', headers: {'content-type': 'application/json'},
      body: JSON.stringify({name: 'Web_Ana', code: 4242, seconds, replays: replays.map((r) => Buffer.from(r).toString('base64'))}),
    }).then(async (r) => ({status: r.status, text: (await r.text()).trim()}));

    const edited = Buffer.from(pageRun);
    edited[edited.length >> 1] ^= 0x5a;
    const refused = await upload([edited, ...runs.slice(1)]);
    assert.equal(refused.status, 422, refused.text);
    assert.equal(await listing(), '', 'nothing ranked from a changed run');

    const ranked = await upload(runs);
    assert.equal(ranked.status, 200, ranked.text);
    assert.match(await listing(), new RegExp(`^4242\\|4242\\|${seconds}\\|Web_Ana\\|`, 'm'));
    t.diagnostic(`the page's run and nine desktop runs ranked ${seconds} s; the changed run: ${refused.text}`);
  } finally {
    service.kill();
  }
});
