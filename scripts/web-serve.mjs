#!/usr/bin/env node
// Serves the web site folder (build-web/site/) over plain HTTP, compressing what compresses
// (the program, its script, the page) as a phone's connection would get it from a real server.
//
//   node scripts/web-serve.mjs [--site DIR] [--host ADDRESS] [--port N]
//
// Binds to 127.0.0.1 unless another address is asked for (--host 0.0.0.0 lets a phone on the same
// network open it). Prints "serving http://HOST:PORT/" once it listens (--port 0: any free port).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const args = process.argv.slice(2);
function option(name, fallback) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}
const here = fileURLToPath(new URL('.', import.meta.url));
const site = resolve(option('--site', join(here, '..', 'build-web', 'site')));
const host = option('--host', '127.0.0.1');
const port = Number(option('--port', '8080'));

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.mp3': 'audio/mpeg', '.data': 'application/octet-stream', '.otf': 'font/otf',
};
// PNG and MP3 are compressed already, and so is the resource pack made of them.
const compressible = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest']);
const packed = new Map();  // path -> gzip bytes, made once per file version

async function answer(request, response) {
  let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(site, path));
  if (file !== site && !file.startsWith(site + sep)) {
    response.writeHead(403).end();
    return;
  }
  let info;
  try {
    info = await stat(file);
    if (!info.isFile()) throw new Error('not a file');
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    return;
  }
  const ext = extname(file);
  const headers = { 'Content-Type': types[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  let body = await readFile(file);
  if (compressible.has(ext) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    const key = file + ':' + info.mtimeMs + ':' + info.size;
    if (!packed.has(key)) packed.set(key, gzipSync(body, { level: 9 }));
    body = packed.get(key);
    headers['Content-Encoding'] = 'gzip';
    headers['Vary'] = 'Accept-Encoding';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

const server = createServer((request, response) => {
  answer(request, response).catch((e) => {
    response.writeHead(500).end(String(e));
  });
});
server.listen(port, host, () => {
  const address = server.address();
  const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  console.log(`serving http://${shown}:${address.port}/ from ${site}`);
});
