// The offline copy: everything the page loads is kept in a cache named after the build, so a
// second visit (or the installed icon) starts without the network. The page itself is asked of
// the network first, to pick up a new build, and comes from the cache when there is none.
//
// Nothing is downloaded for the cache itself: the page registers this worker once the menu is up,
// when what the menu needed is in the browser's HTTP cache, and the worker takes those copies
// from there; everything the page fetches later passes through the worker and is kept as it goes.
'use strict';

const VERSION = '@FORTLINK_SITE_VERSION@';
const CACHE = 'fortlink-' + VERSION;
// What the page cannot start without.
const SHELL = ['./', 'index.html', 'fortlink-page.js', 'fortlink-menu.js', 'fortlink-menu.data', 'fortlink.js',
  'fortlink.wasm', 'manifest.webmanifest', 'icons/icon-192.png', 'first-load.json', 'deferred.json'];

// A copy the browser already holds, never a new download; a file it does not hold (an earlier
// visit's cache was cleared meanwhile) is fetched when the page next asks for it.
async function keepFromHttpCache(cache, path) {
  try {
    const answer = await fetch(new Request(path, { cache: 'only-if-cached', mode: 'same-origin' }));
    if (answer.ok) await cache.put(path, answer);
  } catch (e) {
    // Not held: the fetch handler below keeps it when it is next asked for.
  }
}

self.addEventListener('install', () => self.skipWaiting());

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith('fortlink-') && n !== CACHE).map((n) => caches.delete(n)));
    const cache = await caches.open(CACHE);
    await Promise.all(SHELL.map((path) => keepFromHttpCache(cache, path)));
    await self.clients.claim();
  })());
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
