#!/usr/bin/env node
// The expert's time per decision in the web build, in headless Chromium:
//
//   node bench/expertWeb.mjs --site build-web/site --chromium "$(command -v chromium)" \
//        --modules ~/.cache/fortlink-web/node/node_modules [--matches N] [--maps 7,13,17]
//
// Serves the built site on 127.0.0.1 (scripts/web-serve.mjs, any free port), opens a page of
// its own there that starts the program as `fortlink simulate` (the same program the game page
// loads, with its packed resources), and plays N matches per board with the expert in seat 2 of
// four colours against hard computers. Prints the summary's figures per board: the expert's wins,
// its decisions and their mean and 95th-percentile time, as the browser's clock measured them.
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i >= 0 && i + 1 < args.length) return args[i + 1];
  if (fallback === undefined) throw new Error(`${name} is required`);
  return fallback;
};
const site = option('--site');
const chromium = option('--chromium');
const modules = option('--modules');
const matches = Number(option('--matches', '100'));
const maps = option('--maps', '7,13,17').split(',').map(Number);
const { default: puppeteer } = await import(pathToFileURL(join(modules, 'puppeteer-core', 'lib', 'esm', 'puppeteer',
  'puppeteer-core.js')).href);

const server = spawn(process.execPath, [join(import.meta.dirname, '..', 'scripts', 'web-serve.mjs'),
  '--site', site, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const base = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => {
    const m = /serving (http:\/\/\S+)/.exec(String(d));
    if (m) resolve(m[1]);
  });
  server.on('exit', (code) => reject(new Error('the server stopped: ' + code)));
});

// The program's own output goes to the console a line at a time; the run ends when it exits.
const page = (simulateArgs) => `<!doctype html><meta charset="utf-8"><script>
var Module = { arguments: ${JSON.stringify(['simulate', ...simulateArgs, '--resources', '/resources'])},
  print: (t) => console.log('OUT ' + t), printErr: (t) => console.log('ERR ' + t),
  onExit: (c) => console.log('EXIT ' + c) };
</script><script src="fortlink-core.js"></script><script async src="fortlink.js"></script>`;

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox'] });
let failed = false;
try {
  for (const map of maps) {
    const tab = await browser.newPage();
    const simulateArgs = ['--map', String(map), '--slots', 'expert,computer,computer,none,none', '--difficulty', '2',
      '--play-out', '--matches', String(matches), '--seed', '1'];
    await tab.setRequestInterception(true);
    tab.on('request', (r) => {
      if (new URL(r.url()).pathname === '/expert-bench.html')
        r.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: page(simulateArgs) });
      else r.continue();
    });
    const lines = [];
    const done = new Promise((resolve) => {
      tab.on('console', (m) => {
        const text = m.text();
        if (text.startsWith('OUT ')) lines.push(text.slice(4));
        if (text.startsWith('ERR ')) console.error(text.slice(4));
        if (text.startsWith('EXIT ') || (text === 'OUT }' && lines.length > 5)) resolve();
      });
      tab.on('pageerror', (e) => {
        console.error(e.message);
        resolve();
      });
    });
    await tab.goto(base + 'expert-bench.html');
    await Promise.race([done, new Promise((r) => setTimeout(r, 600000))]);
    await tab.close();
    try {
      const summary = JSON.parse(lines.join('\n'));
      const e = summary.colours['2'];
      console.log(`map ${map}: ${summary.matches} matches, expert wins ${e.wins}, ${e.decisions} decisions, ` +
        `mean ${e.meanMs.toFixed(2)} ms, p95 ${e.p95Ms.toFixed(2)} ms per decision, ` +
        `mean work ${Math.round(e.meanWork)} positions`);
    } catch (err) {
      failed = true;
      console.log(`map ${map}: no summary (${err.message})`);
    }
  }
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
