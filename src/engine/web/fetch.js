// The page's web requests (HttpRequest.cpp): the browser's fetch, with the answers kept until
// the game's own turn of the loop collects them.
mergeInto(LibraryManager.library, {
  // Scheme and host of an address by the browser's own URL parser; empty scheme when it is none.
  fl_url_parts__deps: ['$stringToNewUTF8'],
  fl_url_parts: function (url) {
    try {
      const u = new URL(UTF8ToString(url));
      return stringToNewUTF8(u.protocol.slice(0, -1).toLowerCase() + ' ' + u.hostname.toLowerCase());
    } catch (e) {
      return stringToNewUTF8(' ');
    }
  },

  // Starts a request; its answer is kept under `id` until fl_fetch_take.
  fl_fetch_start: function (id, method, url, body, type, maxBytes, timeoutMs) {
    const answers = (Module.flFetch = Module.flFetch || {});
    const request = { method: UTF8ToString(method), redirect: 'error', cache: 'no-store' };
    const text = UTF8ToString(body);
    const contentType = UTF8ToString(type);
    if (request.method !== 'GET' && request.method !== 'HEAD') request.body = text;
    if (contentType) request.headers = { 'Content-Type': contentType };
    const abort = new AbortController();
    request.signal = abort.signal;
    const timer = setTimeout(() => abort.abort(), timeoutMs);
    fetch(UTF8ToString(url), request)
      .then(async (r) => {
        const answer = await r.text();
        if (answer.length > maxBytes) throw new Error('answer too large');
        answers[id] = { status: r.status, body: answer, error: '' };
      })
      .catch((e) => {
        answers[id] = { status: 0, body: '', error: String((e && e.message) || e) || 'failed' };
      })
      .finally(() => clearTimeout(timer));
  },

  // "status\nerror\nbody" of a finished request (and forgets it), or null while it runs.
  fl_fetch_take__deps: ['$stringToNewUTF8'],
  fl_fetch_take: function (id) {
    const answers = Module.flFetch || {};
    const a = answers[id];
    if (!a) return 0;
    delete answers[id];
    return stringToNewUTF8(a.status + '\n' + a.error.split('\n').join(' ') + '\n' + a.body);
  },
});
