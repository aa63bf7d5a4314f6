// The offline copy: everything the page loads is kept in a cache named after the build, so a
// second visit (or the installed icon) starts without the network. The page itself is asked of
// the network first, to pick up a new build, and comes from the cache when there is none.
'use strict';

const VERSION = '@FORTLINK_SITE_VERSION@';
const CACHE = 'fortlink-' + VERSION;
// What the page cannot start without; the rest is kept as it is loaded.
const SHELL = ['./', 'index.html', 'fortlink-page.js', 'fortlink-core.js', 'fortlink-core.data', 'fortlink.js',
  'fortlink.wasm', 'manifest.webmanifest', 'icons/icon-192.png', 'icons/icon-512.png', 'deferred.json'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('fortlink-') && n !== CACHE)
        .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

async function fromNetworkFirst(request) {
  const cache = await caches.open(CACHE);
  try {
    const answer = await fetch(request);
    if (answer.ok) cache.put(request, answer.clone());
    return answer;
  } catch (e) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw e;
  }
}

async function fromCacheFirst(request) {
  const cache = await caches.open(CACHE);
  const kept = await cache.match(request);
  if (kept) return kept;
  const answer = await fetch(request);
  if (answer.ok) cache.put(request, answer.clone());
  return answer;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? fromNetworkFirst(request) : fromCacheFirst(request));
});
