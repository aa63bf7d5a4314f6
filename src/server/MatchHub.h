#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "server/Boards.h"
#include "server/LeaseKeeper.h"
#include "server/MatchStore.h"
#include "server/Peer.h"
#include "server/ServerMatch.h"
#include "server/ServerTimers.h"

namespace engine {
class Log;
}

namespace server {

// The authority of every match this node serves: the lobby (create, join by code, seats given
// to the computer, start), the seats' tokens, the moves, the turn timers, and what is told to
// whom. Each message becomes at most one event; the event is played on the match, appended to
// the store on the match's version, and only once the store took it is it sent to the match's
// clients. When the store refuses, the match is read back from the store and the client is told
// to try again, so memory never runs ahead of the disk.
//
// Computer seats play inside the event that hands them the turn (the rules run them at once on
// the match's own clock), so the node that takes a move runs them; the clients show their turns
// at their own pace. Turn timers are run by the node that holds the match's lease.
//
// Several nodes over one shared store: every node holds every unfinished match (it hears of a new
// one, and of every event, through the store's change signal, and reads the events from the
// store), so any node takes any client's message. Two nodes that take a move for one match at
// once both try to append it on the same version; the store takes one, and the other node reads
// the match back and tells its client the move came too late. The leases decide which node runs
// each match's turn timer; a node that stops renewing them (killed, cut off) loses them within the
// lease time, and another node takes them and starts the turn's timer afresh.
//
// A seat's token is drawn here, handed to its device once (in "seated") and kept only as its
// hash; the log never shows a token.
class MatchHub : public PeerListener {
public:
    struct Settings {
        std::int64_t turnMs = 90000;   // a human's turn, then it is ended for them
        std::string node = "node-1";   // this node's name in the store's leases
        std::int64_t leaseMs = 10000;  // how long a match's lease lasts unless renewed
    };

    MatchHub(MatchStore& store, const Boards& boards, ServerTimers& timers, engine::Log& log,
             Settings settings);
    ~MatchHub() override;

    // Reads every unfinished match back from the store (at start); how many were restored.
    int restore();

    Verdict received(Peer& peer, const std::string& type, const nlohmann::json& body) override;
    void left(Peer& peer) override;

    // ---- Several nodes ----
    // The store says another node may have changed the match (or made it): read its new events,
    // play them and tell this node's clients; a match not held yet is read whole.
    void changed(std::int64_t id);
    // Every leaseInterval(): renews this node's leases, takes those that lapsed, and arms or drops
    // the turn timers that come or go with them.
    void keepLeases();
    std::chrono::milliseconds leaseInterval() const { return leases.interval(); }
    // A clean stop: the leases go back at once, so another node runs the timers straight away.
    void releaseLeases() { leases.releaseAll(); }

    // The matches held now (the bench and the tests look).
    std::size_t matchCount() const { return matches.size(); }
    const ServerMatch* findMatch(std::int64_t id) const;

private:
    struct PeerSeat {
        std::int64_t match = 0;
        int colour = 0;
    };

    Verdict create(Peer& peer, const nlohmann::json& body);
    Verdict join(Peer& peer, const nlohmann::json& body);
    Verdict rejoin(Peer& peer, const nlohmann::json& body);
    Verdict giveSeat(Peer& peer, const nlohmann::json& body);
    Verdict startMatch(Peer& peer);
    Verdict move(Peer& peer, const nlohmann::json& body);

    Verdict refuse(Peer& peer, const std::string& code, const std::string& message);
    // Appends the event and tells the match's clients; false (the client told) when the store
    // did not take it.
    bool commit(Peer* asker, ServerMatch& match, nlohmann::json body);
    // What follows an event in the log, made here or read from the store: the clients hear it,
    // the timer follows the turn, a finished match is closed.
    void announce(ServerMatch& match, const nlohmann::json& body);
    // A match read from the store taken into memory; null when its log cannot be played.
    ServerMatch* adopt(const MatchStore::StoredMatch& stored);
    LeaseKeeper::Clock::time_point leaseNow() const;
    bool holdsLease(std::int64_t id);
    void reload(std::int64_t id, std::int64_t known);
    // Plays events read from the store on the match held, telling its clients each one.
    void playStored(std::int64_t id, const std::vector<MatchStore::Event>& events);
    void finish(ServerMatch& match);
    void seatPeer(Peer& peer, ServerMatch& match, int colour);
    void sendState(Peer& peer, ServerMatch& match, int colour);
    void broadcast(ServerMatch& match, const std::string& text);
    void broadcastSeats(ServerMatch& match);
    nlohmann::json turnJson(const ServerMatch& match) const;
    void armTimer(ServerMatch& match);
    void turnTimedOut(std::int64_t id);
    void forget(std::int64_t id);
    ServerMatch* byPeer(Peer& peer, PeerSeat* seat = nullptr);

    MatchStore& store;
    const Boards& boards;
    ServerTimers& timers;
    engine::Log& log;
    Settings settings;
    std::map<std::int64_t, std::unique_ptr<ServerMatch>> matches;
    std::map<std::string, std::int64_t> byCode;                   // unfinished matches
    std::map<std::string, std::pair<std::int64_t, int>> byToken;  // token hash -> match, colour
    std::map<Peer*, PeerSeat> seated;
    struct Turn {
        ServerTimers::Handle timer = 0;
        std::int64_t startedMs = 0;
        std::int64_t version = -1;  // the version the timer was armed on
    };
    std::map<std::int64_t, Turn> turnsOf;
    // Matches whose memory is ahead of the store (an event the store did not take), with the
    // last version their clients were told of; read back as soon as the store answers.
    std::map<std::int64_t, std::int64_t> behind;
    LeaseKeeper leases;
};

}  // namespace server
