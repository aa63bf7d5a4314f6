#pragma once
// A player of an online match for the several-node tests, over the real protocol: one WebSocket
// to an address (nginx's or a node's), and a copy of the match built from the events it is sent
// with the rules core, so that it picks its moves from the board it sees, checks the server's
// state hash after every event, and at the end checks the dice against the revealed seed. When
// its connection drops it connects again to the same address and rejoins its seat with its token.
//
// It runs on a thread of its own (one per player), with blocking reads bounded by a receive
// timeout, and writes down everything the tests compare: each event it saw (live, or in the
// state it got on rejoining), the hashes, the errors it was told.
#include <algorithm>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "online/MatchReplay.h"
#include "online/Protocol.h"
#include "online/SeedDice.h"
#include "server/Boards.h"

namespace cluster {

using nlohmann::json;

// A message's type; empty for none (a read that timed out gives null).
inline std::string typeOf(const json& msg) {
    return msg.is_object() && msg.contains("type") && msg["type"].is_string() ? msg["type"].get<std::string>()
                                                                              : "";
}

inline const server::Boards& botBoards() {
    static engine::Log log(false);
    static server::Boards boards(FORTLINK_SOURCE_RESOURCES, log);
    return boards;
}

// The match as one client holds it: the events in order and the rules playing them with the
// draws they carry.
class Replica {
public:
    void reset(const json& setup) {
        std::string error;
        setupJson = setup;
        parsed = online::MatchSetup::fromJson(setup, error);
        replay.reset();
        events.clear();
    }
    // Plays event `seq`; empty when it fits, else what is wrong.
    std::string apply(std::int64_t seq, const json& body) {
        if (!parsed) return "no set-up";
        if (seq != version() + 1)
            return "event " + std::to_string(seq) + " after " + std::to_string(version());
        const std::string t = body.value("t", "");
        script.load(body.value("draws", std::vector<int>{}));
        if (t == "start") {
            const match::Board* board = botBoards().board(parsed->map);
            if (!board) return "no board";
            std::string error;
            replay = online::MatchReplay::start(
                *board, *parsed, online::rulesSlots(*parsed, body.value("computers", std::vector<int>{})),
                script, error);
            if (!replay) return "start: " + error;
        } else if (t == "move" || t == "timeout" || t == "return") {
            if (!replay) return t + " before the start";
            const std::string why = replay->applyEvent(body, script);
            if (!why.empty()) return t + ": " + why;
        }
        if (script.broken() || !script.exhausted())
            return "event " + std::to_string(seq) + " carried other draws";
        events.push_back(body);
        return "";
    }
    std::int64_t version() const { return static_cast<std::int64_t>(events.size()); }
    std::string hash() const { return replay ? replay->stateHash() : ""; }
    int awaiting() const { return replay ? replay->awaiting() : 0; }
    const online::MatchReplay* rules() const { return replay.get(); }
    const std::vector<json>& log() const { return events; }
    bool diceVerified(const std::string& seed, const std::string& seedHash) const {
        const match::Board* board = parsed ? botBoards().board(parsed->map) : nullptr;
        return board && online::diceVerified(*board, *parsed, seed, seedHash, events);
    }

private:
    json setupJson;
    std::optional<online::MatchSetup> parsed;
    online::ScriptedRandom script;
    std::unique_ptr<online::MatchReplay> replay;
    std::vector<json> events;
};

class BotClient {
public:
    using Clock = std::chrono::steady_clock;
    struct Address {
        std::string host = "127.0.0.1";
        std::string port;
    };

    explicit BotClient(Address at) : at(std::move(at)) {}
    ~BotClient() { drop(); }
    BotClient(const BotClient&) = delete;
    BotClient& operator=(const BotClient&) = delete;

    // ---- The connection ----
    bool connect() {
        namespace asio = boost::asio;
        drop();
        io = std::make_unique<asio::io_context>();
        auto stream = std::make_unique<boost::beast::websocket::stream<asio::ip::tcp::socket>>(*io);
        boost::system::error_code ec;
        auto endpoints = asio::ip::tcp::resolver(*io).resolve(at.host, at.port, ec);
        if (ec) return false;
        asio::connect(stream->next_layer(), endpoints, ec);
        if (ec) return false;
        stream->handshake(at.host + ":" + at.port, "/ws", ec);
        if (ec) return false;
        stream->text(true);
        ws = std::move(stream);
        ++connections;
        return true;
    }
    bool connected() const { return ws != nullptr; }
    // Closes the connection (as a lost network would) and lets its pending read end first.
    void drop() {
        if (!ws) return;
        boost::system::error_code ec;
        ws->next_layer().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        ws->next_layer().close(ec);
        io->restart();
        io->run_for(std::chrono::milliseconds(200));
        ws.reset();
        io.reset();
        reading = false;
        readDone = false;
    }
    bool send(json msg) {
        if (!ws) return false;
        msg["v"] = online::protocolVersion;
        const std::string text = msg.dump();
        bool done = false;
        boost::system::error_code ec;
        ws->async_write(boost::asio::buffer(text), [&](boost::system::error_code e, std::size_t) {
            ec = e;
            done = true;
        });
        io->restart();
        while (!done && io->run_one_for(std::chrono::seconds(5)) > 0) {
        }
        if (!done || ec) {
            drop();
            return false;
        }
        return true;
    }
    // The next message, or null when none came within `ms` (or the connection
    // dropped: connected() then says so). A read left waiting goes on at the next call.
    json receive(int ms = 250) {
        if (!ws) return nullptr;
        if (!reading && !readDone) {  // (a read that ended during a send is taken below)
            reading = true;
            in.clear();
            ws->async_read(in, [this](boost::system::error_code e, std::size_t) {
                readError = e;
                readDone = true;
                reading = false;
            });
        }
        io->restart();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!readDone && io->run_one_until(until) > 0) {
        }
        if (!readDone) return nullptr;
        readDone = false;
        if (readError) {
            drop();
            return nullptr;
        }
        json msg = json::parse(boost::beast::buffers_to_string(in.data()), nullptr, false);
        if (!msg.is_discarded()) take(msg);
        return msg;
    }
    // Reads until a message of `type` comes, or `ms` pass.
    json await(const std::string& type, int ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (!ws && !reconnect(until)) return nullptr;
            json msg = receive();
            if (typeOf(msg) == type) return msg;
        }
        return nullptr;
    }

    // ---- The lobby ----
    bool create(const json& setup) {
        return send({{"type", "create"}, {"setup", setup}}) && !await("state", 10000).is_null();
    }
    bool join(const std::string& code) {
        return send({{"type", "join"}, {"code", code}}) && !await("state", 10000).is_null();
    }
    bool start() { return send({{"type", "start"}}); }

    // ---- Playing ----
    // One step of play: reads what comes, and makes a move when it is this seat's turn. False
    // once the match has ended for this client (or the deadline passed while it could not
    // reconnect).
    bool step(std::chrono::steady_clock::time_point until) {
        if (ended) return false;
        if (!ws && !reconnect(until)) return false;
        const bool ours = replica.awaiting() == colour;
        if (!absent && ours && replica.version() != movedOn && mayAct()) {
            const online::Move m = choose();
            const Clock::time_point sent = Clock::now();
            if (send({{"type", "move"}, {"seq", replica.version()}, {"move", online::moveJson(m)}})) {
                movedOn = replica.version();
                awaitedSeq = movedOn + 1;
                sentAt = sent;
            }
        }
        // While a move of ours waits for its turn to be sent, listen only briefly.
        receive(ours && !absent && replica.version() != movedOn ? 20 : 250);
        return !ended;
    }
    // Plays until the match ends or the deadline passes.
    bool playToEnd(std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until)
            if (!step(until)) break;
        return ended;
    }

    // ---- What the tests read ----
    Address at;
    int colour = 0;
    std::int64_t match = 0;
    std::string code, token, seedHash, seed, result;
    bool ended = false;
    bool absent = false;   // a player who does not play: their turns run out
    bool passive = false;  // a player who only ever ends the turn
    Replica replica;
    std::map<std::int64_t, std::string> liveHashes;  // seq -> the server's hash, for events heard live
    std::vector<std::string> faults;                 // a hash that differs, an event that does not fit
    std::vector<std::string> errors;                 // the server's refusals, by code
    std::vector<double> roundTripsMs;                // a move sent -> its event heard (the bench reads them)
    int connections = 0;

private:
    bool reconnect(std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until) {
            if (connect()) {
                if (token.empty()) return true;
                if (send({{"type", "rejoin"}, {"token", token}})) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void take(const json& msg) {
        const std::string type = msg.value("type", "");
        if (type == "seated") {
            colour = msg.value("colour", 0);
            match = msg.value("match", std::int64_t{0});
            code = msg.value("code", "");
            token = msg.value("token", "");
        } else if (type == "state") {
            // The whole match again (a first join or a rejoin): it must hold every event heard.
            const std::vector<json> before = replica.log();
            replica.reset(msg["setup"]);
            seedHash = msg.value("seedHash", "");
            colour = msg.value("colour", colour);
            match = msg.value("match", match);
            for (const json& e : msg["events"]) {
                const std::string why = replica.apply(e["seq"].get<std::int64_t>(), e["event"]);
                if (!why.empty()) faults.push_back("state: " + why);
            }
            for (std::size_t i = 0; i < before.size(); ++i)
                if (i >= replica.log().size() || replica.log()[i] != before[i])
                    faults.push_back("event " + std::to_string(i + 1) + " heard before is not in the state");
            if (msg.contains("hash") && msg["hash"] != replica.hash())
                faults.push_back("state hash " + msg["hash"].dump() + " but the copy has " + replica.hash());
            movedOn = -1;
            if (msg.value("phase", "") == "over") finishWith(msg.value("seed", ""), msg["result"].dump());
        } else if (type == "event") {
            const std::int64_t seq = msg.value("seq", std::int64_t{0});
            if (seq <= replica.version()) {
                faults.push_back("event " + std::to_string(seq) + " heard twice");
                return;
            }
            const std::string why = replica.apply(seq, msg["event"]);
            if (!why.empty()) faults.push_back(why);
            if (seq == awaitedSeq && msg["event"].value("colour", 0) == colour) {
                roundTripsMs.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
                awaitedSeq = 0;
            }
            if (msg.contains("hash")) {
                liveHashes[seq] = msg["hash"].get<std::string>();
                if (msg["hash"] != replica.hash())
                    faults.push_back("after event " + std::to_string(seq) + " the server's hash differs");
            }
        } else if (type == "ended") {
            finishWith(msg.value("seed", ""), msg.value("result", ""));
        } else if (type == "error") {
            errors.push_back(msg.value("code", ""));
            // Refused: try again once something new is heard (or at once, if it is still our turn
            // on the same state: then the refusal was the store's).
            if (msg.value("code", "") != "stale") movedOn = -1;
        }
    }
    void finishWith(const std::string& revealed, const std::string& how) {
        ended = true;
        seed = revealed;
        result = how;
    }

    // Attacks wherever it has at least as many troops as a linked enemy fort (the weakest first),
    // and ends its turn when it has nowhere to go: players who press on, so a match comes to its
    // result rather than to a wall of full forts.
    online::Move choose() const {
        const match::MatchState& s = replica.rules()->state();
        online::Move best;
        if (passive) return best;
        int margin = -1;
        for (const match::Fort& f : s.allForts()) {
            if (f.getFlag() != colour || f.getNumber() < 2) continue;
            for (int to : f.linkTable) {
                const int m = f.getNumber() - s.fort(to).getNumber();
                if (s.fort(to).getFlag() != colour && m >= 0 && m > margin) {
                    margin = m;
                    best = match::Move::attack(f.no, to);
                }
            }
        }
        return best;
    }

    std::unique_ptr<boost::asio::io_context> io;
    std::unique_ptr<boost::beast::websocket::stream<boost::asio::ip::tcp::socket>> ws;
    boost::beast::flat_buffer in;
    bool reading = false, readDone = false;
    boost::system::error_code readError;
    std::int64_t movedOn = -1;  // the version this seat last moved on, so a move is sent once
    std::int64_t awaitedSeq = 0;
    Clock::time_point sentAt{};
    // The server lets a connection send some twenty messages a second with a burst of forty; a
    // bot keeps below that with a bucket of its own.
    bool mayAct() {
        const Clock::time_point now = Clock::now();
        tokens = std::min(30.0, tokens + std::chrono::duration<double>(now - refilled).count() * 15.0);
        refilled = now;
        if (tokens < 1) return false;
        tokens -= 1;
        return true;
    }
    double tokens = 30;
    Clock::time_point refilled = Clock::now();
};

}  // namespace cluster
