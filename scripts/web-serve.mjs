#!/usr/bin/env node
// Serves the web site folder (build-web/site/) over plain HTTP. What compresses was written
// beside itself at build time as FILE.br and FILE.gz; the copy the browser accepts is sent
// (brotli first), as a phone's connection would get it from a real server.
//
//   node scripts/web-serve.mjs [--site DIR] [--host ADDRESS] [--port N] [--log-requests]
//
// --log-requests prints "request PATH" for each request it answers (the browser test counts them).
// Binds to 127.0.0.1 unless another address is asked for (--host 0.0.0.0 lets a phone on the same
// network open it). Prints "serving http://HOST:PORT/" once it listens (--port 0: any free port).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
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
const logRequests = args.includes('--log-requests');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.webp': 'image/webp', '.mp3': 'audio/mpeg', '.data': 'application/octet-stream', '.otf': 'font/otf',
};
// The precompressed copies, by the name of the encoding the browser asks for.
const copies = [['br', '.br'], ['gzip', '.gz']];

async function isFile(path) {
  try {
    return (await stat(path)).isFile();
  } catch {
    return false;
  }
}

async function answer(request, response) {
  let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(site, path));
  if (file !== site && !file.startsWith(site + sep)) {
    response.writeHead(403).end();
    return;
  }
  if (logRequests) console.log('request ' + path);
  if (!(await isFile(file))) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
    return;
  }
  const ext = extname(file);
  // Everything is asked again of the server each time (a new build shows at once) but the icons,
  // which the browser reads for several purposes on every visit and which change with no build.
  const headers = { 'Content-Type': types[ext] || 'application/octet-stream',
    'Cache-Control': path.startsWith('/icons/') ? 'max-age=86400' : 'no-cache' };
  // "br;q=0" refuses brotli; any other weight accepts it.
  const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.trim())
    .filter((e) => !/;\s*q=0(\.0*)?$/.test(e)).map((e) => e.split(';')[0]);
  let body = null;
  for (const [encoding, suffix] of copies) {
    if (!(await isFile(file + suffix))) continue;
    headers['Vary'] = 'Accept-Encoding';
    if (body || !accepted.includes(encoding)) continue;
    body = await readFile(file + suffix);
    headers['Content-Encoding'] = encoding;
  }
  if (!body) body = await readFile(file);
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
