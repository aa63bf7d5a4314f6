#!/usr/bin/env node
// Painting a generated board in the web build, in headless Chromium:
//
//   node bench/painterWeb.mjs --site build-web/site --chromium "$(command -v chromium)" \
//        --modules ~/.cache/fortlink-web/node/node_modules [--codes S-42,M-48213,L-7] [--rounds 3]
//
// Serves the built site on 127.0.0.1 (scripts/web-serve.mjs, any free port) and asks the page's
// painter worker (site/painter-worker.js, the program the game's worker runs) for each code a few
// times. Prints per code the time from request to both pictures in the page (first: with the
// worker's start and its program's compile; then the best and the median of the rest), the
// number of progress answers, and a hash of the pixels, which is the desktop's
// (fortlink_bench prints none; tests/boardart pins nothing across builds, so compare by eye).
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
const codes = option('--codes', 'S-42,M-48213,L-7').split(',');
const rounds = Number(option('--rounds', '3'));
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

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox'] });
let failed = false;
try {
  const tab = await browser.newPage();
  await tab.setRequestInterception(true);
  tab.on('request', (r) => {
    if (new URL(r.url()).pathname === '/painter-bench.html')
      r.respond({ status: 200, contentType: 'text/html; charset=utf-8', body: '<!doctype html><meta charset="utf-8">' });
    else r.continue();
  });
  await tab.goto(base + 'painter-bench.html');
  const results = await tab.evaluate(async (codes, rounds) => {
    const worker = new Worker('painter-worker.js');
    let next = 1;
    const paint = (size, number) => new Promise((resolve) => {
      const id = next++;
      const start = performance.now();
      let answers = 0;
      const listen = (e) => {
        if (e.data.id !== id) return;
        answers++;
        if (e.data.progress < 0 || e.data.board) {
          worker.removeEventListener('message', listen);
          let h = 2166136261 >>> 0;
          if (e.data.board) for (const px of new Uint32Array(e.data.board)) h = Math.imul(h ^ px, 16777619) >>> 0;
          resolve({ ms: performance.now() - start, answers, ok: e.data.progress === 1000, hash: h.toString(16) });
        }
      };
      worker.addEventListener('message', listen);
      worker.postMessage({ id, size, number });
    });
    const out = [];
    for (const code of codes) {
      const size = 'SML'.indexOf(code[0]);
      const number = Number(code.slice(2));
      const runs = [];
      for (let r = 0; r < rounds; ++r) runs.push(await paint(size, number));
      out.push({ code, runs });
    }
    return out;
  }, codes, rounds);
  let first = true;
  for (const { code, runs } of results) {
    const later = runs.slice(first ? 1 : 0).map((r) => r.ms).sort((a, b) => a - b);
    const median = later.length ? later[Math.floor(later.length / 2)] : NaN;
    console.log(`${code}: ${first ? `first ${runs[0].ms.toFixed(0)} ms (worker start and compile), ` : ''}` +
      `best ${Math.min(...later).toFixed(0)} ms, median ${median.toFixed(0)} ms, ${runs[0].answers} answers, ` +
      `pixels ${runs[0].hash}${runs.every((r) => r.ok) ? '' : ' FAILED'}`);
    failed ||= !runs.every((r) => r.ok);
    first = false;
  }
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
