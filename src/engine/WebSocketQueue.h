#pragma once
#include <deque>
#include <memory>
#include <string>

#include "engine/WebSocket.h"

namespace engine {

// What a WebSocket's connection reported, kept until the game's poll hands it to the callbacks.
// The native connection (Asio handlers) and the page's (the browser's callbacks) only queue; the
// game then sees every opening, message and close at the same point of its frame on both, in
// the order they happened.
//
// A callback may send on, close or even destroy the socket that owns this queue: once the queue
// is gone, nothing more is handed out and nothing of it is touched.
class WebSocketQueue {
public:
    WebSocketQueue() = default;
    ~WebSocketQueue() { *alive = false; }
    WebSocketQueue(const WebSocketQueue&) = delete;
    WebSocketQueue& operator=(const WebSocketQueue&) = delete;

    void listen(WebSocket::Callbacks given) { callbacks = std::move(given); }

    void opened() { events.push_back({Kind::Opened, {}}); }
    void message(std::string text) { events.push_back({Kind::Message, std::move(text)}); }
    void closed(std::string reason) { events.push_back({Kind::Closed, std::move(reason)}); }
    bool empty() const { return events.empty(); }

    // Hands out everything queued, including what a callback queues meanwhile.
    void deliver();

private:
    enum class Kind { Opened, Message, Closed };
    struct Event {
        Kind kind;
        std::string text;
    };

    WebSocket::Callbacks callbacks;
    std::deque<Event> events;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace engine
