/*
 * Listens on one TCP port and answers each connection as plain HTTP until it asks for an upgrade
 * at /ws, after which it carries the match protocol. The accept loop makes one HttpSession per
 * socket, which reads a request, answers it and reads again while the connection is kept alive. On
 * an upgrade the socket moves into a WsSession, which filters frames and hands the good ones to
 * the PeerListener. Sessions are owned by the handlers of their own pending operations, so one
 * with nothing pending is destroyed. There are no locks: the state relies on all handlers running
 * on the one io_context thread.
 */
#include "server/HttpServer.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <fstream>

#include "engine/Log.h"
#include "online/Protocol.h"
#include "server/RateLimit.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
namespace fs = std::filesystem;

// Sessions and pending handlers hold this through shared_ptr, so it can outlive the HttpServer
// that made it. The io_context, listener and log are plain references and must stay valid as long
// as a session or handler is left.
struct HttpServer::Shared : std::enable_shared_from_this<HttpServer::Shared> {
    asio::io_context& io;
    tcp::acceptor acceptor;
    fs::path site;
    PeerListener& listener;
    engine::Log& log;
    Limits limits;
    std::uint64_t nextPeer = 1;
    // Read by the accept handler. Closing the acceptor completes the pending accept with an error,
    // and without this flag the handler would take that for a passing failure and accept again on
    // the closed acceptor, over and over.
    bool stopped = false;

    Shared(asio::io_context& io, fs::path site, PeerListener& listener, engine::Log& log, Limits limits)
        : io(io), acceptor(io), site(std::move(site)), listener(listener), log(log), limits(limits) {}
    void accept();
};

namespace {

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- WebSocket ------------------------------------------------------------------------------

// One client of the match protocol. Reads one frame at a time; every frame is checked (size,
// JSON, version, rate) before the hub sees it. Writes go out one at a time from a queue.
class WsSession : public Peer, public std::enable_shared_from_this<WsSession> {
public:
    // The initialisers read this->shared because the parameter of the same name has been moved
    // from by then. Members are initialised in the order they are declared, so shared has to stay
    // declared before rate.
    WsSession(tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared, std::uint64_t peerId)
        : ws(std::move(socket)),
          shared(std::move(shared)),
          peerId(peerId),
          rate(this->shared->limits.messagesPerSecond, this->shared->limits.burst) {}

    void start(http::request<http::string_body> request) {
        // A frame well past the protocol's limit is not read at all: the connection closes with
        // "too big". One just past it is read and refused with an error, so the client hears why.
        ws.read_message_max(online::maxFrameBytes * 4);
        ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->open = true;
            self->read();
        });
    }

    std::uint64_t id() const override { return peerId; }

    // Starts a write only if none is running, because the stream allows one at a time; write()
    // itself goes on with the next frame. The frame being written still counts in the queue, so
    // the default limit of 4096 includes it.
    void send(std::string text) override {
        if (!open || closing) return;
        if (queue.size() >= shared->limits.queueBeforeClose) {
            // A client that does not read its messages is let go rather than kept in memory.
            closeNow("too slow");
            return;
        }
        queue.push_back(std::move(text));
        if (queue.size() == 1) write();
    }

    // Ends the connection after what is already queued: closing turns later sends away, and the
    // write handler calls closeNow() once the queue is empty. This is how an error sent just
    // before close() still reaches the client.
    void close(const std::string& reason) override {
        if (!open || closing) return;
        closing = true;
        closeReason = reason;
        if (queue.empty()) closeNow(reason);
    }

private:
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->gone();
            self->handleFrame();
            // open stays true during a close, so reading goes on and handleFrame() drops what
            // arrives, until gone() ends the loop.
            if (self->open) self->read();
        });
    }

    void handleFrame() {
        const std::string frame = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        if (closing) return;
        if (!ws.got_text()) return refuse("malformed", "Messages are JSON text.", true);
        if (!rate.allow(steadyMs())) {
            send(online::errorMessage("flood", "Too many messages; slow down."));
            // floods is not reset during the connection, so with the default limit of 3 the third
            // refused frame closes it, however far apart they came.
            if (++floods >= shared->limits.floodsBeforeClose) close("flood");
            return;
        }
        online::Parsed parsed = online::parseMessage(frame);
        if (!parsed.message) {
            const bool wrongVersion = parsed.error.code == "version";
            send(online::errorMessage(parsed.error.code, parsed.error.message));
            if (wrongVersion) return close("version");
            if (++garbage >= shared->limits.garbageBeforeClose) close("garbage");
            return;
        }
        // Refused costs the client nothing. Garbage shares one counter with binary and unparsable
        // frames: with the default limit of 5, two binary frames, two broken texts and one unknown
        // message type close the connection.
        switch (shared->listener.received(*this, parsed.message->type, parsed.message->body)) {
            case PeerListener::Verdict::Taken:
            case PeerListener::Verdict::Refused:
                break;
            case PeerListener::Verdict::Garbage:
                if (++garbage >= shared->limits.garbageBeforeClose) close("garbage");
                break;
        }
    }

    void refuse(const std::string& code, const std::string& text, bool isGarbage) {
        send(online::errorMessage(code, text));
        if (isGarbage && ++garbage >= shared->limits.garbageBeforeClose) close("garbage");
    }

    void write() {
        ws.text(true);
        ws.async_write(asio::buffer(queue.front()),
                       [self = shared_from_this()](beast::error_code ec, std::size_t) {
                           if (ec) return self->gone();
                           self->queue.pop_front();
                           if (!self->queue.empty())
                               self->write();
                           else if (self->closing)
                               self->closeNow(self->closeReason);
                       });
    }

    void closeNow(const std::string& reason) {
        closing = true;
        queue.clear();
        ws.async_close(websocket::close_reason(websocket::close_code::policy_error, reason),
                       [self = shared_from_this()](beast::error_code) { self->gone(); });
    }

    // The connection is over, however it ended: the hub hears it once.
    void gone() {
        // A failed read, a failed write and the end of a close may each get here for the same
        // connection. The calling handler's shared_ptr keeps the session alive throughout, so the
        // listener can still use the reference while it forgets the peer.
        if (left) return;
        left = true;
        open = false;
        shared->listener.left(*this);
    }

    websocket::stream<beast::tcp_stream> ws;
    std::shared_ptr<HttpServer::Shared> shared;
    std::uint64_t peerId;
    RateLimit rate;
    beast::flat_buffer buffer;
    std::deque<std::string> queue;
    bool open = false, closing = false, left = false;
    std::string closeReason;
    int garbage = 0, floods = 0;
};

// ---- HTTP -----------------------------------------------------------------------------------

// One HTTP connection: files of the site, or the upgrade to the protocol's WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, std::shared_ptr<HttpServer::Shared> shared)
        : stream(std::move(socket)), shared(std::move(shared)) {}

    void read() {
        // A parser takes one message, so a kept connection needs a new one for each request. The
        // buffer stays as it is, since it may already hold the start of the next request.
        parser.emplace();
        parser->body_limit(online::maxFrameBytes);
        parser->header_limit(8 * 1024);
        // Set once per request and not renewed in send(), so waiting for the request, reading it
        // and writing the answer share these 30 seconds.
        stream.expires_after(std::chrono::seconds(30));
        http::async_read(stream, buffer, *parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) {
                             if (ec) return self->shut();
                             self->handle();
                         });
    }

private:
    void handle() {
        http::request<http::string_body> request = parser->release();
        if (websocket::is_upgrade(request)) {
            if (request.target() != "/ws")
                return respond(request, http::status::not_found, "No such socket.\n");
            stream.expires_never();
            auto session = std::make_shared<WsSession>(stream.release_socket(), shared, shared->nextPeer++);
            session->start(std::move(request));
            return;
        }
        if (request.method() != http::verb::get && request.method() != http::verb::head)
            return respond(request, http::status::method_not_allowed, "Only GET and HEAD.\n");
        std::string target(request.target());
        if (target == "/health") return respond(request, http::status::ok, "ok\n");
        const fs::path file = shared->site.empty() ? fs::path() : siteFile(shared->site, target);
        if (file.empty()) {
            const char* body = shared->site.empty()
                                   ? "fortlink-server: no web site is served here (see --site).\n"
                                   : "Not found.\n";
            return respond(request, http::status::not_found, body);
        }
        beast::error_code ec;
        http::file_body::value_type body;
        body.open(file.c_str(), beast::file_mode::scan, ec);
        if (ec) return respond(request, http::status::not_found, "Not found.\n");
        const auto size = body.size();
        if (request.method() == http::verb::head) {
            http::response<http::empty_body> res{http::status::ok, request.version()};
            res.set(http::field::content_type, contentType(file));
            res.content_length(size);
            res.keep_alive(request.keep_alive());
            return send(std::move(res));
        }
        http::response<http::file_body> res{std::piecewise_construct, std::make_tuple(std::move(body)),
                                            std::make_tuple(http::status::ok, request.version())};
        res.set(http::field::content_type, contentType(file));
        // Lets a browser keep the file but makes it ask again before use. No validator such as an
        // ETag is set here, so the answer is the whole file again.
        res.set(http::field::cache_control, "no-cache");
        res.content_length(size);
        res.keep_alive(request.keep_alive());
        send(std::move(res));
    }

    void respond(const http::request<http::string_body>& request, http::status status, std::string text) {
        http::response<http::string_body> res{status, request.version()};
        res.set(http::field::content_type, "text/plain; charset=utf-8");
        res.keep_alive(request.keep_alive());
        res.body() = std::move(text);
        res.prepare_payload();
        send(std::move(res));
    }

    template <class Body>
    void send(http::response<Body>&& res) {
        // async_write refers to the message without copying it, so the handler holds it until the
        // last byte is out.
        auto owned = std::make_shared<http::response<Body>>(std::move(res));
        http::async_write(stream, *owned,
                          [self = shared_from_this(), owned](beast::error_code ec, std::size_t) {
                              if (ec || !owned->keep_alive()) return self->shut();
                              self->read();
                          });
    }

    void shut() {
        beast::error_code ec;
        stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream;
    std::shared_ptr<HttpServer::Shared> shared;
    beast::flat_buffer buffer;
    std::optional<http::request_parser<http::string_body>> parser;
};

}  // namespace

void HttpServer::Shared::accept() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (self->stopped) return;
        if (!ec) {
            socket.set_option(tcp::no_delay(true), ec);
            std::make_shared<HttpSession>(std::move(socket), self)->read();
        } else if (ec == asio::error::no_descriptors) {
            // Out of file descriptors: wait a little instead of spinning on the same error.
            auto timer = std::make_shared<asio::steady_timer>(self->io, std::chrono::milliseconds(100));
            // The handler holds the timer, which would otherwise be destroyed and its wait
            // cancelled. If the server stops meanwhile, accept() fails on the closed acceptor and
            // its handler sees stopped.
            timer->async_wait([self, timer](beast::error_code) { self->accept(); });
            return;
        }
        self->accept();
    });
}

// Each step runs only if the one before succeeded, so ec holds the first failure. After a failure
// the acceptor is closed, listening() is false and error() says why.
HttpServer::HttpServer(asio::io_context& io, const tcp::endpoint& at, fs::path site, PeerListener& listener,
                       engine::Log& log, Limits limits)
    : shared(std::make_shared<Shared>(io, std::move(site), listener, log, limits)) {
    beast::error_code ec;
    tcp::acceptor& a = shared->acceptor;
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        failure = ec.message();
        a.close(ec);
        return;
    }
    shared->accept();
}

HttpServer::~HttpServer() { stop(); }

bool HttpServer::listening() const { return shared->acceptor.is_open(); }

unsigned short HttpServer::port() const {
    beast::error_code ec;
    // Asked of the socket rather than kept from the constructor, so binding to port 0 gives the
    // number the system chose.
    return listening() ? shared->acceptor.local_endpoint(ec).port() : 0;
}

void HttpServer::stop() {
    shared->stopped = true;
    beast::error_code ec;
    shared->acceptor.close(ec);
}

// Cuts the query, splits the path into segments, resolves links and checks that the result is
// still under the root. "/img/a.png?v=2" becomes root/img/a.png and "/" becomes root/index.html;
// "/img" gives nothing if it is a directory, as that is no regular file.
fs::path siteFile(const fs::path& site, const std::string& target) {
    std::string path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path[0] != '/') return {};
    if (path.back() == '/') path += "index.html";
    // Every segment must be a plain name: no "..", no hidden files, no backslashes or NULs.
    fs::path rel;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string seg = path.substr(start, end - start);
        // The length 3 is needed because the string holds a NUL, which would otherwise end it.
        // Targets are not percent-decoded, so a name with '%' is refused instead of being looked
        // up literally. An empty segment, as in "/a//b", is refused too.
        if (seg.empty() || seg[0] == '.' || seg.find_first_of(std::string("\\\0%", 3)) != std::string::npos)
            return {};
        rel /= seg;
        start = end + 1;
    }
    std::error_code ec;
    const fs::path root = fs::canonical(site, ec);
    if (ec) return {};
    const fs::path file = fs::canonical(root / rel, ec);
    if (ec || !fs::is_regular_file(file, ec)) return {};
    // A link inside the site may not lead out of it.
    auto r = root.begin(), f = file.begin();
    // Compared part by part, not as text: with root /srv/site, the text of /srv/site2/a also
    // starts with the root, but the part site2 differs from site.
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f) return {};
    return file;
}

// Extensions are compared exactly, so .PNG gets the fallback type although .png is in the table.
std::string contentType(const fs::path& file) {
    const std::string ext = file.extension().string();
    struct Type {
        const char* ext;
        const char* type;
    };
    static const Type types[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".webmanifest", "application/manifest+json"},
        {".data", "application/octet-stream"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const Type& t : types)
        if (ext == t.ext) return t.type;
    return "application/octet-stream";
}

}  // namespace server
