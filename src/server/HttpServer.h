#pragma once
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <filesystem>
#include <memory>
#include <string>

#include "server/Peer.h"

namespace engine {
class Log;
}

namespace server {

// The match server's one port: plain HTTP for the web site (the files of build-web/site, when
// the server was given one) and the WebSocket of the match protocol at "/ws", both on the one
// io_context thread the whole server runs on.
//
// Does: GET/HEAD of files under the site folder only (no "..", no hidden files, no links out of
// it), with their types; WebSocket upgrade at /ws; per connection a frame limit, a rate limit and
// a count of garbage, after which the connection is closed; a slow reader whose queue grows past
// a bound is closed instead of holding memory.
// Does not: TLS (put it behind a proxy that does, or use it on a home network), compression.
class HttpServer {
public:
    struct Limits {
        double messagesPerSecond = 20;
        double burst = 40;
        int garbageBeforeClose = 5;
        int floodsBeforeClose = 3;
        std::size_t queueBeforeClose = 4096;  // frames waiting to be sent to one client
    };

    HttpServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& at,
               std::filesystem::path site, PeerListener& listener, engine::Log& log, Limits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    bool listening() const;
    unsigned short port() const;
    std::string error() const { return failure; }
    // Stops accepting; open connections close as the io_context stops.
    void stop();

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
    std::string failure;
};

// The file a request target names under `site`, or empty when none may be served.
std::filesystem::path siteFile(const std::filesystem::path& site, const std::string& target);
// The Content-Type of a file by its extension.
std::string contentType(const std::filesystem::path& file);

}  // namespace server
