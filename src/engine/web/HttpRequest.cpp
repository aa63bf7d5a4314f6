// The page's web requests: the browser's fetch in place of libcurl, behind the same class. The
// answers wait in the page's script until poll() collects them, so callbacks still run on the
// game's own turn of the loop, as on the desktop.
#include "engine/HttpRequest.h"

#include <emscripten.h>

#include <cctype>
#include <cstdlib>

#include "engine/HttpAddress.h"

namespace engine {

namespace {

constexpr int maxBody = 1 << 20;  // as on the desktop: larger is not a lookup answer
constexpr int totalTimeoutMs = 20000;

// Scheme and host of an address by the browser's own URL parser; empty scheme when it is none.
EM_JS(char*, fl_url_parts, (const char* url), {
    try {
        const u = new URL(UTF8ToString(url));
        const text = u.protocol.slice(0, -1).toLowerCase() + ' ' + u.hostname.toLowerCase();
        return stringToNewUTF8(text);
    } catch (e) {
        return stringToNewUTF8(' ');
    }
});

// Starts a request; its answer is kept under `id` until fl_fetch_take.
EM_JS(void, fl_fetch_start,
      (int id, const char* method, const char* url, const char* body, const char* type, int maxBytes,
       int timeoutMs),
      {
          const answers = (Module.flFetch = Module.flFetch || {});
          const request = {method : UTF8ToString(method), redirect : 'error', cache : 'no-store'};
          const text = UTF8ToString(body);
          const contentType = UTF8ToString(type);
          if (request.method != = 'GET' && request.method != = 'HEAD') request.body = text;
          if (contentType) request.headers = {'Content-Type' : contentType};
          const abort = new AbortController();
          request.signal = abort.signal;
          const timer = setTimeout(() = > abort.abort(), timeoutMs);
          fetch(UTF8ToString(url), request)
              .then(async(r) = >
                               {
                                   const answer = await r.text();
                                   if (answer.length > maxBytes) throw new Error('answer too large');
                                   answers[id] = {status : r.status, body : answer, error : ""};
                               })
              .catch((e) = >
                           {
                               answers[id] = {
                                   status : 0,
                                   body : "",
                                   error : String(e && e.message || e) || "failed"
                               };
                           })
              .finally(() = > clearTimeout(timer));
      });

// "status\nerror\nbody" of a finished request (and forgets it), or null while it runs.
EM_JS(char*, fl_fetch_take, (int id), {
    const answers = Module.flFetch || {};
    const a = answers[id];
    if (!a) return 0;
    delete answers[id];
    const nl = String.fromCharCode(10);  // no backslashes: this text passes through the preprocessor
    return stringToNewUTF8(a.status + nl + a.error.split(nl).join(' ') + nl + a.body);
});

}  // namespace

// The browser's own URL parser reads the address.
bool parseHttpAddress(const std::string& url, HttpAddress& out) {
    char* parts = fl_url_parts(url.c_str());
    std::string text = parts;
    std::free(parts);
    size_t space = text.find(' ');
    out = {text.substr(0, space), text.substr(space + 1)};
    return !out.scheme.empty();
}

struct HttpRequest::Transfer {
    int id = 0;
    Callback callback;
};

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;

bool HttpRequest::send(const std::string& method, const std::string& url, const std::string& body,
                       const std::string& contentType, Callback callback) {
    if (!isAllowedAddress(url)) return false;
    // The transfers are keyed by curl's handle on the desktop; here a running number stands in.
    auto t = std::make_unique<Transfer>();
    t->id = nextId++;
    t->callback = std::move(callback);
    fl_fetch_start(t->id, method.c_str(), url.c_str(), body.c_str(), contentType.c_str(), maxBody,
                   totalTimeoutMs);
    void* key = reinterpret_cast<void*>(static_cast<intptr_t>(t->id));
    transfers.emplace(key, std::move(t));
    return true;
}

void HttpRequest::poll(int) {
    // The browser moves requests on by itself; waiting here would stop the page.
    for (auto it = transfers.begin(); it != transfers.end();) {
        char* raw = fl_fetch_take(it->second->id);
        if (!raw) {
            ++it;
            continue;
        }
        std::string text = raw;
        std::free(raw);
        std::unique_ptr<Transfer> t = std::move(it->second);
        it = transfers.erase(it);
        size_t a = text.find('\n'), b = text.find('\n', a + 1);
        Response r;
        r.status = std::atol(text.substr(0, a).c_str());
        r.error = text.substr(a + 1, b - a - 1);
        r.isError = !r.error.empty();
        if (!r.isError) r.body = text.substr(b + 1);
        // Called last, with the transfer already gone, so the callback may send a new request.
        if (t->callback) t->callback(r);
        it = transfers.begin();  // the callback may have changed the map
    }
}

void HttpRequest::finish(void*, int) {}

}  // namespace engine
