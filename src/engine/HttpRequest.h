#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

// Web requests through libcurl's multi interface (the browser's fetch in the page, see
// engine/web/HttpRequest.cpp), kept on the event thread: send() only queues a
// transfer, and poll() (called by the main loop once a frame) moves every transfer forward
// without blocking and hands each finished answer to its callback. No worker threads.
//
// Only https addresses are accepted, plus plain http to this machine (127.0.0.0/8, localhost,
// [::1]) for local test servers; redirects are not followed, so an answer cannot send us to a
// plain-text address either.
class HttpRequest {
public:
    struct Response {
        bool isError = false;  // no answer: refused address, network failure, time-out, too large
        long status = 0;       // the HTTP status when an answer arrived
        std::string body;
        std::string error;  // why, when isError
    };
    using Callback = std::function<void(const Response&)>;

    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Queues a request; false (and the callback is never called) when the address is refused.
    bool send(const std::string& method, const std::string& url, const std::string& body,
              const std::string& contentType, Callback callback);
    // Moves transfers on; waitMs > 0 lets a test or a headless loop wait for network activity.
    void poll(int waitMs = 0);
    bool busy() const { return !transfers.empty(); }

    static bool isAllowedAddress(const std::string& url);
    static bool isHttpsAddress(const std::string& url);
    static std::string formEncode(const std::string& text);

private:
    struct Transfer;
    void finish(void* easy, int code);

    [[maybe_unused]] void* multi = nullptr;  // libcurl's; the page has none
    int nextId = 1;                          // the page's requests are numbered instead
    std::map<void*, std::unique_ptr<Transfer>> transfers;
};

}  // namespace engine
