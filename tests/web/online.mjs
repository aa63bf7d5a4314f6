// An online match across three devices on 127.0.0.1: the real fortlink-server (which also serves
// the site), two native games headless (the script protocol over a pipe: one hosts, one joins
// with the code) and the web game in Debian's headless chromium as a landscape phone, which opens
// the join address the lobby's QR code holds ("#join=CODE"). A computer plays the fourth seat.
// Every device plays a plain player's moves whenever it may, to the result: every event shown on
// every screen, the screen's state hash equal to the server's after each one, "Dice verified" on
// each. Part-way through, the browser is closed and a new one on the same profile opens the
// site's address again: it must come back to its seat with the match as it then stands.
//
//   node tests/web/online.mjs --site DIR --game FORTLINK --server FORTLINK-SERVER --resources DIR
//        --out DIR --chromium PATH --modules DIR [--shots DIR]
//
// Everything it starts listens on 127.0.0.1 only, and the whole run is bounded (see `deadline`).
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const arg = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : undefined; };
const site = arg('--site'), gameBinary = arg('--game'), serverBinary = arg('--server');
const resources = arg('--resources'), out = arg('--out'), chromium = arg('--chromium');
const shots = arg('--shots') || out;
const require = createRequire(join(arg('--modules'), 'x.js'));
const puppeteer = require('puppeteer-core');
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36';
// Map 6 is the smallest board (12 forts): four sides settle it in a few dozen turns.
const MAP = Number(arg('--map') || 6);
// The phone's match speed (3: half-second battles).
const SPEED = Number(arg('--speed') || 3);
const deadline = Date.now() + Number(arg('--seconds') || 270) * 1000;
const left = () => deadline - Date.now();
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// A page that stops answering fails the run with what it was asked, rather than hanging it.
const answered = (what, promise, ms = 20000) => {
  let timer;
  const late = new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`the page did not answer ${what} in ${ms} ms`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
};

const work = mkdtempSync(join(tmpdir(), 'fortlink-online-'));
mkdirSync(out, { recursive: true });
mkdirSync(shots, { recursive: true });
const children = [];
const log = (...a) => console.log('[online]', ...a);

function startServer() {
  const child = spawn(serverBinary, ['--host', '127.0.0.1', '--port', '0', '--data', join(work, 'server'), '--site', site,
    '--resources', resources, '--rate-limit', '1000', '--turn-seconds', '120'], { stdio: ['ignore', 'pipe', 'inherit'] });
  children.push(child);
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      const m = /^fortlink-server listening on (http:\/\/127\.0\.0\.1:(\d+)\/)/.exec(line);
      if (m) resolve({ http: m[1], ws: `ws://127.0.0.1:${m[2]}/ws` });
    });
    child.on('exit', (code) => reject(new Error('the server ended before it listened: ' + code)));
  });
}

// A native game driven line by line: every command is answered "ok" or "error: ..."; a dump's
// JSON comes on the line before.
class Device {
  constructor(name, ws) {
    this.name = name;
    const documents = join(work, name);
    mkdirSync(documents, { recursive: true });
    this.child = spawn(gameBinary, ['--headless', '--script', '-', '--documents', documents, '--resources',
      join(gameBinary, '..', 'resources'), '--seed', '11', '--server', ws], {
      stdio: ['pipe', 'pipe', 'ignore'],
      env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software' },
    });
    children.push(this.child);
    this.waiting = [];
    this.before = '';
    createInterface({ input: this.child.stdout }).on('line', (line) => {
      if (line === 'ok' || line.startsWith('error:')) {
        const w = this.waiting.shift();
        if (w) w({ answer: line, before: this.before });
        this.before = '';
      } else {
        this.before = line;
      }
    });
    this.child.on('exit', () => { for (const w of this.waiting.splice(0)) w({ answer: '<no answer>', before: '' }); });
  }
  async send(command) {
    const answer = await new Promise((resolve) => { this.waiting.push(resolve); this.child.stdin.write(command + '\n'); });
    return answer;
  }
  async must(command) {
    const { answer, before } = await this.send(command);
    if (answer !== 'ok') throw new Error(`${this.name}: "${command}" answered ${answer}`);
    return before;
  }
  async dump() { return JSON.parse(await this.must('dump')); }
}

async function openPhone(profile) {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
  });
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent });
  const errors = [], said = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    said.push(m.text());
    if (said.length > 40) said.shift();
  });
  return { browser, page, errors, said, dump: async () => JSON.parse(await answered('dump', page.evaluate(() => fortlink.command('dump')))) };
}

async function pageCommand(phoneTab, line) {
  return answered(line, phoneTab.page.evaluate((l) => fortlink.command(l), line));
}

async function pageMust(phoneTab, line) {
  const answer = await pageCommand(phoneTab, line);
  if (answer.startsWith('error:')) throw new Error(`phone: "${line}" answered ${answer}`);
}

// Waits until the page's dump satisfies `ready`, answering the first start's leaderboard question.
async function pageUntil(phoneTab, what, ready, ms) {
  const until = Date.now() + Math.min(ms, left());
  for (;;) {
    const d = await phoneTab.dump();
    if (d.alerts && d.alerts.length) await pageCommand(phoneTab, 'alert 2');
    if (ready(d)) return d;
    if (Date.now() > until) {
      throw new Error(`phone: not ${what} in time: scene ${d.scene} overlay ${d.overlay} ` +
        JSON.stringify(d.online || d.lobby || {}) + ' errors ' + JSON.stringify(phoneTab.errors.slice(-5)) +
        '\n  the page said: ' + phoneTab.said.join('\n    '));
    }
    await pause(100);
  }
}

const onlineShown = (d) => d.scene === 'SceneGame' && d.online && !d.transitioning;
const resultShown = (d) => d.overlay === 'SceneResult' && d.result && d.result.dice && d.result.dice !== 'Checking the dice...';

// The phone's side of the match: it plays whenever it may, until `stop(d)` holds.
async function phonePlays(phoneTab, stop, what) {
  const until = Date.now() + left();
  let told = Date.now();
  for (;;) {
    const d = await phoneTab.dump();
    if (Date.now() - told > 10000 && d.online) {
      told = Date.now();
      log(`phone: ${d.online.shown} of ${d.online.events} events shown, ${d.online.stage}, clock ${d.time}` +
        (d.match ? `, colour ${d.match.current} human ${d.match.humanTurn} panel ${d.match.panel} fast ${d.match.fast}` : ''));
    }
    if (d.alerts && d.alerts.length) await pageCommand(phoneTab, 'alert 2');
    if (stop(d)) return d;
    if (onlineShown(d)) {
      if (d.online.hashesAgree === false) throw new Error('phone: hashes differ: ' + JSON.stringify(d.online));
      if (d.online.mayAct) await pageCommand(phoneTab, 'online play');
    }
    if (Date.now() > until) {
      throw new Error(`phone: not ${what} in time: scene ${d.scene} overlay ${d.overlay} ` +
        JSON.stringify(d.online || {}) + ' errors ' + JSON.stringify(phoneTab.errors.slice(-5)));
    }
    await pause(100);
  }
}

// What a phone's camera would read from the lobby's picture: the QR code in a screenshot, read
// by zbar. It must hold the address that joins this match.
function readQr(file, want) {
  let read = '';
  try {
    read = execFileSync('zbarimg', ['--raw', '-q', file], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim();
  } catch (e) {
    throw new Error(`no QR code could be read from ${file}`);
  }
  if (read !== want) throw new Error(`the QR code in ${file} reads "${read}", not "${want}"`);
  log(`QR code in ${file.split('/').pop()} reads ${read}`);
}

function checkEnd(name, d) {
  const problems = [];
  if (d.overlay !== 'SceneResult') problems.push('no result overlay');
  if (!d.result || d.result.dice !== 'Dice verified') problems.push('dice: ' + (d.result && d.result.dice));
  if (!d.online || d.online.hashesAgree !== true) problems.push('hashes: ' + JSON.stringify(d.online));
  else if (d.online.shown !== d.online.events) problems.push(`shown ${d.online.shown} of ${d.online.events} events`);
  if (problems.length) throw new Error(name + ': ' + problems.join('; '));
  log(`${name}: ${d.result.dice}, ${d.online.shown} events shown, hashes agree (${d.online.hashesChecked} checked)`);
  return d.online;
}

let status = 0;
let phoneTab;
const started = Date.now();
try {
  const server = await startServer();
  log('server on', server.http);
  const host = new Device('host', server.ws);
  const guest = new Device('guest', server.ws);
  for (const g of [host, guest]) {
    await g.must('wait 300');
    await g.must('alert 2');  // the first start's leaderboard question: "No"
  }
  await host.must(`online host ${MAP} online,online,computer,none,none`);
  await host.must('online wait code 20');
  const lobby = (await host.dump()).lobby;
  const code = lobby.code;
  log('match code', code, 'join address', lobby.joinAddress);
  await guest.must('online join ' + code);
  await guest.must('online wait code 20');

  // The phone's player sets the fastest match speed in the options first (kept in the page's
  // storage), then opens the join address, as from the QR code.
  const profile = join(work, 'phone-profile');
  phoneTab = await openPhone(profile);
  await phoneTab.page.goto(server.http, { waitUntil: 'load', timeout: 60000 });
  await phoneTab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  await pageUntil(phoneTab, 'at the menu', (d) => d.scene === 'SceneMenu' && !d.transitioning && !d.overlay &&
    !(d.alerts && d.alerts.length), 30000);
  await pageMust(phoneTab, 'tap @btn_option');
  await pageUntil(phoneTab, 'in the options', (d) => d.overlay === 'SceneOptions' && !d.transitioning, 10000);
  await pageMust(phoneTab, `tap @btn${SPEED}_1`);
  await pageMust(phoneTab, 'tap @help_arms_close');
  await pageUntil(phoneTab, 'back at the menu', (d) => !d.overlay && !d.transitioning, 10000);
  await phoneTab.page.goto(server.http + '#join=' + code, { waitUntil: 'load', timeout: 60000 });
  await phoneTab.page.reload({ waitUntil: 'load', timeout: 60000 });
  await phoneTab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  const phoneLobby = await pageUntil(phoneTab, 'in the lobby', (d) => d.scene === 'SceneLobby' && !d.transitioning &&
    d.lobby && d.lobby.colour > 0, 30000);
  log('phone seated as colour', phoneLobby.lobby.colour);
  await pause(500);  // the lobby's entrance settles
  await phoneTab.page.screenshot({ path: join(shots, 'phone-lobby.png') });
  const joinAddress = server.http + '#join=' + code;
  readQr(join(shots, 'phone-lobby.png'), joinAddress);

  await host.must('online wait full 20');
  await host.must('wait 800');  // the headless clock moves only when told: the lobby's entrance
  await host.must('screenshot ' + join(shots, 'desktop-lobby-full.png'));
  readQr(join(shots, 'desktop-lobby-full.png'), joinAddress);
  await host.must('online start');
  await host.must('online wait match 20');
  await guest.must('online wait match 20');
  await pageUntil(phoneTab, 'on the match screen', onlineShown, 30000);

  // All three play to the 12th event; the phone then stands where the desktop stands (it cannot
  // run ahead of a native seat's move), and both are photographed in the same position.
  const budget = () => Math.max(1, Math.floor(left() / 1000));
  const natives = Promise.all([host.must(`online play-to-event 12 ${budget()}`), guest.must(`online play-to-event 12 ${budget()}`)]);
  let nativesThere = false;
  natives.then(() => { nativesThere = true; }, () => { nativesThere = true; });
  await phonePlays(phoneTab, (d) => nativesThere || resultShown(d), 'at the 12th event');
  await natives;
  const desktopThere = (await host.dump()).online;
  const sameMoment = await phonePlays(phoneTab, (d) => resultShown(d) || (onlineShown(d) && d.online.shown >= desktopThere.shown),
    'where the desktop is');
  if (resultShown(sameMoment)) throw new Error('the match ended before the side-by-side look');
  await pause(300);
  await host.must('screenshot ' + join(shots, 'desktop-match.png'));
  await answered('a screenshot', phoneTab.page.screenshot({ path: join(shots, 'phone-match-same-moment.png') }));
  log(`side by side: desktop at event ${desktopThere.shown}, phone at ${sameMoment.online.shown}`);

  // The browser is closed on the phone's own turn, so the match waits for it (a seat whose forts
  // are all lost while it is away would let the match end without it).
  const hostEnd = host.send(`online play-to-end ${budget()}`);
  const guestEnd = guest.send(`online play-to-end ${budget()}`);
  const before = await phonePlays(phoneTab, (d) => resultShown(d) || (onlineShown(d) && d.online.mayAct), 'at its own turn');
  if (resultShown(before)) throw new Error("the match ended before the phone's next turn");
  log('phone closed on its own turn, after', before.online.shown, 'events');
  await phoneTab.browser.close();

  phoneTab = await openPhone(profile);
  await phoneTab.page.goto(server.http, { waitUntil: 'load', timeout: 60000 });
  await phoneTab.page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 60000 });
  const back = await pageUntil(phoneTab, 'back at the match', (d) => onlineShown(d) && d.online.shown >= before.online.shown,
    60000);
  if (back.online.colour !== phoneLobby.lobby.colour || back.online.events !== before.online.events) {
    throw new Error('phone: not back at its own seat with the match as it stood: ' + JSON.stringify(back.online) +
      ' left at ' + JSON.stringify(before.online));
  }
  log('phone back at its seat after', back.online.shown, 'events of', back.online.events);

  const phoneEnd = await phonePlays(phoneTab, resultShown, 'at the result');
  await pause(1200);  // the overlay's entrance
  await phoneTab.page.screenshot({ path: join(shots, 'phone-result.png') });
  for (const [g, p] of [[host, hostEnd], [guest, guestEnd]]) {
    const { answer } = await p;
    if (answer !== 'ok') throw new Error(`${g.name}: play-to-end answered ${answer}`);
    await g.must('wait 3000');  // the dice check's line follows the overlay
  }
  await host.must('screenshot ' + join(shots, 'desktop-result.png'));
  const ends = [checkEnd('host', await host.dump()), checkEnd('guest', await guest.dump()),
    checkEnd('phone', await phoneTab.dump())];
  const last = new Set(ends.map((o) => o.serverHash));
  if (last.size !== 1) throw new Error('the devices ended on different states: ' + JSON.stringify(ends));
  if (phoneTab.errors.length) log('page messages:', JSON.stringify(phoneTab.errors.slice(-5)));
  log(`whole match in ${((Date.now() - started) / 1000).toFixed(1)} s`);
} catch (e) {
  console.error('[online] FAILED:', e.message);
  status = 1;
} finally {
  if (phoneTab) await phoneTab.browser.close().catch(() => {});
  for (const c of children) c.kill('SIGKILL');
  rmSync(work, { recursive: true, force: true });
}
process.exit(status);
