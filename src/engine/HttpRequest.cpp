/*
 * Runs web requests over one libcurl multi handle without threads. send() checks the address, sets
 * up an easy handle and files its Transfer under that handle; poll() drives the sockets and passes
 * each completed handle to finish(), which takes the Transfer out of the map, builds the Response
 * and calls back. Libcurl holds raw pointers into a Transfer, so a Transfer has to outlive its
 * easy handle.
 */
#include "engine/HttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "engine/HttpAddress.h"

namespace engine {

namespace {

// An answer larger than this is not a lookup answer; stop reading rather than fill memory.
constexpr size_t maxBody = 1 << 20;
constexpr long connectTimeoutMs = 10000;
constexpr long totalTimeoutMs = 20000;

// Libcurl calls this for each piece of an answer and takes a result other than the piece's size as
// failure. With 1,048,000 bytes held, a piece of 576 just fits the limit of 1,048,576 and one of
// 577 ends the transfer.
size_t collectBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    size_t n = size * count;
    if (body->size() + n > maxBody) return 0;  // makes curl fail the transfer with a write error
    body->append(data, n);
    return n;
}

}  // namespace

// Leaves out untouched unless both parts could be read. Text without a scheme, such as
// example.com/a, fails in curl_url_set under these flags and so is not an address. An IPv6 host
// keeps its brackets, which is why isLoopbackHost knows [::1].
bool parseHttpAddress(const std::string& url, HttpAddress& out) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    ok = ok && curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    if (ok) {
        out.scheme = scheme;
        out.host = host;
        std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        std::transform(out.host.begin(), out.host.end(), out.host.begin(),
                       [](unsigned char c) { return std::tolower(c); });
    }
    // Runs on failure too: curl_free accepts a null pointer, so a part that was not fetched needs
    // no check.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

struct HttpRequest::Transfer {
    std::string url;
    std::string method;
    std::string requestBody;
    std::string body;
    curl_slist* headers = nullptr;
    Callback callback;
    ~Transfer() { curl_slist_free_all(headers); }
};

HttpRequest::HttpRequest() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
}

HttpRequest::~HttpRequest() {
    // Answers still on their way are dropped with the process: nobody is left to read them.
    for (auto& [easy, t] : transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy));
        curl_easy_cleanup(static_cast<CURL*>(easy));
    }
    // Freed after the easy handles are gone, since those still pointed at the bodies and header
    // lists.
    transfers.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi));
    curl_global_cleanup();
}

bool HttpRequest::send(const std::string& method, const std::string& url, const std::string& body,
                       const std::string& contentType, Callback callback) {
    if (!multi || !isAllowedAddress(url)) return false;
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->method = method;
    t->requestBody = body;
    t->callback = std::move(callback);
    if (!contentType.empty())
        t->headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());

    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectBody);
    // The Transfer lives on the heap, so this address still holds once the unique_ptr has moved
    // into the map.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t->body);
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Libcurl keeps this pointer and copies nothing, hence the Transfer's own copy of the
        // body. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->requestBody.size()));
    } else if (method != "GET") {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t->method.c_str());
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return false;
    }
    transfers.emplace(easy, std::move(t));
    return true;
}

void HttpRequest::poll(int waitMs) {
    if (transfers.empty()) return;
    auto* m = static_cast<CURLM*>(multi);
    int running = 0;
    curl_multi_perform(m, &running);
    // The first perform may already have finished everything, and then there is nothing to wait
    // for. After a wait, the second perform picks up what the sockets brought.
    if (waitMs > 0 && running > 0) {
        curl_multi_poll(m, nullptr, 0, waitMs, nullptr);
        curl_multi_perform(m, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        // finish() removes the handle, which invalidates msg, so both values are handed over
        // before that.
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
    }
}

void HttpRequest::finish(void* easyHandle, int code) {
    auto* easy = static_cast<CURL*>(easyHandle);
    auto it = transfers.find(easyHandle);
    if (it == transfers.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers.erase(it);
    Response r;
    // Read before the result is looked at, so a transfer that broke off after its headers reports
    // both isError and the status, with an empty body.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (code != CURLE_OK) {
        r.isError = true;
        r.error = curl_easy_strerror(static_cast<CURLcode>(code));
    } else {
        r.body = std::move(t->body);
    }
    curl_multi_remove_handle(static_cast<CURLM*>(multi), easy);
    curl_easy_cleanup(easy);
    // Called last, with the transfer already gone, so the callback may send a new request.
    if (t->callback) t->callback(r);
}

}  // namespace engine
