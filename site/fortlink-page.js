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
  const problems = [];  // page errors and resources the game could not open, for tests
  let host = 0;       // the program's page host while the game runs
  let attached = false;
  let hidden = false;

  // The address may carry more launch options, as a command line would: ?args=--match%207%20...
  const extra = (new URLSearchParams(location.search).get('args') || '').split(' ').filter((a) => a);
  const firstLoad = fetch('first-load.json').then((r) => r.json()).catch(() => ({ bytes: {}, fallbackFontLink: '' }));
  // The program and the menu's pack are asked for at once, not once their scripts have arrived:
  // on a slow link those round trips would leave the line idle. The pack's script
  // (fortlink-menu.js) takes the pack from here: the site build points it at flFetchPackage.
  const program = fetch('fortlink.wasm', { credentials: 'same-origin' });
  const pack = fetch('fortlink-menu.data', { credentials: 'same-origin' }).then((r) => {
    if (!r.ok) throw new Error('fortlink-menu.data: HTTP ' + r.status);
    return new Response(counted(r.body, 'pack')).arrayBuffer();
  });
  const Module = (window.Module = {
    canvas: canvas,
    arguments: ['--resources', '/resources', '--documents', '/documents', '--fit', 'one-scale',
      '--device', deviceProfile(navigator.userAgent, navigator.maxTouchPoints || 0)].concat(extra),
    print: (text) => console.log(text),
    printErr: (text) => {
      console.warn(text);
      // The game says so when a resource it asked for is not there.
      if (/cannot (load|open|decode)|not here yet/.test(text)) problems.push(text);
    },
    onAbort: (what) => fail(String(what)),
    flFetchPackage: (name, size, done) => {
      pack.then(done, (e) => fail('cannot load the menu: ' + (e && e.message || e)));
    },
    // Pictures are decoded by our own hook (webpToPng below), sounds by the game: emscripten's
    // own image and audio decoders would only duplicate the work.
    noImageDecoding: true,
    noAudioDecoding: true,
    preloadPlugins: [{
      canHandle: (name) => /\.png$/.test(name),
      handle: (bytes, name, done, failed) => {
        if (!isWebp(bytes)) return done(bytes);
        webpToPng(bytes).then(done, (e) => {
          console.error('fortlink: cannot decode ' + name, e);
          failed();
        });
      },
    }],
    // The program, streamed and compiled as it arrives, with its bytes counted for the card.
    instantiateWasm: (imports, done) => {
      program
        .then((r) => {
          if (!r.ok) throw new Error('fortlink.wasm: HTTP ' + r.status);
          return WebAssembly.instantiateStreaming(new Response(counted(r.body, 'wasm'),
            { headers: { 'Content-Type': 'application/wasm' } }), imports);
        })
        .then((result) => done(result.instance, result.module))
        .catch((e) => fail('cannot load the program: ' + (e && e.message || e)));
      return {};
    },
    // The desktop's fallback font is one of the game's own: linked where the engine looks for it.
    preRun: [() => {
      Module.addRunDependency('fallback-font');
      firstLoad.then((info) => {
        const link = info.fallbackFontLink;
        if (link) {
          const path = '/usr/share/fonts/opentype/cabin/Cabin-Bold.otf';
          Module.FS_createPath('/', path.substring(1, path.lastIndexOf('/')), true, true);
          Module.FS.symlink(link, path);
        }
        Module.removeRunDependency('fallback-font');
      });
      // Launch options may skip the menu: then the game starts once everything is here.
      if (extra.length) {
        Module.addRunDependency('later-files');
        fetchDeferred().then(() => Module.removeRunDependency('later-files'));
      }
    }],
    // The program hands its host over once the menu is up (or null when the game has ended).
    onFortlinkHost: (h) => {
      host = h;
      if (h) {
        attached = true;
        document.body.classList.add('running');
        $('loading').classList.remove('shown');
        clearInterval(progressTimer);
        timing.menuMs = performance.now() - started;
        requestAnimationFrame(() => requestAnimationFrame(() => {
          timing.firstFrameMs = performance.now() - started;
        }));
        updateHidden();
        whenKeptOffline().then(fetchDeferred);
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
    problems.push(e.message || 'error');
    if (!attached) fail(e.message || 'error');
  });

  // --- the first load: real progress on the loading card ------------------------------------------
  // The bytes the menu waits for, the program's and the menu's pack's as they stream in, of the
  // sizes the site build wrote down.
  const received = { wasm: 0, pack: 0 };
  function counted(body, key) {
    const reader = body.getReader();
    return new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) return controller.close();
        received[key] += value.byteLength;
        controller.enqueue(value);
      },
      cancel: (why) => reader.cancel(why),
    });
  }
  let sizes = null;
  firstLoad.then((info) => { sizes = info.bytes; });
  function showProgress() {
    if (!sizes) return;
    const wasmTotal = sizes['fortlink.wasm'] || 1;
    const dataTotal = sizes['fortlink-menu.data'] || 1;
    const have = Math.min(received.wasm, wasmTotal) + Math.min(received.pack, dataTotal);
    const total = wasmTotal + dataTotal;
    $('loading-bar').style.width = (100 * have / total).toFixed(1) + '%';
    $('loading-text').textContent = 'Loading Fortlink… ' + (have / 1e6).toFixed(1) + ' of ' + (total / 1e6).toFixed(1) + ' MB';
  }
  const progressTimer = setInterval(showProgress, 100);

  // --- pictures: WebP decoded by the browser, handed to the game as PNG ------------------------
  const isWebp = (b) => b.length > 12 && b[0] === 0x52 && b[1] === 0x49 && b[2] === 0x46 && b[3] === 0x46 &&
    b[8] === 0x57 && b[9] === 0x45 && b[10] === 0x42 && b[11] === 0x50;
  async function webpToPng(bytes) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/webp' }),
      { premultiplyAlpha: 'none', colorSpaceConversion: 'none' });
    const c = document.createElement('canvas');
    c.width = bitmap.width;
    c.height = bitmap.height;
    const g = c.getContext('2d', { willReadFrequently: true });
    g.drawImage(bitmap, 0, 0);
    bitmap.close();
    return storedPng(c.width, c.height, g.getImageData(0, 0, c.width, c.height).data);
  }
  // An uncompressed PNG of RGBA pixels: nothing to inflate for the game's decoder, and written in
  // one pass here.
  const crcTable = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  function crc32(b, from, to) {
    let c = -1;
    for (let i = from; i < to; i++) c = crcTable[(c ^ b[i]) & 255] ^ (c >>> 8);
    return ~c >>> 0;
  }
  function storedPng(width, height, rgba) {
    const row = width * 4 + 1, raw = row * height;
    const blocks = Math.max(1, Math.ceil(raw / 65535));
    const idat = 2 + blocks * 5 + raw + 4;
    const out = new Uint8Array(8 + 25 + 12 + idat + 12);
    const view = new DataView(out.buffer);
    out.set([137, 80, 78, 71, 13, 10, 26, 10]);
    let at = 8;
    const chunk = (type, length, fill) => {
      view.setUint32(at, length);
      for (let i = 0; i < 4; i++) out[at + 4 + i] = type.charCodeAt(i);
      fill(at + 8);
      view.setUint32(at + 8 + length, crc32(out, at + 4, at + 8 + length));
      at += 12 + length;
    };
    chunk('IHDR', 13, (q) => {
      view.setUint32(q, width);
      view.setUint32(q + 4, height);
      out.set([8, 6, 0, 0, 0], q + 8);
    });
    chunk('IDAT', idat, (q) => {
      out[q++] = 0x78;
      out[q++] = 0x01;
      let a = 1, b = 0, left = raw, y = 0, x = row;  // x: place in the current row (row: its filter byte next)
      while (left > 0) {
        const n = Math.min(65535, left);
        left -= n;
        out[q++] = left === 0 ? 1 : 0;
        out[q++] = n & 255;
        out[q++] = n >>> 8;
        out[q++] = ~n & 255;
        out[q++] = (~n >>> 8) & 255;
        for (let i = 0; i < n; i++) {
          let v;
          if (x === row) {
            v = 0;
            x = 1;
          } else {
            v = rgba[y * (row - 1) + x - 1];
            if (++x === row) ++y;
          }
          out[q++] = v;
          a += v;
          b += a;
          if ((i & 4095) === 4095) {
            a %= 65521;
            b %= 65521;
          }
        }
        a %= 65521;
        b %= 65521;
      }
      view.setUint32(q, ((b << 16) | a) >>> 0);
    });
    chunk('IEND', 0, () => {});
    return out;
  }

  // --- the game's view of the page ------------------------------------------------------------
  function answerOf(pointer) {
    const text = Module.UTF8ToString(pointer);
    Module._free(pointer);
    return text;
  }
  window.fortlink = {
    timing: timing,
    problems: problems,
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
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) timing.restored = (timing.restored || 0) + 1;
  });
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

  // --- the files that are not part of the first load --------------------------------------------
  // Listed by the site build in deferred.json, each with its group: "screen" (pictures a screen
  // may open: a scene change waits for them), "music" (it starts when it arrives) and "board" (a
  // board's own pictures). Files the game asks for go first (a scene change waits for those it
  // says so of), then the screens' pictures, six at a time (what a browser opens to one server);
  // the music and the boards come one at a time (from the network), and only while nothing else is
  // on its way. Each arrives in the resource folder.
  const deferred = (Module.flDeferred = {
    listed: false, pending: 1, total: 0, done: 0, failed: [], holding: 0,
    // What was asked of the network, in order: [name, why ("asked", "screen", "idle"), ms].
    order: [],
    arrival: (name) => arrival(name),
    want: (names, sceneWaits) => want(names, sceneWaits),
  });
  const files = new Map();  // by name in the resource folder (pictures by their PNG name)
  const queues = { asked: [], screen: [], idle: [] };
  const early = [];         // asked for before the list arrived
  let running = 0, idling = 0, allHere = null;
  const nameOf = (path) => path.replace(/\.webp$/, '.png');

  function arrival(name) {
    if (!deferred.listed) return 1;
    const f = files.get(name);
    if (!f || f.here) return 0;
    return f.group === 'board' ? 2 : 1;
  }
  function want(names, sceneWaits) {
    if (!deferred.listed) {
      early.push([names, sceneWaits]);
      return;
    }
    for (const name of names) {
      const f = files.get(name);
      if (!f || f.here) continue;
      if (sceneWaits && !f.holds) {
        f.holds = true;
        deferred.holding += 1;
      }
      if (!f.started) queues.asked.push(f);
    }
    pump();
  }
  function take(queue) {
    for (let f; (f = queue.shift());) if (!f.started) return f;
    return null;
  }
  // A page its service worker serves takes the later files from the offline copy, with no link
  // to share: the music and the boards come six at a time too (and are done sooner, so the page
  // is not left with requests in flight, which would keep it out of the back/forward cache).
  const idleAtOnce = 'serviceWorker' in navigator && navigator.serviceWorker.controller ? 6 : 1;
  function pump() {
    for (let f; running < 6 && (f = take(queues.asked));) start(f, 'asked');
    for (let f; running < 6 && (f = take(queues.screen));) start(f, 'screen');
    for (let f; running === 0 && idling < idleAtOnce && (f = take(queues.idle));) start(f, 'idle');
  }
  function start(f, why) {
    const idle = why === 'idle';
    f.started = true;
    if (idle) idling += 1;
    else running += 1;
    deferred.order.push([f.name, why, Math.round(performance.now() - started)]);
    fetchOne(f.entry).then(() => {
      f.here = true;
      if (f.holds) deferred.holding -= 1;
      if (idle) idling -= 1;
      else running -= 1;
      deferred.done += 1;
      deferred.pending -= 1;
      $('boards').style.width = (100 * deferred.done / Math.max(1, deferred.total)) + '%';
      if (deferred.pending === 0) allHere();
      pump();
    });
  }
  async function fetchOne(entry) {
    for (let attempt = 0; ; ++attempt) {
      try {
        const r = await fetch('resources/' + entry.path);
        if (!r.ok) throw new Error('HTTP ' + r.status);
        let bytes = new Uint8Array(await r.arrayBuffer());
        let file = '/resources/' + entry.path;
        if (/\.webp$/.test(file)) {
          bytes = await webpToPng(bytes);
          file = nameOf(file);
        }
        Module.FS.mkdirTree(file.substring(0, file.lastIndexOf('/')));
        Module.FS.writeFile(file, bytes);
        return;
      } catch (e) {
        if (attempt >= 4) {
          // The game goes on without this file rather than wait for ever.
          console.warn('fortlink: cannot fetch ' + entry.path, e);
          deferred.failed.push(entry.path);
          return;
        }
        await new Promise((done) => setTimeout(done, 500 * 2 ** attempt));
      }
    }
  }
  let fetching = null;
  function fetchDeferred() {
    if (fetching) return fetching;
    fetching = (async () => {
      let list = [];
      try {
        list = await (await fetch('deferred.json')).json();
      } catch (e) {
        console.warn('fortlink: no list of the later files', e);
      }
      const finished = new Promise((done) => { allHere = done; });
      for (const entry of list) {
        const f = { entry: entry, name: nameOf(entry.path), group: entry.group || 'screen', holds: false };
        if (f.group === 'screen') {
          f.holds = true;
          deferred.holding += 1;
        }
        files.set(f.name, f);
        (f.group === 'screen' ? queues.screen : queues.idle).push(f);
      }
      deferred.total = list.length;
      deferred.pending = list.length;
      deferred.listed = true;
      for (const [names, sceneWaits] of early.splice(0)) want(names, sceneWaits);
      if (list.length === 0) allHere();
      pump();
      await finished;
      deferred.finishedMs = performance.now() - started;
      $('boards').style.display = 'none';
      // The board painter is fetched by its worker when a new board is first drawn, so a device
      // that never drew one online could draw none offline: once the rest is here, its files pass
      // through the offline copy too (from that copy, without the network, when already kept).
      if ('serviceWorker' in navigator && navigator.serviceWorker.controller) {
        for (const path of ['painter-worker.js', 'fortlink-painter.js', 'fortlink-painter.wasm'])
          fetch(path).then((r) => r.arrayBuffer()).catch(() => {});
      }
    })();
    return fetching;
  }

  // --- offline: the service worker keeps what was loaded ---------------------------------------
  // Registered once the menu is up: it takes what the menu needed from the browser's HTTP cache
  // (no second download), and the later files, asked for once it is in charge, pass through it.
  function whenKeptOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return Promise.resolve();
    return navigator.serviceWorker.register('sw.js').then(() => new Promise((done) => {
      if (navigator.serviceWorker.controller) return done();
      navigator.serviceWorker.addEventListener('controllerchange', done, { once: true });
      setTimeout(done, 5000);  // a worker that never takes charge delays nothing for long
    })).catch((e) => console.warn('fortlink: no offline copy', e));
  }
})();
