// One web client of an online match in Debian's headless chromium, as a landscape phone: it opens
// the match server's page at "#join=CODE" (what the lobby's QR code holds), waits for the match,
// plays a plain player's moves through the page's script hook whenever it may, and ends on the
// result overlay, with screenshots along the way. The host and the server are started by the
// caller (see the note of the online matches); this prints the last dump's online part as JSON.
//
//   node tests/web/online.mjs --url http://127.0.0.1:PORT/ --code 123456 --out DIR --chromium PATH --modules DIR
import { createRequire } from 'node:module';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const arg = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : undefined; };
const url = arg('--url'), code = arg('--code'), out = arg('--out'), chromium = arg('--chromium');
const require = createRequire(join(arg('--modules'), 'x.js'));
const puppeteer = require('puppeteer-core');
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36';

const browser = await puppeteer.launch({
  executablePath: chromium, headless: true, userDataDir: mkdtempSync(join(tmpdir(), 'fortlink-online-')),
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'],
});
let status = 0;
try {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error' || /online|SceneGame/.test(m.text())) errors.push(m.text()); });
  await page.goto(url + '#join=' + code, { waitUntil: 'load', timeout: 90000 });
  await page.waitForFunction(() => window.fortlink && fortlink.isRunning(), { timeout: 90000 });
  const dump = async () => JSON.parse(await page.evaluate(() => fortlink.command('dump')));
  const until = Date.now() + 140000;
  let d, shotLobby = false, shotMatch = 0;
  for (;;) {
    d = await dump();
    // The leaderboard question of a first start, answered "No".
    if (d.alerts && d.alerts.length) await page.evaluate(() => fortlink.command('alert 2'));
    if (d.scene === 'SceneLobby' && !d.transitioning && !shotLobby) {
      await new Promise((r) => setTimeout(r, 800));
      await page.screenshot({ path: join(out, 'phone-lobby.png') });
      shotLobby = true;
    }
    if (d.scene === 'SceneGame' && d.online) {
      if (shotMatch === 0 || (shotMatch === 1 && d.online.shown > 12)) {
        await page.screenshot({ path: join(out, shotMatch === 0 ? 'phone-match.png' : 'phone-match-later.png') });
        shotMatch++;
      }
      if (d.online.mayAct) await page.evaluate(() => fortlink.command('online play'));
    }
    if (d.overlay === 'SceneResult' && d.result && d.result.dice && d.result.dice !== 'Checking the dice...') break;
    if (Date.now() > until) throw new Error('no result in time: ' + JSON.stringify(d.online || d.lobby || d.scene) +
      ' time ' + d.time + ' errors ' + JSON.stringify(errors.slice(-5)));
    await new Promise((r) => setTimeout(r, 50));
  }
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: join(out, 'phone-result.png') });
  console.log(JSON.stringify({ dice: d.result.dice, online: d.online, errors }));
} catch (e) {
  console.error(e.message);
  status = 1;
} finally {
  await browser.close();
}
process.exit(status);
