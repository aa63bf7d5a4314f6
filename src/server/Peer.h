#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace server {

// One connected client as the match hub sees it: something it can send a message to or close.
// The network layer owns the connection; it tells the hub when the peer goes (MatchHub::left),
// after which the hub never touches it again.
class Peer {
public:
    virtual ~Peer() = default;
    virtual std::uint64_t id() const = 0;
    // Queues one text frame; sent in order.
    virtual void send(std::string text) = 0;
    // Sends what is queued, then closes with the reason (a WebSocket close frame).
    virtual void close(const std::string& reason) = 0;
};

}  // namespace server

namespace server {

// What the network layer hands a peer's messages to (the match hub). All calls come from the
// server's one event thread.
class PeerListener {
public:
    // How a message was taken: a refusal was already answered with an error; garbage (unknown
    // type, fields of the wrong kind) counts against the connection, which is closed after a few.
    enum class Verdict { Taken, Refused, Garbage };

    virtual ~PeerListener() = default;
    virtual Verdict received(Peer& peer, const std::string& type, const nlohmann::json& body) = 0;
    virtual void left(Peer& peer) = 0;
};

}  // namespace server
