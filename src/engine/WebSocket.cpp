/*
 * Runs one WebSocket client connection on Asio without blocking the caller. Once started, the
 * connection advances as a chain of asynchronous steps (resolve, connect, handshake, then a
 * repeating read), each launched by the handler before it. Those handlers run only inside poll(),
 * which afterwards delivers the queued events. Text to send waits in a deque that is drained one
 * frame at a time.
 */
#include "engine/WebSocket.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <optional>

#include "engine/WebSocketQueue.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

std::string WebSocket::pageServer() { return {}; }
std::string WebSocket::pageJoinCode() { return {}; }

bool WebSocket::parseAddress(const std::string& url, Address& out) {
    const std::string scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    const std::string rest = url.substr(scheme.size());
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (authority.empty()) return false;
    std::size_t colon = authority.rfind(':');
    if (authority[0] == '[') {  // [::1]:8080
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        out.host = authority.substr(1, close - 1);
        // The last colon of "[::1]" belongs to the address itself, so only one directly after the
        // bracket counts as the port separator.
        colon = authority.size() > close + 1 && authority[close + 1] == ':' ? close + 1 : std::string::npos;
    } else {
        out.host = authority.substr(0, colon);
    }
    out.port = colon == std::string::npos ? "80" : authority.substr(colon + 1);
    if (out.host.empty() || out.port.empty()) return false;
    for (char c : out.port)
        if (c < '0' || c > '9') return false;
    return true;
}

// The connection in its own io_context. Every handler only queues what happened; poll() hands
// the queue to the callbacks after the io_context is done, so a callback may close, send or even
// destroy the socket.
struct WebSocket::Impl {
    // Declared first so that it is destroyed last, after the resolver and stream that refer to it.
    asio::io_context io;
    tcp::resolver resolver{io};
    std::optional<websocket::stream<beast::tcp_stream>> ws;
    beast::flat_buffer buffer;
    std::deque<std::string> outgoing;
    WebSocketQueue events;
    Address address;
    bool open = false, started = false, finished = false, closing = false;

    // Several pending operations can fail for the same ending; the first reason wins and later
    // calls do nothing, which keeps it to one closed event.
    void fail(const std::string& reason) {
        if (finished) return;
        finished = true;
        open = false;
        events.closed(reason);
    }

    void start() {
        ws.emplace(io);
        resolver.async_resolve(
            address.host, address.port, [this](beast::error_code ec, tcp::resolver::results_type r) {
                if (ec) return fail("The address cannot be found: " + ec.message());
                // The five seconds start after the name lookup and cover connecting.
                beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(5));
                beast::get_lowest_layer(*ws).async_connect(
                    r, [this](beast::error_code ec2, const tcp::endpoint&) {
                        if (ec2) return fail("No connection: " + ec2.message());
                        // The TCP stream's own timer is switched off before the WebSocket layer's
                        // timeouts take over, as Beast requires.
                        beast::get_lowest_layer(*ws).expires_never();
                        ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
                        ws->async_handshake(
                            address.host + ":" + address.port, address.path, [this](beast::error_code ec3) {
                                if (ec3) return fail("The server refused the connection: " + ec3.message());
                                open = true;
                                events.opened();
                                read();
                                if (!outgoing.empty()) write();
                                // Reached when close() was called but the handshake still
                                // succeeded, for example because its result was already waiting.
                                if (closing) shut();
                            });
                    });
            });
    }

    // The server's closing arrives here as a read error, with its reason text if it gave one.
    void read() {
        ws->async_read(buffer, [this](beast::error_code ec, std::size_t) {
            if (ec) {
                const websocket::close_reason& why = ws->reason();
                return fail(why.reason.empty() ? std::string("The connection was closed.")
                                               : std::string(why.reason.data(), why.reason.size()));
            }
            events.message(beast::buffers_to_string(buffer.data()));
            // The next read appends to the buffer, so the delivered message has to be removed
            // first.
            buffer.consume(buffer.size());
            read();
        });
    }

    // The frame stays at the front until its write completes, because Asio only refers to its
    // bytes.
    void write() {
        ws->text(true);
        ws->async_write(asio::buffer(outgoing.front()), [this](beast::error_code ec, std::size_t) {
            if (ec) return fail("The connection was lost: " + ec.message());
            outgoing.pop_front();
            if (!outgoing.empty()) write();
        });
    }

    void shut() {
        ws->async_close(websocket::close_code::normal, [this](beast::error_code) { fail("closed"); });
    }
};

WebSocket::WebSocket() : impl(std::make_unique<Impl>()) {}

// Handlers still pending are destroyed with the io_context without being run.
WebSocket::~WebSocket() { impl->io.stop(); }

// An unusable address leaves the object free for another try; after a real start it serves no
// second connection.
bool WebSocket::open(const std::string& url, Callbacks callbacks) {
    if (impl->started) return false;
    if (!parseAddress(url, impl->address)) return false;
    impl->events.listen(std::move(callbacks));
    impl->started = true;
    impl->start();
    return true;
}

void WebSocket::send(const std::string& text) {
    if (impl->finished || !impl->started) return;
    impl->outgoing.push_back(text);
    // A size of 1 means no write is under way; with more, the running write's handler continues
    // the queue.
    if (impl->open && impl->outgoing.size() == 1) impl->write();
}

void WebSocket::close() {
    if (!impl->started || impl->finished || impl->closing) return;
    impl->closing = true;
    if (impl->open)
        impl->shut();
    else {
        // Cancelling ends a lookup, closing the socket ends a connect or handshake; the handler
        // then reports the error through fail().
        impl->resolver.cancel();
        if (impl->ws) {
            beast::error_code ec;
            beast::get_lowest_layer(*impl->ws).socket().close(ec);
        }
    }
}

void WebSocket::poll(int waitMs) {
    if (!impl->started) return;
    // An io_context that ran out of work stays stopped until restarted.
    if (impl->io.stopped()) impl->io.restart();
    if (waitMs > 0 && impl->events.empty()) impl->io.run_one_for(std::chrono::milliseconds(waitMs));
    impl->io.poll();
    // Comes last because a callback may destroy this object.
    impl->events.deliver();
}

// Stays true after close() until a handler reports the end.
bool WebSocket::isOpen() const { return impl->open && !impl->finished; }

bool WebSocket::connecting() const { return impl->started && !impl->open && !impl->finished; }

}  // namespace engine
