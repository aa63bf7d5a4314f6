// The page's web requests: the browser's fetch in place of libcurl, behind the same class. The
// answers wait in the page's script until poll() collects them, so callbacks still run on the
// game's own turn of the loop, as on the desktop.
#include "engine/HttpRequest.h"

#include <cctype>
#include <cstdlib>

#include "engine/HttpAddress.h"

// In fetch.js.
extern "C" {
char* fl_url_parts(const char* url);
void fl_fetch_start(int id, const char* method, const char* url, const char* body, const char* type,
                    int maxBytes, int timeoutMs);
char* fl_fetch_take(int id);
}

namespace engine {

namespace {

constexpr int maxBody = 1 << 20;  // as on the desktop: larger is not a lookup answer
constexpr int totalTimeoutMs = 20000;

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
