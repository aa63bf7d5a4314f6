// The page around the game: how it starts the program, and what the page does for it (the
// phone's device profile, sound on the first touch, the rotate card, suspend when hidden, the
// back gesture, the pictures fetched after the menu, the offline cache). It also gives tests and
// curious players `fortlink.command(LINE)` and `fortlink.pagePoint(x, y)`.
'use strict';

(function () {
  const started = performance.now();
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');

  // The device profile the game plays as, from the browser's own description of the device:
  // iPhones and iPads take the iOS paths, Android devices the Android ones, the rest the desktop's.
  function deviceProfile(userAgent, touchPoints) {
    if (/iPad/.test(userAgent) || (/Macintosh/.test(userAgent) && touchPoints > 1)) return 'iPad';
    if (/iPhone|iPod/.test(userAgent)) return 'iPhone';
    if (/Android/.test(userAgent)) return /Mobile/.test(userAgent) ? 'Galaxy S3' : 'Nexus 7';
    return 'Desktop';
  }

  const timing = { started: started, firstFrameMs: null, menuMs: null };
  let host = 0;       // the program's page host while the game runs
  let attached = false;
  let hidden = false;

  // The address may carry more launch options, as a command line would: ?args=--match%207%20...
  const extra = (new URLSearchParams(location.search).get('args') || '').split(' ').filter((a) => a);
  const Module = (window.Module = {
    canvas: canvas,
    arguments: ['--resources', '/resources', '--documents', '/documents', '--fit', 'one-scale',
      '--device', deviceProfile(navigator.userAgent, navigator.maxTouchPoints || 0)].concat(extra),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => fail(String(what)),
    // The program hands its host over once the menu is up (or null when the game has ended).
    onFortlinkHost: (h) => {
      host = h;
      if (h) {
        attached = true;
        document.body.classList.add('running');
        $('loading').classList.remove('shown');
        requestAnimationFrame(() => requestAnimationFrame(() => {
          timing.firstFrameMs = performance.now() - started;
        }));
        updateHidden();
        fetchDeferred();
      } else if (attached) {
        $('ended').classList.add('shown');
      }
    },
  });

  function fail(text) {
    $('loading').classList.remove('shown');
    $('failed-text').textContent = text;
    $('failed').classList.add('shown');
  }
  window.addEventListener('error', (e) => {
    if (!attached) fail(e.message || 'error');
  });

  // --- the game's view of the page ------------------------------------------------------------
  function answerOf(pointer) {
    const text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }
  window.fortlink = {
    timing: timing,
    isRunning: () => host !== 0,
    // One script command of the headless driver; its output (for `dump`, the JSON).
    command: (line) => {
      if (!host) return 'error: the game is not running';
      return answerOf(Module.ccall('fortlink_command', 'number', ['number', 'string'], [host, String(line)]));
    },
    // The page's CSS point where a content point is shown, for real touches in tests.
    pagePoint: (x, y) => {
      if (!host) return null;
      const p = JSON.parse(answerOf(Module._fortlink_page_point(host, x, y)));
      const r = canvas.getBoundingClientRect();
      return { x: r.left + p[0], y: r.top + p[1] };
    },
    // How long the last pass of the game's loop took, in milliseconds.
    frameMs: () => (host ? Module._fortlink_frame_ms(host) : 0),
    deviceProfile: deviceProfile,
  };

  // --- sound: browsers start audio only from a touch or a key ---------------------------------
  function unlockAudio() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  for (const type of ['touchend', 'pointerup', 'keydown']) window.addEventListener(type, unlockAudio, true);

  // --- out of sight and upright: the game is suspended ----------------------------------------
  // A phone held upright gets the rotate card; the game waits behind it, as when the page is hidden.
  function upright() {
    const touch = (navigator.maxTouchPoints || 0) > 0;
    return touch && window.innerHeight > window.innerWidth;
  }
  function updateHidden() {
    const rotate = upright();
    $('rotate').classList.toggle('shown', rotate && attached);
    const nowHidden = document.visibilityState === 'hidden' || rotate;
    if (!host || nowHidden === hidden) return;
    hidden = nowHidden;
    Module._fortlink_page_hidden(host, hidden ? 1 : 0);
  }
  document.addEventListener('visibilitychange', updateHidden);
  window.addEventListener('resize', updateHidden);
  window.addEventListener('orientationchange', updateHidden);
  window.addEventListener('pagehide', () => {
    if (host && !hidden) {
      hidden = true;
      Module._fortlink_page_hidden(host, 1);
    }
  });

  // --- the back gesture is the device's back key -----------------------------------------------
  // One history entry of our own stands in front of the page: going back to it is the back key.
  history.replaceState({ fortlink: 'base' }, '');
  history.pushState({ fortlink: 'game' }, '');
  window.addEventListener('popstate', () => {
    if (!host) return;
    Module._fortlink_back(host);
    history.pushState({ fortlink: 'game' }, '');
  });

  // --- the pictures that are not part of the first load ----------------------------------------
  // Listed by the site build in deferred.json; written into the resource folder as they arrive.
  const deferred = (Module.flDeferred = { pending: 1, total: 0, done: 0, failed: [] });
  async function fetchOne(entry) {
    for (let attempt = 0; ; ++attempt) {
      try {
        const r = await fetch('resources/' + entry.path);
        if (!r.ok) throw new Error('HTTP ' + r.status);
        const bytes = new Uint8Array(await r.arrayBuffer());
        const file = '/resources/' + entry.path;
        Module.FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
        Module.FS.writeFile(file, bytes);
        return;
      } catch (e) {
        if (attempt >= 4) {
          // The game goes on without this picture rather than wait for ever.
          console.warn('fortlink: cannot fetch ' + entry.path, e);
          deferred.failed.push(entry.path);
          return;
        }
        await new Promise((done) => setTimeout(done, 500 * 2 ** attempt));
      }
    }
  }
  let fetching = false;
  async function fetchDeferred() {
    if (fetching) return;
    fetching = true;
    const bar = $('boards');
    let list = [];
    try {
      list = await (await fetch('deferred.json')).json();
    } catch (e) {
      console.warn('fortlink: no list of the later pictures', e);
    }
    deferred.total = list.length;
    deferred.pending = list.length;
    const queue = list.slice();
    const worker = async () => {
      for (let entry; (entry = queue.shift());) {
        await fetchOne(entry);
        deferred.done += 1;
        deferred.pending -= 1;
        bar.style.width = (100 * deferred.done / Math.max(1, deferred.total)) + '%';
      }
    };
    await Promise.all([worker(), worker(), worker(), worker()]);
    deferred.finishedMs = performance.now() - started;
    bar.style.display = 'none';
  }

  // --- offline: the service worker keeps what was loaded ---------------------------------------
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('fortlink: no offline copy', e));
    });
  }
})();
