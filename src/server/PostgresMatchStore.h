#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/MatchStore.h"

namespace engine {
class Log;
}

namespace server {

// The store several server nodes share: a PostgreSQL database, named by its address
// (`postgresql://user@host:port/db`; the password comes from PGPASSFILE or PGPASSWORD, never from
// a command line, and an address that carries one is never written out with it).
//
// Does:
//  - creates and migrates its own tables at open, under an advisory lock so that nodes starting
//    together migrate once; the schema's version is a row of `fortlink_schema`, and a database
//    whose schema is newer than this program knows is refused (ok() false, error() says so) rather
//    than written with rules it does not know;
//  - appends each event in one transaction that moves the match's version from the expected one
//    (the row lock makes a second node's transaction wait, then see the new version and give up:
//    exactly one of two racing appends wins), and signals `fortlink_match_changed` with the
//    match's id from inside it, so the signal goes out with the commit and only with it (a new
//    match and a finished one are signalled the same way);
//  - keeps leases as rows with an expiry on the database's clock, the one clock all nodes share;
//  - listens on a connection of its own; the signal carries nothing but the match's id;
//  - reconnects after PostgreSQL restarts or the connection drops: a call made while the database
//    is away fails (Failed, nullopt, a lease not held) without waiting, and the next call tries
//    again. A commit whose answer was lost is looked up after reconnecting, so an append that did
//    reach the disk is reported Appended, not Failed.
// Does not: pool connections (one event thread, one connection for the work and one for the
// signal); retry a failed call by itself (the caller decides when); hand out a signal missed while
// the listening connection was down (after it comes back, drainChanges names every unfinished
// match once, so the caller rereads whatever it holds).
class PostgresMatchStore : public MatchStore {
public:
    // Connects and makes the schema current. ok() is false when the database cannot be reached at
    // all or its schema is newer than ours; error() then says which, in a line for the operator.
    PostgresMatchStore(std::string url, std::string node, engine::Log& log);
    ~PostgresMatchStore() override;
    PostgresMatchStore(const PostgresMatchStore&) = delete;
    PostgresMatchStore& operator=(const PostgresMatchStore&) = delete;

    bool ok() const { return schemaReady; }
    const std::string& error() const { return lastError; }
    // The schema version this program writes.
    static constexpr int schemaVersion = 1;
    // The address without its password, for log lines.
    static std::string redacted(const std::string& url);

    CreateResult createMatch(const NewMatch& match) override;
    Appended appendEvent(std::int64_t match, std::int64_t expectedVersion, const std::string& body) override;
    // The group in one transaction, its matches' rows locked in the order of their ids (so two
    // nodes' groups never wait on each other in a circle); one notification a match.
    std::vector<Appended> appendEvents(const std::vector<Append>& group) override;
    std::optional<std::vector<Event>> eventsAfter(std::int64_t match, std::int64_t afterSeq) override;
    std::optional<StoredMatch> loadMatch(std::int64_t match) override;
    std::optional<std::int64_t> findUnfinishedByCode(const std::string& code) override;
    std::vector<StoredMatch> loadUnfinished() override;
    Appended finishMatch(std::int64_t match, std::int64_t expectedVersion,
                         const std::string& result) override;

    Lease takeLease(std::int64_t match, const std::string& node, std::chrono::milliseconds ttl) override;
    void releaseLease(std::int64_t match, const std::string& node) override;
    // At most 1000, oldest first.
    std::vector<std::int64_t> unleasedMatches() override;
    // The listening connection's socket, or -1 while it is down: it can change after drainChanges
    // (which also reconnects), so the caller asks again after every drain, and drains on a timer
    // too (every second or so) while it gets -1.
    int changeSignalFd() override;
    void drainChanges(const std::function<void(std::int64_t match)>& changed) override;

private:
    struct Connections;  // the libpqxx side, kept out of the server's headers

    // The working connection, connected when needed; nullptr while the database cannot be reached.
    bool connectWork();
    bool connectListener();
    // Brings the tables to schemaVersion, or refuses a newer schema (false, lastError says why).
    bool migrate();
    // Runs `body` on the working connection, in a transaction when it opens one. A lost connection
    // is dropped (logged once per outage) and the call answers `failed`.
    template <typename Result, typename Body>
    Result guarded(const char* what, Result failed, Body&& body);
    void lost(const char* what, const std::exception& e, bool working);
    std::optional<std::vector<std::int64_t>> unfinishedIds();

    std::string url;
    std::string nodeName;
    engine::Log& log;
    std::unique_ptr<Connections> db;
    bool schemaReady = false;
    std::string lastError;
};

}  // namespace server
