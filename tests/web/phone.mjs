// The web build on a phone: Debian's chromium, headless, emulating a landscape phone (844x390
// CSS pixels, device scale 3, touch), driven through the DevTools protocol with real touch
// events at the points where the game shows its buttons and forts.
//
//   node phone.mjs --site DIR --out DIR --chromium PATH --modules DIR --fortlink PATH --resources DIR
//
// Checks, in order: on an emulated slow mobile link (1.6 Mbit/s, 150 ms) the first frame
// appears with no page error, what arrived before the menu stays within 2 MB, and every file of
// the site is asked of the server once on that first visit (the service worker keeps copies
// without a second download); touches take the player from the menu through the chooser into the tutorial's
// match, chosen while the boards' pictures are held back (it opens once its own board's pictures
// are here, asked for ahead of the others), and attack a fort; a match started from the address is played a move and left; after the
// browser is closed and started again on the same profile, the menu offers that match again;
// resumed, it is given up, opened from the history as a replay and exported: the download is
// the match, and `fortlink simulate --replay` on it agrees.
// Prints the figures (first load, first frame, pass times, wasm size) as one JSON line, and
// leaves screenshots of the menu, a match and the rotate card in --out.
import { spawn, spawnSync } from 'node:child_process';
import { createServer, request as httpRequest } from 'node:http';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`${name} is required`);
  return args[i + 1];
};
const site = option('--site');
const out = option('--out');
const chromium = option('--chromium');
const modules = option('--modules');
// The native game, which checks an exported match (`fortlink simulate --replay`), and its data.
const fortlink = option('--fortlink');
const resources = option('--resources');
const { default: puppeteer } = await import(pathToFileURL(join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer',
  'puppeteer-core.js')).href);

const budgetBytes = 2 * 1000 * 1000;
// A slow mobile link, as Chromium's network emulation makes it.
const slowLink = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
  'Chrome/156.0.0.0 Mobile Safari/537.36';
const failures = [];
const figures = {};
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
  return ok;
}

// --- the site, served on this machine ---------------------------------------------------------
const server = spawn(process.execPath, [join(import.meta.dirname, '..', '..', 'scripts', 'web-serve.mjs'),
  '--site', site, '--port', '0', '--log-requests'], { stdio: ['ignore', 'pipe', 'inherit'] });
const requests = [];
const base = await new Promise((resolve, reject) => {
  let pending = '';
  server.stdout.on('data', (d) => {
    pending += String(d);
    const lines = pending.split('\n');
    pending = lines.pop();
    for (const line of lines) {
      const m = /serving (http:\/\/\S+)/.exec(line);
      if (m) resolve(m[1]);
      if (line.startsWith('request ')) requests.push(line.slice(8));
    }
  });
  server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
});

// The browser reaches the server through a gate that holds the boards' own pictures until the
// test lets them through: which of them have arrived is then the test's choice, whatever the
// speed of the machine or the link.
const gate = { closed: true, open: new Set(), held: [], asked: [] };
const boardPicture = (path) => /\/resources\/map\/(bg|bgedge)_\d+\./.test(path);
const gateServer = createServer((req, res) => {
  const path = new URL(req.url, base).pathname;
  const pass = () => {
    const up = httpRequest(new URL(req.url, base), { method: req.method, headers: req.headers }, (answer) => {
      res.writeHead(answer.statusCode, answer.headers);
      answer.pipe(res);
    });
    up.on('error', () => res.destroy());
    req.pipe(up);
  };
  if (boardPicture(path)) gate.asked.push(path);
  if (gate.closed && boardPicture(path) && !gate.open.has(path)) gate.held.push({ path, pass });
  else pass();
});
const gated = await new Promise((resolve) => gateServer.listen(0, '127.0.0.1',
  () => resolve(`http://127.0.0.1:${gateServer.address().port}/`)));
function letThrough(paths) {
  for (const p of paths) gate.open.add(p);
  const now = gate.held.filter((h) => gate.open.has(h.path));
  gate.held = gate.held.filter((h) => !gate.open.has(h.path));
  for (const h of now) h.pass();
}
function openGate() {
  gate.closed = false;
  const all = gate.held;
  gate.held = [];
  for (const h of all) h.pass();
}

const profile = mkdtempSync(join(tmpdir(), 'fortlink-phone-'));
async function openPhone() {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    // The game says so when a resource it asked for is not there.
    if (m.type() === 'error' || /cannot (load|open|decode)|not here yet/.test(m.text())) errors.push(m.text());
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  const transferred = new Map();
  cdp.on('Network.loadingFinished', (e) => transferred.set(e.requestId, e.encodedDataLength));
  return { browser, page, cdp, errors, transferred };
}

const dump = async (page) => JSON.parse(await page.evaluate(() => fortlink.command('dump')));
async function waitFor(page, what, test, ms = 20000) {
  const until = Date.now() + ms;
  for (;;) {
    const d = await dump(page);
    if (test(d)) return d;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what} (scene ${d.scene}) ${JSON.stringify(Object.fromEntries(Object.entries(d.tutorial || d.match || {}).filter(([k]) => k !== "forts" && k !== "odds" && k !== "log")))}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const scene = (name) => (d) => d.scene === name && !d.transitioning;
async function until(what, test, ms = 20000) {
  for (const end = Date.now() + ms; !test();) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// A finger down and up at a content point, as the phone's touch screen sends it.
async function touch(phoneTab, x, y) {
  const p = await phoneTab.page.evaluate((x, y) => fortlink.pagePoint(x, y), x, y);
  const point = { x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
  await phoneTab.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await new Promise((r) => setTimeout(r, 60));
  await phoneTab.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await new Promise((r) => setTimeout(r, 120));
}
const shown = (d, name) => d.pictures.find((p) => p.name === name);
// A picture by its frame name or its file's name without the folder and the extension.
const picture = (d, name) => d.pictures.find((p) => p.name === name || p.name.replace(/^.*\//, '').replace(/\.\w+$/, '') === name);
const text = (d, words) => d.texts.find((t) => t.text === words);
async function touchShown(tab, d, name) {
  const p = shown(d, name) || text(d, name);
  if (!p) throw new Error(`${name} is not on screen (scene ${d.scene})`);
  await touch(tab, p.x, p.y);
}
// The fort's position on screen, from whichever board the dump describes.
const fortOf = (d, no) => ((d.match || d.tutorial || {}).forts || []).find((f) => f.no === no);

async function screenshot(page, name) {
  const file = join(out, name);
  await page.screenshot({ path: file });
  console.log('     screenshot ' + file);
}

async function passTimes(page, frames) {
  return page.evaluate((frames) => new Promise((done) => {
    const ms = [];
    const step = () => {
      ms.push(fortlink.frameMs());
      if (ms.length < frames) requestAnimationFrame(step);
      else done(ms);
    };
    requestAnimationFrame(step);
  }), frames);
}

try {
  // --- a fresh phone: first frame, budget, the menu ---------------------------------------------
  let tab = await openPhone();
  await tab.cdp.send('Network.emulateNetworkConditions', slowLink);
  const loadStarted = Date.now();
  await tab.page.goto(gated, { waitUntil: 'load', timeout: 90000 });
  await tab.page.waitForFunction(() => window.fortlink && fortlink.isRunning() && fortlink.timing.firstFrameMs,
    { timeout: 90000 });
  let d = await waitFor(tab.page, 'the menu', scene('SceneMenu'));
  // Everything that arrived up to the menu (the later files start only once it is up).
  figures.firstLoadTransferred = [...tab.transferred.values()].reduce((a, b) => a + b, 0);
  figures.firstFrameMs = Math.round(await tab.page.evaluate(() => fortlink.timing.firstFrameMs));
  figures.menuMs = Math.round(await tab.page.evaluate(() => fortlink.timing.menuMs));
  figures.menuSeenMs = Date.now() - loadStarted;
  figures.firstLoadRaw = ['index.html', 'fortlink-page.js', 'fortlink-menu.js', 'fortlink-menu.data', 'fortlink.js',
    'fortlink.wasm', 'first-load.json', 'icons/icon-192.png'].reduce((a, f) => a + statSync(join(site, f)).size, 0);
  figures.wasmBytes = statSync(join(site, 'fortlink.wasm')).size;
  figures.wasmBrotliBytes = statSync(join(site, 'fortlink.wasm.br')).size;
  check(figures.firstLoadTransferred > 0 && figures.firstLoadTransferred <= budgetBytes,
    `first load ${figures.firstLoadTransferred} bytes transferred before the menu, within ${budgetBytes}`);
  await tab.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1 });
  check(d.device === 'Galaxy S3', `an Android phone plays as an Android device (${d.device})`);
  check(d.content.width === 1136 && d.content.height === 640, `the phone's shape gets the 1136x640 area`);
  // A phone keeps the page's sound stopped until the player touches it (headless chromium lets it
  // start by itself, so the test stops it as a phone would).
  const soundBefore = await tab.page.evaluate(() => Module.SDL2.audioContext.suspend()
    .then(() => Module.SDL2.audioContext.state));
  // A first start asks about the leaderboard login: answered No by touch.
  if (d.alerts.length) {
    await touchShown(tab, d, 'No');
    d = await waitFor(tab.page, 'the alert to go', (x) => x.alerts.length === 0);
  }
  await new Promise((r) => setTimeout(r, 800));
  await screenshot(tab.page, 'phone-menu.png');

  // --- through the chooser into the tutorial's match, and an attack ------------------------------
  const soundAfter = await tab.page.evaluate(() => Module.SDL2.audioContext.state);
  check(soundBefore === 'suspended' && soundAfter === 'running',
    `sound starts with the first touch (${soundBefore} -> ${soundAfter})`);
  await touchShown(tab, d, 'btn_start');
  d = await waitFor(tab.page, 'the chooser', scene('SceneMap'));
  check(true, 'the start button leads to the chooser');
  // The browser's back gesture is the device's back key: the game asks before leaving, and the
  // page stays where it is.
  await tab.page.goBack();
  d = await waitFor(tab.page, 'the exit question', (x) => x.alerts.some((a) => /exit the game/.test(a.message)) && text(x, 'Return'),
    10000);
  check(await tab.page.evaluate(() => location.href) === gated, 'the back gesture asks to leave and stays on the page');
  await touchShown(tab, d, 'Return');
  d = await waitFor(tab.page, 'the chooser again', (x) => x.scene === 'SceneMap' && x.alerts.length === 0);
  // A fresh player is offered the tutorial only: its button, once to see it, once to start.
  const tutorialButton = d.pictures.find((p) => p.name === 'mapselect_icon1');
  check(Boolean(tutorialButton), 'the chooser offers the tutorial');
  // The boards' pictures are still held at the gate: the tutorial's board (map 5's picture) is
  // asked for ahead of the others, and its scene waits for those two pictures, not for the rest.
  const ownBoard = (path) => /\/map\/(bg|bgedge)_5\./.test(path);
  await touch(tab, tutorialButton.x, tutorialButton.y);
  await new Promise((r) => setTimeout(r, 400));
  await touch(tab, tutorialButton.x, tutorialButton.y);
  await until('the tutorial board\'s two pictures asked for', () => gate.held.filter((h) => ownBoard(h.path)).length === 2);
  const askedBefore = gate.asked.slice(0, gate.asked.findIndex(ownBoard));
  check(askedBefore.length <= 1, `the chosen board's pictures are asked for ahead of the other boards' (before them: ${
    askedBefore.join(', ') || 'none'}; at most one, fetched while the connection was idle)`);
  d = await dump(tab.page);
  check(d.scene === 'SceneMap' && !d.transitioning, `the tutorial waits for its board's pictures (scene ${d.scene})`);
  letThrough(gate.held.filter((h) => ownBoard(h.path)).map((h) => h.path));
  // Its first steps: select fort 1, then attack fort 2, each by a touch on the fort. Each touch
  // waits for the lesson to take touches and for the game to show the previous one, not for a
  // fixed time: a loaded CI machine draws the page's frames slowly.
  d = await waitFor(tab.page, 'the tutorial to take touches', (x) => scene('SceneHelp')(x) && x.tutorial
    && x.tutorial.step === 1 && x.tutorial.text !== '' && x.tutorial.humanTurn, 40000);
  const boards = JSON.parse(readFileSync(join(site, 'deferred.json'), 'utf8')).filter((e) => e.group === 'board')
    .map((e) => e.path.replace(/\.webp$/, '.png'));
  const ways = await tab.page.evaluate((names) => names.map((n) => Module.flDeferred.arrival(n)), boards);
  const ownHere = boards.every((b, i) => !ownBoard('/' + b) || ways[i] === 0);
  const othersToCome = ways.filter((w) => w === 2).length;
  check(ownHere && othersToCome === boards.length - 2,
    `the tutorial opens with its own board's pictures here and ${othersToCome} other boards' pictures still to come`);
  const before = fortOf(d, 2);
  await touch(tab, fortOf(d, 1).x, fortOf(d, 1).y);
  d = await waitFor(tab.page, 'fort 1 selected and the next step shown', (x) => x.tutorial
    && x.tutorial.selected === 1 && x.tutorial.step === 2 && x.tutorial.text !== '', 30000);
  await touch(tab, before.x, before.y);
  // The tutorial's dice are not fixed: a lost attack leaves fort 2 as it was, but either way the
  // attacker keeps one troop.
  const attacker = fortOf(d, 1);
  d = await waitFor(tab.page, 'the attack on fort 2', (x) => {
    const f = fortOf(x, 2), a = fortOf(x, 1);
    return f && a && (f.flag !== before.flag || f.troops !== before.troops || a.troops !== attacker.troops);
  }, 30000);
  check(true, `a touch on fort 2 attacks it (flag ${before.flag} -> ${fortOf(d, 2).flag})`);
  await new Promise((r) => setTimeout(r, 600));
  await screenshot(tab.page, 'phone-tutorial.png');

  // --- the rest arrives in the background; on this first visit each file is asked for once -----
  openGate();
  await tab.page.waitForFunction(() => Module.flDeferred && Module.flDeferred.pending === 0 &&
    navigator.serviceWorker.controller !== null, { timeout: 60000 });
  await new Promise((r) => setTimeout(r, 300));
  const asked = new Map();
  for (const r of requests) asked.set(r, (asked.get(r) || 0) + 1);
  const twice = [...asked].filter(([, n]) => n > 1).map(([r, n]) => `${r} x${n}`);
  const deferredCount = JSON.parse(readFileSync(join(site, 'deferred.json'), 'utf8')).length;
  check(twice.length === 0 && asked.size >= deferredCount + 8,
    `a first visit asks for each of its ${asked.size} files once (${twice.join(', ') || 'none twice'})`);
  // The painter comes last, for the offline copy (no new board was drawn on this visit).
  await tab.page.waitForFunction(() => caches.keys().then(async (names) => {
    for (const n of names) if (await (await caches.open(n)).match('fortlink-painter.wasm')) return true;
    return false;
  }), { timeout: 60000 });
  const painterFiles = ['/painter-worker.js', '/fortlink-painter.js', '/fortlink-painter.wasm'];
  check(painterFiles.every((p) => requests.includes(p)),
    `the board painter is kept offline without a new board drawn (${painterFiles.filter((p) => requests.includes(p)).length} of 3 asked)`);

  // --- out of sight: another tab in front suspends the game, coming back resumes it -----------
  const other = await tab.browser.newPage();
  await other.bringToFront();
  await tab.page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 10000 });
  check((await dump(tab.page)).suspended === true, 'a hidden page suspends the game');
  await tab.page.bringToFront();
  await tab.page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 10000 });
  check((await dump(tab.page)).suspended === false, 'the page shown again resumes it');
  await other.close();

  // --- a match from the address, one move, then the browser is killed --------------------------------
  await tab.page.goto(gated + '?args=' + encodeURIComponent('--seed 2 --match 7 --slots computer,none,none,none,none'),
    { waitUntil: 'load' });
  await tab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  d = await waitFor(tab.page, 'the match on colour 1\'s turn', (x) => scene('SceneGame')(x) && x.match
    && x.match.humanTurn && x.match.current === 1 && !x.match.panel, 40000);
  const mine = fortOf(d, 6), target = fortOf(d, 12);
  await touch(tab, mine.x, mine.y);
  await waitFor(tab.page, 'fort 6 selected', (x) => x.match && x.match.selected === 6, 30000);
  await touch(tab, target.x, target.y);
  d = await waitFor(tab.page, 'the attack on fort 12', (x) => {
    const f = fortOf(x, 12);
    return f && (f.flag !== target.flag || f.troops !== target.troops);
  }, 30000);
  check(true, 'touches on fort 6 then fort 12 attack it in a match');
  await new Promise((r) => setTimeout(r, 1500));
  await screenshot(tab.page, 'phone-match.png');
  figures.passMs = await passTimes(tab.page, 180);
  const sorted = figures.passMs.slice().sort((a, b) => a - b);
  figures.passMsMedian = sorted[Math.floor(sorted.length / 2)];
  figures.passMsP95 = sorted[Math.floor(sorted.length * 0.95)];
  delete figures.passMs;
  // The match is saved as each of the player's turns begins: end this one and let the computer
  // play, so the saved match is the board after the attack.
  await touchShown(tab, await dump(tab.page), 'btn_endturn_1');
  await waitFor(tab.page, "the computer's turn", (x) => x.match && !x.match.humanTurn, 15000);
  d = await waitFor(tab.page, 'the next turn', (x) => x.match && x.match.humanTurn && !x.transitioning, 60000);
  await new Promise((r) => setTimeout(r, 500));
  d = await dump(tab.page);
  const boardOf = (x) => JSON.stringify(x.match.forts.map((f) => [f.no, f.flag, f.troops]));
  const savedBoard = boardOf(d);
  check(tab.errors.length === 0, `no page errors (${tab.errors.join(' | ') || 'none'})`);

  // The saved turn reached IndexedDB by itself (the copy after the save, not the one a closing
  // page makes): once it is stored the browser is killed outright, with no chance to save more.
  await tab.page.waitForFunction(() => Module.flDocs && Module.flDocs.syncs > 0 && Module.flDocs.open.size === 0 &&
    !Module.flDocs.written && !Module.flDocsWritten, { timeout: 20000 });
  tab.browser.process().kill('SIGKILL');
  await new Promise((r) => tab.browser.process().exitCode !== null ? r() : tab.browser.process().once('exit', r));

  // --- the same profile, started again: the match is offered -----------------------------------
  // A repeat visit, on the same slow link: the service worker's copy is what starts it.
  tab = await openPhone();
  await tab.cdp.send('Network.emulateNetworkConditions', slowLink);
  await tab.page.goto(gated, { waitUntil: 'load' });
  await tab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  d = await waitFor(tab.page, 'the menu', scene('SceneMenu'));
  figures.repeatMenuMs = Math.round(await tab.page.evaluate(() => fortlink.timing.menuMs));
  await tab.cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1,
    uploadThroughput: -1 });
  check(d.alerts.length === 0, 'the leaderboard question is not asked again (the answer was kept)');
  await touchShown(tab, d, 'btn_start');
  d = await waitFor(tab.page, 'the resume offer', (x) => Boolean(shown(x, 'btn_resume')), 20000);
  check(true, 'after the browser was killed and started again, the menu offers the saved match');
  await touchShown(tab, d, 'btn_resume');
  d = await waitFor(tab.page, 'the resumed match', scene('SceneGame'), 40000);
  check(boardOf(d) === savedBoard, 'the resumed match is the board as it was saved, after the attack');
  check(tab.errors.length === 0, `no page errors after the restart (${tab.errors.join(' | ') || 'none'})`);

  // --- the match given up, watched again from the history, and exported as a download ----------
  const downloads = mkdtempSync(join(tmpdir(), 'fortlink-downloads-'));
  try {
    const browserCdp = await tab.browser.target().createCDPSession();
    await browserCdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    d = await waitFor(tab.page, 'the resumed match on colour 1\'s turn', (x) => x.match && x.match.humanTurn
      && !x.match.panel && !x.transitioning && Boolean(shown(x, 'btn_pause')), 30000);
    await touchShown(tab, d, 'btn_pause');
    d = await waitFor(tab.page, 'the pause overlay', (x) => x.overlay === 'ScenePause' && !x.transitioning &&
      Boolean(shown(x, 'btn_restart')));
    await new Promise((r) => setTimeout(r, 700));  // its panel slides in
    await touchShown(tab, await dump(tab.page), 'btn_restart');
    d = await waitFor(tab.page, 'the give-up question', (x) => Boolean(text(x, 'Give up')));
    await touchShown(tab, d, 'Give up');
    d = await waitFor(tab.page, 'the result', (x) => x.overlay === 'SceneResult' && Boolean(shown(x, 'result_menu')));
    await new Promise((r) => setTimeout(r, 1500));  // the overlay comes in, its figures count up
    await touchShown(tab, await dump(tab.page), 'result_menu');
    d = await waitFor(tab.page, 'the menu', (x) => scene('SceneMenu')(x) && Boolean(picture(x, 'btn_history')));
    await touch(tab, picture(d, 'btn_history').x, picture(d, 'btn_history').y);
    d = await waitFor(tab.page, 'the history', (x) => scene('SceneHistory')(x) && x.history && x.history.rows === 1);
    await new Promise((r) => setTimeout(r, 300));
    await screenshot(tab.page, 'phone-history.png');
    const row = picture(d, 'history_row');
    await touch(tab, row.x, row.y);
    d = await waitFor(tab.page, 'the replay', (x) => scene('SceneReplay')(x) && x.replay && x.replay.steps > 1, 20000);
    for (const control of ['rp_turn_forward', 'rp_turn_forward', 'rp_step_forward']) {
      await touch(tab, picture(d, control).x, picture(d, control).y);
    }
    d = await waitFor(tab.page, 'an attack on the replay', (x) => x.replay && x.replay.turn >= 2, 10000);
    await new Promise((r) => setTimeout(r, 500));
    await screenshot(tab.page, 'phone-replay.png');
    await touch(tab, picture(d, 'rp_export').x, picture(d, 'rp_export').y);
    let file = null;
    for (const until = Date.now() + 15000; !file && Date.now() < until;) {
      file = readdirSync(downloads).find((f) => /^fortlink-match-.*\.json$/.test(f)) || null;
      if (!file) await new Promise((r) => setTimeout(r, 100));
    }
    check(Boolean(file), `export offers the match as a download (${file})`);
    if (file) {
      let exported = null;
      for (const until = Date.now() + 5000; !exported && Date.now() < until;) {
        try { exported = JSON.parse(readFileSync(join(downloads, file), 'utf8')); } catch { /* still arriving */ }
        if (!exported) await new Promise((r) => setTimeout(r, 100));
      }
      check(exported && exported.fortlink === 'match' && exported.summary.result === 'given up' &&
        exported.record.moves.length > 0, 'the downloaded file is the given-up match with its moves');
      const checked = spawnSync(fortlink, ['simulate', '--replay', join(downloads, file), '--resources', resources],
        { encoding: 'utf8' });
      let report = {};
      try { report = JSON.parse(checked.stdout); } catch { /* said below */ }
      check(checked.status === 0 && report.agrees === true,
        `fortlink simulate --replay on the download agrees (status ${checked.status}, ` +
        `${report.replayed ? report.replayed.turns + ' turns replayed' : checked.stdout + checked.stderr})`);
    }
  } finally {
    rmSync(downloads, { recursive: true, force: true });
  }

  // --- offline: the second visit starts from the service worker's copy ------------------------
  check(await tab.page.evaluate(() => navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller !== null)),
    'the page is served by its service worker on a second visit');
  await tab.page.setOfflineMode(true);
  await tab.page.reload({ waitUntil: 'load' });
  await tab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  d = await waitFor(tab.page, 'the menu, offline', scene('SceneMenu'));
  check(true, 'with the network gone the page starts again from its offline copy');
  await tab.page.setOfflineMode(false);

  // --- the phone held upright: the rotate card ---------------------------------------------------
  await tab.page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await new Promise((r) => setTimeout(r, 600));
  const rotate = await tab.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
  check(rotate === 'flex', 'an upright phone shows the rotate card');
  d = await dump(tab.page);
  check(d.suspended === true, 'the game is suspended behind the rotate card');
  await screenshot(tab.page, 'phone-rotate.png');

  // --- leaving: the back gesture, then Exit, ends the game cleanly --------------------------------
  await tab.page.setViewport(phone);
  await tab.page.waitForFunction(() => !document.getElementById('rotate').classList.contains('shown'));
  await tab.page.goBack();
  d = await waitFor(tab.page, 'the exit question', (x) => x.alerts.some((a) => /exit the game/.test(a.message)) &&
    text(x, 'Exit'), 10000);
  await touchShown(tab, d, 'Exit');
  await tab.page.waitForFunction(() => document.getElementById('ended').classList.contains('shown'), { timeout: 10000 });
  await new Promise((r) => setTimeout(r, 500));
  check(tab.errors.length === 0, `the game ends with the "closed" card and no page errors (${tab.errors.join(' | ') || 'none'})`);
  await tab.browser.close();
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL ' + (e && e.stack || e));
} finally {
  openGate();
  gateServer.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
console.log('figures ' + JSON.stringify(figures));
writeFileSync(join(out, 'phone-figures.json'), JSON.stringify(figures, null, 2) + '\n');
process.exit(failures.length ? 1 : 0);
