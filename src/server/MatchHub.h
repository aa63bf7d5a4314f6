#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
// to try again, so what anyone is told never runs ahead of the disk.
//
// Group commit: the events of one pass of the event loop (every message read in it, every timer
// that ran out) are appended together at the end of the pass (ServerTimers::endOfPass), one
// transaction and one sync of the disk for all of them, and only then is each one told. Until
// then the match's memory is a step ahead of its store, so a match holds at most one event of a
// group: a message, timer or signal that touches a match whose event waits commits the group
// first. A group the store does not take fails every event in it the way one event fails.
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
    // Commits the events taken since the last flush and tells them. The end of every pass calls
    // it; the server calls it once more before it stops.
    void flush();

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
    // Plays the event on the match and stages it for the pass's group; once the store took it the
    // match's clients are told and `then` runs (the asker's own answers: they must not come before
    // the event is on the disk). False (the client told) when the rules refused the event; a store
    // that then refuses the group tells the asker itself.
    bool commit(Peer* asker, ServerMatch& match, nlohmann::json body, std::function<void()> then = {});
    // Commits the group first when the match has an event in it, so what follows sees it told.
    void settle(std::int64_t id);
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
    void turnTimedOut(std::int64_t id, std::uint64_t serial);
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
        std::uint64_t serial = 0;   // which arming a timer that runs out belongs to
    };
    std::map<std::int64_t, Turn> turnsOf;
    std::uint64_t timerSerial = 0;
    // The pass's group: events played in memory, not yet on the disk, nobody told.
    struct Staged {
        std::int64_t match = 0;
        std::int64_t version = 0;  // the match's version before the event
        nlohmann::json body;
        Peer* asker = nullptr;
        std::function<void()> then;
    };
    std::vector<Staged> staged;
    std::set<std::int64_t> stagedMatches;
    bool flushQueued = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // for the end of a pass after us
    // Matches whose memory is ahead of the store (an event the store did not take), with the
    // last version their clients were told of; read back as soon as the store answers.
    std::map<std::int64_t, std::int64_t> behind;
    LeaseKeeper leases;
};

}  // namespace server
