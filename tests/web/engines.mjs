// The web build in the other two engines phones use, each a real browser on this machine with a
// profile kept on disk: Firefox ESR (puppeteer-core over WebDriver BiDi) and WebKitGTK
// (WebKitWebDriver driving tests/web/webkit-browser.py under Xvfb), as landscape phones.
//
//   node engines.mjs --engine firefox|webkit --site DIR --out DIR --modules DIR
//
// In each: the menu; a click into a match from the address and an attack; the turn's save stored
// in IndexedDB and kept when the browser is killed; leaving for another site and opening the
// address again in the same tab (the menu comes back and offers the match); leaving and going
// back (the page comes back running, not closed, and a save made after it is stored, with every
// file of the documents folder as the page has it); a reload. A record restored from its backup
// on any menu is a failure: it means a copy to IndexedDB was lost halfway.
// Screenshots of the menu and the match go to --out.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.length) throw new Error(`${name} is required`);
  return args[i + 1];
};
const engine = option('--engine');
const site = option('--site');
const out = option('--out');
const modules = option('--modules');
const phone = { width: 844, height: 390 };
const agents = {
  firefox: 'Mozilla/5.0 (Android 14; Mobile; rv:128.0) Gecko/128.0 Firefox/128.0',
  webkit: 'Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) ' +
    'Version/18.1 Mobile/15E148 Safari/604.1',
};
const failures = [];
const figures = { engine };
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + `[${engine}] ` + what);
  if (!ok) failures.push(what);
  return ok;
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// --- the site, served on this machine ---------------------------------------------------------
const server = spawn(process.execPath, [join(import.meta.dirname, '..', '..', 'scripts', 'web-serve.mjs'),
  '--site', site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => {
    const m = /serving (http:\/\/\S+)/.exec(String(d));
    if (m) resolve(m[1]);
  });
  server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
});
// Another site: the same server under another name is another origin to the browser.
const elsewhere = base.replace('127.0.0.1', 'localhost') + 'elsewhere';

// --- the two drivers, behind the few calls the test makes --------------------------------------
// evaluate(source): the value of a JavaScript expression in the page; click(x, y): a mouse click
// at a CSS point; kill(): the browser's process killed outright.
async function firefox(profile) {
  const { default: puppeteer } = await import(pathToFileURL(join(modules, 'puppeteer-core', 'lib', 'esm',
    'puppeteer', 'puppeteer-core.js')).href);
  const browser = await puppeteer.launch({
    // Under Xvfb with a window, as on a phone: headless Firefox has no WebGL.
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false, userDataDir: profile,
    protocol: 'webDriverBiDi',
    extraPrefsFirefox: { 'general.useragent.override': agents.firefox, 'media.autoplay.default': 0 },
  });
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport({ width: phone.width, height: phone.height, deviceScaleFactor: 3 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' || /cannot (load|open|decode)|not here yet/.test(m.text())) errors.push(m.text());
  });
  return {
    errors,
    goto: (url) => page.goto(url, { waitUntil: 'load', timeout: 60000 }),
    evaluate: (source) => page.evaluate(source),
    click: async (x, y) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await pause(60);
      await page.mouse.up();
    },
    // A page restored from the back/forward cache does not load again, which is all the driver
    // would wait for: the test waits for the page itself.
    back: () => page.goBack({ timeout: 5000 }).catch(() => {}),
    reload: () => page.reload({ waitUntil: 'load', timeout: 60000 }),
    screenshot: (file) => page.screenshot({ path: file }),
    kill: async () => {
      const p = browser.process();
      p.kill('SIGKILL');
      if (p.exitCode === null) await new Promise((r) => p.once('exit', r));
    },
    close: () => browser.close(),
  };
}

let webdriver = null;  // WebKitWebDriver, started once
async function webkit(profile) {
  if (!webdriver) {
    const port = await freePort();
    const proc = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { stdio: ['ignore', 'ignore', 'inherit'] });
    webdriver = { proc, url: `http://127.0.0.1:${port}` };
    for (let i = 0; ; ++i) {
      try {
        await fetch(webdriver.url + '/status');
        break;
      } catch (e) {
        if (i > 100) throw new Error('WebKitWebDriver did not start');
        await pause(100);
      }
    }
  }
  const call = async (method, path, body) => {
    const r = await fetch(webdriver.url + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await r.json();
    if (answer.value && answer.value.error) throw new Error(`${path}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  };
  const started = await call('POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': {
          binary: join(import.meta.dirname, 'webkit-browser.py'),
          args: ['--automation', '--data', profile, '--size', `${phone.width}x${phone.height}`, '--user-agent', agents.webkit],
        },
        pageLoadStrategy: 'normal',
      },
    },
  });
  const session = '/session/' + started.sessionId;
  await call('POST', session + '/timeouts', { script: 30000, pageLoad: 60000 });
  const errors = [];
  const evaluate = (source) => call('POST', session + '/execute/sync', { script: `return (${source})`, args: [] });
  return {
    errors,
    goto: (url) => call('POST', session + '/url', { url }),
    evaluate: (source) => evaluate(typeof source === 'function' ? `(${source})()` : source),
    click: (x, y) => call('POST', session + '/actions', {
      actions: [{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
          { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }],
      }],
    }).then(() => call('DELETE', session + '/actions')),
    back: () => call('POST', session + '/back', {}),
    reload: () => call('POST', session + '/refresh', {}),
    screenshot: async (file) => writeFileSync(file, Buffer.from(await call('GET', session + '/screenshot'), 'base64')),
    kill: async () => {
      const pid = Number(readFileSync(join(profile, 'pid'), 'utf8'));
      process.kill(pid, 'SIGKILL');
      await pause(300);
      await call('DELETE', session).catch(() => {});
    },
    // The browser quits with its last window, sometimes before the driver answers.
    close: () => call('DELETE', session).catch(() => {}),
  };
}

// --- what the test asks of the game ------------------------------------------------------------
let tab;
const dump = async () => JSON.parse(await tab.evaluate('fortlink.command("dump")'));
async function waitUntil(what, source, ms = 30000) {
  const until = Date.now() + ms;
  for (;;) {
    let value = null;
    try {
      value = await tab.evaluate(source);
    } catch (e) {
      // The page may be between documents.
    }
    if (value) return value;
    if (Date.now() > until) throw new Error('timed out waiting for ' + what);
    await pause(150);
  }
}
async function waitFor(what, test, ms = 30000) {
  const until = Date.now() + ms;
  for (;;) {
    let d = null;
    try {
      if (await tab.evaluate('!!(window.fortlink && fortlink.isRunning())')) d = await dump();
    } catch (e) {
      // The page may be between documents.
    }
    if (d && test(d)) return d;
    if (Date.now() > until) {
      const card = await tab.evaluate('document.querySelector(".card.shown") && document.querySelector(".card.shown").textContent')
        .catch(() => '?');
      throw new Error(`timed out waiting for ${what} (scene ${d && d.scene}, card ${JSON.stringify(card)})`);
    }
    await pause(150);
  }
}
const scene = (name) => (d) => d.scene === name && !d.transitioning;
const shown = (d, name) => d.pictures.find((p) => p.name === name) || d.texts.find((t) => t.text === name);
const fortOf = (d, no) => ((d.match || {}).forts || []).find((f) => f.no === no);
async function clickContent(x, y) {
  const p = await tab.evaluate(`fortlink.pagePoint(${x}, ${y})`);
  await tab.click(p.x, p.y);
  await pause(150);
}
async function clickShown(d, name) {
  const p = shown(d, name);
  if (!p) throw new Error(`${name} is not on screen (scene ${d.scene})`);
  await clickContent(p.x, p.y);
}
// Stored: the copy of the last save has completed, nothing is waiting to be copied.
const storedAll = '!!(Module.flDocs && Module.flDocs.syncs > 0 && Module.flDocs.open.size === 0 && ' +
  '!Module.flDocs.written && !Module.flDocsWritten)';
// The documents folder in memory against what IndexedDB holds: the paths that differ (time and
// size of each file), read in the page in one transaction of our own.
const unstored = `new Promise((resolve) => {
  const docs = Module.flDocs, FS = Module.FS, local = {}, kept = {};
  const walk = (dir) => {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name, stat = FS.stat(path);
      local[path] = FS.isDir(stat.mode) ? 'dir' : stat.mtime.getTime() + ':' + stat.size;
      if (FS.isDir(stat.mode)) walk(path);
    }
  };
  walk(docs.path);
  const request = indexedDB.open(docs.path);
  request.onerror = () => resolve(['cannot open the database: ' + request.error]);
  request.onsuccess = () => {
    const db = request.result, tx = db.transaction(['FILE_DATA'], 'readonly');
    tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return;
      if (c.primaryKey !== docs.path) {
        kept[c.primaryKey] = FS.isDir(c.value.mode) ? 'dir' : new Date(c.value.timestamp).getTime() + ':' + c.value.contents.length;
      }
      c.continue();
    };
    tx.oncomplete = () => {
      db.close();
      const paths = new Set(Object.keys(local).concat(Object.keys(kept)));
      resolve([...paths].filter((p) => local[p] !== kept[p]).map((p) => p.slice(docs.path.length + 1) + ' ' +
        (local[p] || 'absent') + ' in the page, ' + (kept[p] || 'absent') + ' stored'));
    };
  };
})`;
// Every file the page has is stored as it has it; asked again while the game is still copying.
async function storedAsInPage(what) {
  let differ = [];
  for (let attempt = 0; attempt < 3; ++attempt) {
    await waitUntil('the documents stored', storedAll, 20000);
    differ = await tab.evaluate(unstored);
    if (!differ.length) break;
    await pause(500);
  }
  check(differ.length === 0, `${what}: IndexedDB holds the documents folder as the page has it (${differ.join(', ') || 'all'})`);
}
const boardOf = (d) => JSON.stringify(d.match.forts.map((f) => [f.no, f.flag, f.troops]));

async function menu(what) {
  await waitUntil(what, '!!(window.fortlink && fortlink.isRunning())', 60000);
  let d = await waitFor(what, scene('SceneMenu'), 30000);
  if (d.alerts.length) {
    // The question's buttons come with its opening animation.
    d = await waitFor('the question\'s buttons', (x) => x.alerts.length === 0 || Boolean(shown(x, 'No') || shown(x, 'OK')), 10000)
      .catch(async () => {
        throw new Error(what + ': an unexpected question on the menu: ' + JSON.stringify((await dump()).alerts));
      });
  }
  // A record file that did not come back from IndexedDB is told of with an OK: the folder stored
  // was not one the game had between two passes.
  if (d.alerts.length && shown(d, 'OK') && !shown(d, 'No')) {
    check(false, `${what}: no record restored from its backup (${d.alerts.map((a) => a.message).join(' | ')})`);
    await clickShown(d, 'OK');
    d = await waitFor('the notice to go', (x) => !x.alerts.some((a) => a.buttons.length === 1), 10000);
  }
  if (d.alerts.length) {
    await clickShown(d, 'No');
    d = await waitFor('the alert to go', (x) => x.alerts.length === 0);
  }
  return d;
}
// From the menu, the resume offer for the saved match; its board once resumed.
async function resumedBoard() {
  let d = await dump();
  await clickShown(d, 'btn_start');
  d = await waitFor('the resume offer', (x) => Boolean(shown(x, 'btn_resume')), 30000);
  await clickShown(d, 'btn_resume');
  d = await waitFor('the resumed match', (x) => scene('SceneGame')(x) && x.match && x.match.humanTurn, 40000);
  return d;
}
// One attack (none without `from`) and the end of the turn; the board saved at the start of the
// next, once it is stored.
async function playATurn(from, to) {
  let d = await waitFor("colour 1's turn", (x) => scene('SceneGame')(x) && x.match && x.match.humanTurn &&
    x.match.current === 1 && !x.match.panel, 40000);
  if (from) {
    const mine = fortOf(d, from), target = fortOf(d, to);
    await clickContent(mine.x, mine.y);
    await waitFor(`fort ${from} selected`, (x) => x.match && x.match.selected === from, 20000);
    await clickContent(target.x, target.y);
    await waitFor(`the attack on fort ${to}`, (x) => {
      const f = fortOf(x, to);
      return f && (f.flag !== target.flag || f.troops !== target.troops);
    }, 30000);
    await pause(800);
  }
  // The end-turn button takes a click once the attack's animation is over.
  for (let attempt = 0; ; ++attempt) {
    await clickShown(await dump(), 'btn_endturn_1');
    try {
      await waitFor("the computer's turn", (x) => x.match && !x.match.humanTurn, 3000);
      break;
    } catch (e) {
      if (attempt >= 5) throw e;
    }
  }
  d = await waitFor('the next turn', (x) => x.match && x.match.humanTurn && !x.transitioning, 60000);
  await waitUntil('the save stored', storedAll, 20000);
  return boardOf(await dump());
}

const profile = mkdtempSync(join(tmpdir(), `fortlink-${engine}-`));
const open = engine === 'firefox' ? firefox : webkit;
const started = Date.now();
try {
  // --- the menu, then a match from the address ---------------------------------------------------
  tab = await open(profile);
  await tab.goto(base);
  let d = await menu('the menu');
  check(d.content.width === 1136 && d.content.height === 640, `the phone's shape gets the 1136x640 area (${d.device})`);
  await pause(600);
  await tab.screenshot(join(out, `${engine}-menu.png`));
  await tab.goto(base + '?args=' + encodeURIComponent('--seed 2 --match 7 --slots computer,none,none,none,none'));
  let saved = await playATurn(6, 12);
  check(true, 'clicks on fort 6 then fort 12 attack it, and the turn\'s save reaches IndexedDB');
  const firstProblems = await tab.evaluate('fortlink.problems');
  check(firstProblems.length === 0, `no page errors and no resource missing in the match (${firstProblems.join(' | ') || 'none'})`);
  await pause(400);
  await tab.screenshot(join(out, `${engine}-match.png`));

  // --- killed outright: the save was stored -------------------------------------------------------
  await tab.kill();
  tab = await open(profile);
  await tab.goto(base);
  await menu('the menu after the browser was killed');
  d = await resumedBoard();
  check(boardOf(d) === saved, 'after the browser was killed, the menu offers the match as it was saved');

  // --- leaving for another site and opening the address again in the same tab ----------------------
  await tab.goto(elsewhere);
  await tab.goto(base);
  await menu('the menu when the address is opened again');
  d = await resumedBoard();
  check(boardOf(d) === saved, 'leaving and opening the address again brings the menu back, with the match offered');

  // --- leaving, then the back button: the page comes back running ----------------------------------
  await tab.goto(elsewhere);
  await pause(500);
  await tab.back();
  await waitUntil('the page back', 'location.href.indexOf("elsewhere") < 0 && !!window.fortlink', 30000);
  await pause(1500);
  figures.restoredFromCache = (await tab.evaluate('fortlink.timing.restored || 0')) > 0;
  const closed = await tab.evaluate('document.getElementById("ended").classList.contains("shown")');
  check(!closed, 'going back to the game shows it running, not "Fortlink has closed."');
  d = await waitFor('the match after going back', scene('SceneGame'), 30000);
  const syncsBefore = await tab.evaluate('Module.flDocs.syncs');
  saved = await playATurn();
  check(await tab.evaluate('Module.flDocs.syncs') > syncsBefore, 'a save made after going back reaches IndexedDB');
  await storedAsInPage('after going back and a turn');

  // --- a reload: the menu, and the match as saved after going back ---------------------------------
  await tab.reload();
  await menu('the menu after a reload');
  d = await resumedBoard();
  check(boardOf(d) === saved, 'after a reload the match offered is the one saved after going back');
  const problems = (await tab.evaluate('fortlink.problems')).concat(tab.errors);
  check(problems.length === 0, `no page errors and no resource missing (${problems.join(' | ') || 'none'})`);
  await tab.close();
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log(`FAIL [${engine}] ` + (e && e.stack || e));
} finally {
  figures.seconds = Math.round((Date.now() - started) / 1000);
  server.kill();
  if (webdriver) webdriver.proc.kill();
  rmSync(profile, { recursive: true, force: true, maxRetries: 5 });
}
console.log('figures ' + JSON.stringify(figures));
process.exit(failures.length ? 1 : 0);
