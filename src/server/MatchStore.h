#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Everything the match server keeps, behind one small interface, so that one node on a laptop
// keeps its matches in a SQLite file (SqliteMatchStore) and several nodes share a database
// server through the same calls.
//
// A match is stored as its set-up and a numbered log of events. The set-up (board, slots,
// difficulty, the server's seed, the six-digit code, the seats and their hashed tokens) is
// written once by createMatch. After that, everything that happens to the match is one event
// appended to its log: a seat joined (with the hash of its new token), a seat given to the
// computer, the start, every accepted move together with what the server decided for it (the
// dice, the captures, the placements), a turn that timed out. Replaying the set-up and the events
// in order rebuilds the match exactly; nothing else is kept about a match, so a node that reads
// the log holds the same match as the node that wrote it.
//
// Versions. A match's version is the sequence number of its last event (0 before the first), and
// event n always has sequence number n: the log has no gaps. appendEvent writes event v + 1 only
// while the stored version is still v, in one transaction with the version's update; otherwise
// it changes nothing and reports a conflict, so two nodes (or two turns of one node that raced)
// can never both extend one match. The caller that gets a conflict reads the events it missed
// (eventsAfter) and decides again from the new state.
//
// Durability. A call that reports success has reached the disk: the server broadcasts an event
// only after appendEvent (or appendEvents) said Appended, so a process killed at any moment
// restarts with every match as its last broadcast left it. A call that fails changes nothing.
//
// Groups. The server takes the moves of many matches in one pass of its event loop and hands
// them to appendEvents together, so that a store can make them durable at the cost of one: the
// disk's sync, not the rules, is what bounds how many moves a second one node takes.
//
// Secrets. Seat tokens never reach the store: only their hashes (SeatTokens::hash). The seed is
// kept in the clear, because a restarted server must go on rolling the same dice; it leaves the
// server only in the message that ends the match.
//
// Threads. Every call is made from the server's one event thread and returns when its work is
// done; an implementation needs no locks of its own.
//
// Several nodes. Two hooks cost nothing on one node but let several share the work:
//  - a lease per match decides which node runs its computer seats and its turn timer (so no
//    computer moves twice and no timer fires twice): a node takes it, renews it before it
//    expires, and releases it when it lets the match go; another node can take a lease only once
//    it has expired. SqliteMatchStore grants every lease at once (one node owns every match).
//  - a "match changed" signal: after an append by any node, every node that listens hears the
//    match's id and reads the new events from the log (the signal carries no state, because a
//    signal is lost for a node that was not listening). SqliteMatchStore has none.
class MatchStore {
public:
    // One seat of a match: the colour it plays, who plays it ("host", "online" or "computer"),
    // and the hash of its token (empty while nobody holds it).
    struct Seat {
        int colour = 0;
        std::string kind;
        std::string tokenHash;
    };

    // What createMatch writes. `setup` is the server's own JSON text (board, slots, difficulty,
    // timer); the store keeps it as it is.
    struct NewMatch {
        std::string code;  // six digits, unique among unfinished matches
        std::string setup;
        std::string seed;  // the dice's seed, as hexadecimal text
        std::vector<Seat> seats;
    };

    struct Event {
        std::int64_t seq = 0;  // 1, 2, 3 ... within its match
        std::string body;      // JSON text, as appended
    };

    // A match as the store holds it, with its whole log.
    struct StoredMatch {
        std::int64_t id = 0;
        std::string code;
        std::string setup;
        std::string seed;
        std::vector<Seat> seats;
        std::int64_t version = 0;
        bool finished = false;
        std::string result;  // finishMatch's text, empty while unfinished
        std::vector<Event> events;
    };

    enum class Created { Created, CodeTaken, Failed };
    struct CreateResult {
        Created outcome = Created::Failed;
        std::int64_t id = 0;  // when Created
    };

    enum class Appended { Appended, Conflict, Failed };

    // One event of a group for appendEvents.
    struct Append {
        std::int64_t match = 0;
        std::int64_t expectedVersion = 0;
        std::string body;
    };

    struct Lease {
        bool held = false;  // this node holds it now
        std::chrono::system_clock::time_point expires;
    };

    virtual ~MatchStore() = default;

    // ---- Matches ----
    // CodeTaken when an unfinished match already has the code (the caller draws another).
    virtual CreateResult createMatch(const NewMatch& match) = 0;
    // Appends event expectedVersion + 1 to an unfinished match whose version is expectedVersion.
    // Conflict when the version moved on, or the match is finished or unknown.
    virtual Appended appendEvent(std::int64_t match, std::int64_t expectedVersion,
                                 const std::string& body) = 0;
    // A group of appends, in order, each answered as appendEvent would answer it (a later event
    // of a match may follow an earlier one of the same group). This one appends them one by one;
    // SqliteMatchStore writes the group in one transaction, so that it is all on the disk or, when
    // the commit fails, none of it is (every answer Failed).
    virtual std::vector<Appended> appendEvents(const std::vector<Append>& group) {
        std::vector<Appended> answers;
        answers.reserve(group.size());
        for (const Append& a : group) answers.push_back(appendEvent(a.match, a.expectedVersion, a.body));
        return answers;
    }
    // The events with a sequence number above `afterSeq`, in order; nullopt when the read failed
    // or the match is unknown.
    virtual std::optional<std::vector<Event>> eventsAfter(std::int64_t match, std::int64_t afterSeq) = 0;
    // One match with its log, by id, or the unfinished match holding a code.
    virtual std::optional<StoredMatch> loadMatch(std::int64_t match) = 0;
    virtual std::optional<std::int64_t> findUnfinishedByCode(const std::string& code) = 0;
    // Every unfinished match with its log, for a server that starts.
    virtual std::vector<StoredMatch> loadUnfinished() = 0;
    // Marks the match finished with its result, only while its version is still expectedVersion
    // (the events that decided it are already in the log). Its code becomes free again.
    virtual Appended finishMatch(std::int64_t match, std::int64_t expectedVersion,
                                 const std::string& result) = 0;

    // ---- Several nodes ----
    // Takes the match's lease for `node` for `ttl` when it is free, expired or already this
    // node's (then it is renewed); held = false when another node holds it, with that node's
    // expiry, or with a zero expiry when the store could not be asked.
    virtual Lease takeLease(std::int64_t match, const std::string& node, std::chrono::milliseconds ttl) = 0;
    virtual void releaseLease(std::int64_t match, const std::string& node) = 0;
    // Unfinished matches whose lease is free or has lapsed: what a node looks for, so that a
    // match whose node died goes on even when none of its players comes back. One node runs every
    // match it holds, so by default there are none.
    virtual std::vector<std::int64_t> unleasedMatches() { return {}; }
    // The "match changed" signal. changeSignalFd() is a file descriptor that becomes readable when
    // a signal may have arrived (the server watches it on its event loop), or -1 when the store
    // has no signal; drainChanges then hands each changed match's id to `changed`, without
    // blocking.
    virtual int changeSignalFd() { return -1; }
    virtual void drainChanges(const std::function<void(std::int64_t match)>& changed) { (void)changed; }
};

}  // namespace server
