/*
 * Runs the game's WebSocket on the browser's, through Emscripten. open() creates the socket and
 * registers the four handlers, which record state in Impl and queue events; poll() then delivers
 * those to the game's callbacks. Text sent before the connection is up waits in Impl and goes out
 * when it opens. An object connects once: started is never cleared, and finished ends sending for
 * good.
 */
#include "engine/WebSocket.h"

#include <emscripten.h>
#include <emscripten/websocket.h>

#include <cstdlib>
#include <deque>

#include "engine/WebSocketQueue.h"

namespace engine {

namespace {

// Takes over a buffer the script got from _malloc: copies the text, then frees it. A null pointer
// gives an empty string.
std::string takeText(int pointer) {
    char* text = reinterpret_cast<char*>(pointer);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

}  // namespace

std::string WebSocket::pageServer() {
    // Replacing just "http" keeps the security of the page: "http:" becomes "ws:" and "https:"
    // becomes "wss:".
    return takeText(EM_ASM_INT({
        var l = window.location;
        var s = l.protocol.replace("http", "ws") + "//" + l.host + "/ws";
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }));
}

std::string WebSocket::pageJoinCode() {
    const std::string hash = takeText(EM_ASM_INT({
        var s = window.location.hash || "";
        var n = lengthBytesUTF8(s) + 1;
        var p = _malloc(n);
        stringToUTF8(s, p, n);
        return p;
    }));
    // "#join=123456", alone or among other "&" parts.
    const std::size_t at = hash.find("join=");
    // The key must start right after the "#" or an "&", so "#rejoin=123456" is refused.
    if (at == std::string::npos || (at != 1 && hash[at - 1] != '&')) return {};
    const std::string code = hash.substr(at + 5, 6);
    if (code.size() != 6 || code.find_first_not_of("0123456789") != std::string::npos) return {};
    // Six digits must end the part. In "#join=1234567" at is 1, so hash[12] is the "7" and the
    // code is refused instead of being cut to six.
    if (hash.size() > at + 11 && hash[at + 11] != '&') return {};
    return code;
}

// The page's WebSocket is the browser's: any ws: or wss: address the page may reach.
bool WebSocket::parseAddress(const std::string& url, Address& out) {
    for (const char* scheme : {"ws://", "wss://"}) {
        const std::string s = scheme;
        if (url.compare(0, s.size(), s) != 0) continue;
        const std::string rest = url.substr(s.size());
        const std::size_t slash = rest.find('/');
        out.host = rest.substr(0, slash);
        out.port = "";
        out.path = slash == std::string::npos ? "/" : rest.substr(slash);
        return !out.host.empty();
    }
    return false;
}

// The browser calls back on the page's one thread between frames; the events wait in a queue
// for poll(), so the game sees them at the same point of its frame as natively.
struct WebSocket::Impl {
    EMSCRIPTEN_WEBSOCKET_T socket = 0;
    WebSocketQueue events;
    std::deque<std::string> pending;  // sent before the socket opened
    bool open = false, started = false, finished = false;

    // Only the first call counts. Browsers follow an error event with a close event, so the
    // error's reason is kept and the game hears of one ending.
    void finish(const std::string& reason) {
        if (finished) return;
        finished = true;
        open = false;
        events.closed(reason);
    }
};

namespace {

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* impl = static_cast<WebSocket::Impl*>(user);
    impl->open = true;
    impl->events.opened();
    // Flushed in the order send() queued them, before any later send() can go straight to the
    // socket.
    for (const std::string& text : impl->pending)
        emscripten_websocket_send_utf8_text(impl->socket, text.c_str());
    impl->pending.clear();
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    auto* impl = static_cast<WebSocket::Impl*>(user);
    // For text, numBytes counts the terminating zero, which is dropped here; binary messages are
    // ignored.
    if (e->isText && e->numBytes > 0)
        impl->events.message(std::string(reinterpret_cast<const char*>(e->data), e->numBytes - 1));
    return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    static_cast<WebSocket::Impl*>(user)->finish("No connection to the match server.");
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
    // The reason may be empty, as when the connection just drops, so a general sentence replaces
    // it.
    static_cast<WebSocket::Impl*>(user)->finish(e->reason[0] ? e->reason : "The connection was closed.");
    return EM_TRUE;
}

}  // namespace

WebSocket::WebSocket() : impl(std::make_unique<Impl>()) {}

WebSocket::~WebSocket() {
    // The handlers hold a raw pointer to Impl, so the socket is closed and deleted while Impl
    // still exists.
    if (impl->socket > 0) {
        emscripten_websocket_close(impl->socket, 1000, "");
        emscripten_websocket_delete(impl->socket);
    }
}

bool WebSocket::open(const std::string& url, Callbacks callbacks) {
    Address address;
    // A refusal here or a failed creation below leaves started false, so open() may be tried
    // again.
    if (impl->started || !parseAddress(url, address) || !emscripten_websocket_is_supported()) return false;
    EmscriptenWebSocketCreateAttributes attrs;
    emscripten_websocket_init_create_attributes(&attrs);
    attrs.url = url.c_str();
    attrs.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T s = emscripten_websocket_new(&attrs);
    if (s <= 0) return false;
    impl->socket = s;
    impl->events.listen(std::move(callbacks));
    impl->started = true;
    // The browser runs no handler until this code returns to it, so no event is missed between
    // creating the socket and registering these.
    emscripten_websocket_set_onopen_callback(s, impl.get(), onOpen);
    emscripten_websocket_set_onmessage_callback(s, impl.get(), onMessage);
    emscripten_websocket_set_onerror_callback(s, impl.get(), onError);
    emscripten_websocket_set_onclose_callback(s, impl.get(), onClose);
    return true;
}

void WebSocket::send(const std::string& text) {
    // Text sent before open() or after the end is silently dropped.
    if (!impl->started || impl->finished) return;
    if (impl->open)
        emscripten_websocket_send_utf8_text(impl->socket, text.c_str());
    else
        impl->pending.push_back(text);
}

void WebSocket::close() {
    // Only asks for the close; finished is set when onClose arrives, so isOpen() can stay true
    // until then.
    if (impl->started && !impl->finished) emscripten_websocket_close(impl->socket, 1000, "");
}

void WebSocket::poll(int) { impl->events.deliver(); }

bool WebSocket::isOpen() const { return impl->open && !impl->finished; }

bool WebSocket::connecting() const { return impl->started && !impl->open && !impl->finished; }

}  // namespace engine
