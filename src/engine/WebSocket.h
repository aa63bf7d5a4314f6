#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// A WebSocket client kept on the event thread, like the web requests: open() only starts the
// connection, and poll() (called by the main loop once a frame, or by a headless loop) moves it
// on without blocking and hands what happened to the callbacks. Natively it runs on Boost.Asio
// and Beast in an io_context of its own that is only ever polled; in the page it is the
// browser's WebSocket (emscripten's <emscripten/websocket.h>), whose events are queued and
// handed out by poll() the same way.
//
// Does: ws:// addresses (host, port, path); text frames; one close callback however the
// connection ends (refused, lost, closed by either side), with a reason in words.
// Does not: wss:// natively (a page served over HTTPS uses wss: through the browser), proxies,
// binary frames.
class WebSocket {
public:
    struct Callbacks {
        std::function<void()> opened;
        std::function<void(const std::string& text)> message;
        std::function<void(const std::string& reason)> closed;
    };

    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting; false (and no callback ever) when the address cannot be used.
    bool open(const std::string& url, Callbacks callbacks);
    // Queues a text frame; dropped when the socket is not open.
    void send(const std::string& text);
    // Closes; the closed callback follows from a later poll().
    void close();
    // Moves the connection on; waitMs > 0 lets a headless loop or a test wait for activity.
    void poll(int waitMs = 0);
    bool isOpen() const;
    bool connecting() const;

    // "ws://host:port/path" split up; false for anything else.
    struct Address {
        std::string host;
        std::string port;
        std::string path;
    };
    static bool parseAddress(const std::string& url, Address& out);

    // In the page: the match server the page was loaded from ("ws://host/ws", wss: under
    // https), and the code of "#join=CODE" in the page's address. Natively both are empty.
    static std::string pageServer();
    static std::string pageJoinCode();

    struct Impl;

private:
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
