#pragma once
#include <filesystem>

#include "persistence/SqliteDb.h"
#include "server/MatchStore.h"

namespace engine {
class Log;
}

namespace server {

// The match server's own SQLite file (`matches.db` in its data folder): the store of one node.
//
// Does: every append and finish is one IMMEDIATE transaction that checks the version and writes
// the event (a group of appends is one transaction for the whole group, one sync of the disk),
// committed with synchronous=FULL in WAL mode before it returns, so an event reported
// as appended survives a killed process and a power cut; a damaged file is moved aside at open
// (SqliteDb::openChecked) and a fresh one starts, with a log line.
// Does not: share the file with a second server process (the file is this node's alone); leases
// are always granted and there is no change signal, since one node runs every match.
class SqliteMatchStore : public MatchStore {
public:
    // Opens (or creates) the file and its tables. ok() is false when it could not be opened.
    SqliteMatchStore(const std::filesystem::path& file, engine::Log& log);
    bool ok() const { return db.isOpen() && schemaReady; }
    std::string error() const { return db.errorMessage(); }

    CreateResult createMatch(const NewMatch& match) override;
    Appended appendEvent(std::int64_t match, std::int64_t expectedVersion, const std::string& body) override;
    std::vector<Appended> appendEvents(const std::vector<Append>& group) override;
    std::optional<std::vector<Event>> eventsAfter(std::int64_t match, std::int64_t afterSeq) override;
    std::optional<StoredMatch> loadMatch(std::int64_t match) override;
    std::optional<std::int64_t> findUnfinishedByCode(const std::string& code) override;
    std::vector<StoredMatch> loadUnfinished() override;
    Appended finishMatch(std::int64_t match, std::int64_t expectedVersion,
                         const std::string& result) override;

    Lease takeLease(std::int64_t match, const std::string& node, std::chrono::milliseconds ttl) override;
    void releaseLease(std::int64_t match, const std::string& node) override;

private:
    bool createSchema();
    bool begin();
    void rollback();
    bool commit();
    // One event's version check and row, inside a transaction begun by the caller.
    Appended appendInside(std::int64_t match, std::int64_t expectedVersion, const std::string& body);
    std::optional<StoredMatch> readMatch(persistence::Statement& row);

    engine::Log& log;
    persistence::SqliteDb db;
    bool schemaReady = false;
};

}  // namespace server
