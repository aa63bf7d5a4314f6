#include "server/PostgresMatchStore.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <numeric>
#include <pqxx/pqxx>
#include <set>
#include <utility>

#include "engine/Log.h"

namespace server {

namespace {

const char* const changedChannel = "fortlink_match_changed";
// Taken by every node that opens the database, so that only one of them migrates at a time.
const long long migrationLock = 0x666f72746c696e6bLL;  // "fortlink"

// The schema's steps: step n brings version n - 1 to n. A step is never changed once shipped;
// a change of the tables is a new step.
const std::vector<std::string> migrations = {
    "CREATE TABLE matches (id bigserial PRIMARY KEY, code text NOT NULL, setup text NOT NULL, "
    "  seed text NOT NULL, version bigint NOT NULL DEFAULT 0, finished boolean NOT NULL DEFAULT false, "
    "  result text NOT NULL DEFAULT '', created timestamptz NOT NULL DEFAULT now());"
    "CREATE UNIQUE INDEX matches_open_code ON matches (code) WHERE NOT finished;"
    "CREATE TABLE seats (match bigint NOT NULL REFERENCES matches (id) ON DELETE CASCADE, "
    "  colour integer NOT NULL, kind text NOT NULL, token_hash text NOT NULL DEFAULT '', "
    "  PRIMARY KEY (match, colour));"
    "CREATE TABLE events (match bigint NOT NULL REFERENCES matches (id) ON DELETE CASCADE, "
    "  seq bigint NOT NULL, body text NOT NULL, PRIMARY KEY (match, seq));"
    "CREATE TABLE leases (match bigint PRIMARY KEY REFERENCES matches (id) ON DELETE CASCADE, "
    "  node text NOT NULL, expires timestamptz NOT NULL);",
};

// Whether an error means the connection is gone (rather than that a statement was refused).
bool connectionLost(const std::exception& e) {
    if (dynamic_cast<const pqxx::broken_connection*>(&e) || dynamic_cast<const pqxx::in_doubt_error*>(&e))
        return true;
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) {
        // 08: connection exception; 57: the server is shutting down or was told to end sessions.
        const std::string state = sql->sqlstate();
        return state.rfind("08", 0) == 0 || state.rfind("57", 0) == 0;
    }
    return false;
}

std::string withParameters(const std::string& url, const std::string& node) {
    std::string name;
    for (char c : "fortlink-server " + node)
        name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return url + (url.find('?') == std::string::npos ? "?" : "&") +
           "connect_timeout=3&keepalives=1&keepalives_idle=5&keepalives_interval=2&keepalives_count=2"
           "&application_name=" +
           name;
}

std::chrono::system_clock::time_point fromEpoch(double seconds) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(seconds)));
}

std::optional<MatchStore::StoredMatch> readMatch(pqxx::transaction_base& txn, const pqxx::row& row) {
    MatchStore::StoredMatch m;
    m.id = row[0].as<std::int64_t>();
    m.code = row[1].as<std::string>();
    m.setup = row[2].as<std::string>();
    m.seed = row[3].as<std::string>();
    m.version = row[4].as<std::int64_t>();
    m.finished = row[5].as<bool>();
    m.result = row[6].as<std::string>();
    for (const auto& s :
         txn.exec_params("SELECT colour, kind, token_hash FROM seats WHERE match = $1 ORDER BY colour", m.id))
        m.seats.push_back({s[0].as<int>(), s[1].as<std::string>(), s[2].as<std::string>()});
    for (const auto& e : txn.exec_params("SELECT seq, body FROM events WHERE match = $1 ORDER BY seq", m.id))
        m.events.push_back({e[0].as<std::int64_t>(), e[1].as<std::string>()});
    return m;
}

const char* const matchColumns = "SELECT id, code, setup, seed, version, finished, result FROM matches ";

// Collects the ids the signal names; the store hands them on after get_notifs returns, so no
// caller code runs inside libpqxx.
class Receiver : public pqxx::notification_receiver {
public:
    Receiver(pqxx::connection_base& c, std::vector<std::int64_t>& heard)
        : pqxx::notification_receiver(c, changedChannel), heard(heard) {}
    void operator()(const std::string& payload, int) override {
        try {
            heard.push_back(std::stoll(payload));
        } catch (const std::exception&) {
            // Not one of ours: the channel carries match ids only.
        }
    }

private:
    std::vector<std::int64_t>& heard;
};

}  // namespace

struct PostgresMatchStore::Connections {
    std::unique_ptr<pqxx::connection> work;
    // The receiver goes before its connection.
    std::unique_ptr<pqxx::connection> listen;
    std::unique_ptr<Receiver> receiver;
    std::vector<std::int64_t> heard;
    bool workDown = false;    // an outage was logged; the next connect logs the return
    bool listenLost = false;  // signals may have been missed: name every match once back
    bool listenDown = false;
    void dropListener() {
        receiver.reset();
        listen.reset();
    }
};

PostgresMatchStore::PostgresMatchStore(std::string url, std::string node, engine::Log& log)
    : url(std::move(url)), nodeName(std::move(node)), log(log), db(std::make_unique<Connections>()) {
    if (!connectWork()) {
        lastError = "cannot reach the database at " + redacted(this->url) + ": " + lastError;
        return;
    }
    try {
        schemaReady = migrate();
    } catch (const std::exception& e) {
        lastError = std::string("cannot prepare the database's tables: ") + e.what();
        db->work.reset();
    }
    if (schemaReady) connectListener();
}

PostgresMatchStore::~PostgresMatchStore() = default;

std::string PostgresMatchStore::redacted(const std::string& url) {
    // postgresql://user:password@host/... : everything between the user's colon and the @.
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const std::size_t at = url.find('@', scheme + 3);
    const std::size_t slash = url.find('/', scheme + 3);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return url;
    const std::size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

bool PostgresMatchStore::connectWork() {
    if (db->work) return true;
    try {
        db->work = std::make_unique<pqxx::connection>(withParameters(url, nodeName));
    } catch (const std::exception& e) {
        db->work.reset();
        lastError = e.what();
        while (!lastError.empty() && lastError.back() == '\n') lastError.pop_back();
        return false;
    }
    if (db->workDown) log.prt("match store: the database is back (" + redacted(url) + ")");
    db->workDown = false;
    return true;
}

bool PostgresMatchStore::connectListener() {
    if (db->listen) return true;
    try {
        db->listen = std::make_unique<pqxx::connection>(withParameters(url, nodeName + " signal"));
        db->receiver = std::make_unique<Receiver>(*db->listen, db->heard);
    } catch (const std::exception& e) {
        db->dropListener();
        lastError = e.what();
        return false;
    }
    db->listenDown = false;
    return true;
}

bool PostgresMatchStore::migrate() {
    pqxx::work txn(*db->work);
    txn.exec_params("SELECT pg_advisory_xact_lock($1::bigint)", migrationLock);
    txn.exec("CREATE TABLE IF NOT EXISTS fortlink_schema (version integer NOT NULL)");
    const pqxx::result r = txn.exec("SELECT coalesce(max(version), 0) FROM fortlink_schema");
    const int found = r[0][0].as<int>();
    if (found > schemaVersion) {
        lastError = "the database's schema is version " + std::to_string(found) + ", newer than the " +
                    std::to_string(schemaVersion) +
                    " this fortlink-server knows: run a newer fortlink-server, or name another database";
        return false;
    }
    for (int step = found + 1; step <= schemaVersion; ++step) txn.exec(migrations[step - 1]);
    if (found < schemaVersion) {
        txn.exec("DELETE FROM fortlink_schema");
        txn.exec_params("INSERT INTO fortlink_schema (version) VALUES ($1)", schemaVersion);
        log.prt("match store: database schema " + std::to_string(found) + " -> " +
                std::to_string(schemaVersion));
    }
    txn.commit();
    return true;
}

void PostgresMatchStore::lost(const char* what, const std::exception& e, bool working) {
    bool& down = working ? db->workDown : db->listenDown;
    if (!down) {
        std::string why = e.what();
        while (!why.empty() && why.back() == '\n') why.pop_back();
        log.prt(std::string("match store: lost the database during ") + what + ": " + why);
    }
    down = true;
    if (working)
        db->work.reset();
    else
        db->dropListener();
}

template <typename Result, typename Body>
Result PostgresMatchStore::guarded(const char* what, Result failed, Body&& body) {
    if (!schemaReady || !connectWork()) return failed;
    // A connection that died while idle (PostgreSQL restarted meanwhile) is found dead by the
    // first statement, before anything was written: the call is tried once more on a new one.
    // A commit whose answer was lost is not: the caller looks it up.
    for (int attempt = 0;; ++attempt) {
        try {
            return body(*db->work);
        } catch (const std::exception& e) {
            if (!connectionLost(e)) {
                log.prt(std::string("match store: ") + what + " failed: " + e.what());
                return failed;
            }
            const bool inDoubt = dynamic_cast<const pqxx::in_doubt_error*>(&e) != nullptr;
            db->work.reset();
            if (attempt == 0 && !inDoubt && connectWork()) continue;
            lost(what, e, true);
            return failed;
        }
    }
}

MatchStore::CreateResult PostgresMatchStore::createMatch(const NewMatch& match) {
    return guarded("createMatch", CreateResult{}, [&](pqxx::connection& c) {
        pqxx::work txn(c);
        const pqxx::result taken =
            txn.exec_params("SELECT 1 FROM matches WHERE code = $1 AND NOT finished", match.code);
        if (!taken.empty()) return CreateResult{Created::CodeTaken, 0};
        // Two nodes drawing the same code at once: the unique index refuses the second, which then
        // reads as taken.
        pqxx::subtransaction insert(txn, "insert");
        pqxx::result row;
        try {
            row =
                insert.exec_params("INSERT INTO matches (code, setup, seed) VALUES ($1, $2, $3) RETURNING id",
                                   match.code, match.setup, match.seed);
            insert.commit();
        } catch (const pqxx::unique_violation&) {
            return CreateResult{Created::CodeTaken, 0};
        }
        const auto id = row[0][0].as<std::int64_t>();
        for (const Seat& seat : match.seats)
            txn.exec_params("INSERT INTO seats (match, colour, kind, token_hash) VALUES ($1, $2, $3, $4)", id,
                            seat.colour, seat.kind, seat.tokenHash);
        // The other nodes learn of the match at once, so its host's token and its code are known
        // everywhere before anyone joins.
        txn.exec_params("SELECT pg_notify($1, $2)", changedChannel, std::to_string(id));
        txn.commit();
        return CreateResult{Created::Created, id};
    });
}

MatchStore::Appended PostgresMatchStore::appendEvent(std::int64_t match, std::int64_t expectedVersion,
                                                     const std::string& body) {
    bool inDoubt = false;
    const Appended outcome = guarded("appendEvent", Appended::Failed, [&](pqxx::connection& c) {
        pqxx::work txn(c);
        // The row lock: a second node's update of this match waits here until the first commits,
        // then finds the version moved and changes nothing.
        const pqxx::result bumped = txn.exec_params(
            "UPDATE matches SET version = version + 1 WHERE id = $1 AND version = $2 AND NOT finished", match,
            expectedVersion);
        if (bumped.affected_rows() != 1) return Appended::Conflict;
        txn.exec_params("INSERT INTO events (match, seq, body) VALUES ($1, $2, $3)", match,
                        expectedVersion + 1, body);
        txn.exec_params("SELECT pg_notify($1, $2)", changedChannel, std::to_string(match));
        try {
            txn.commit();
        } catch (const pqxx::in_doubt_error&) {
            inDoubt = true;
            throw;
        }
        return Appended::Appended;
    });
    if (!inDoubt) return outcome;
    // The commit went out and its answer did not come back: the log says whether it was written.
    const std::optional<std::vector<Event>> written = eventsAfter(match, expectedVersion);
    if (!written) return Appended::Failed;
    if (written->empty()) return Appended::Failed;
    return written->front().body == body ? Appended::Appended : Appended::Conflict;
}

std::vector<MatchStore::Appended> PostgresMatchStore::appendEvents(const std::vector<Append>& group) {
    if (group.size() <= 1) return MatchStore::appendEvents(group);
    std::vector<std::size_t> order(group.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: a match's own events keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t x, std::size_t y) { return group[x].match < group[y].match; });
    std::vector<Appended> answers(group.size(), Appended::Failed);
    bool inDoubt = false;
    const bool committed = guarded("appendEvents", false, [&](pqxx::connection& c) {
        pqxx::work txn(c);
        std::vector<Appended> made(group.size(), Appended::Conflict);
        std::set<std::int64_t> notified;
        for (std::size_t i : order) {
            const Append& a = group[i];
            const pqxx::result bumped = txn.exec_params(
                "UPDATE matches SET version = version + 1 WHERE id = $1 AND version = $2 AND NOT finished",
                a.match, a.expectedVersion);
            if (bumped.affected_rows() != 1) continue;
            txn.exec_params("INSERT INTO events (match, seq, body) VALUES ($1, $2, $3)", a.match,
                            a.expectedVersion + 1, a.body);
            if (notified.insert(a.match).second)
                txn.exec_params("SELECT pg_notify($1, $2)", changedChannel, std::to_string(a.match));
            made[i] = Appended::Appended;
        }
        try {
            txn.commit();
        } catch (const pqxx::in_doubt_error&) {
            inDoubt = true;
            throw;
        }
        answers = made;
        return true;
    });
    if (committed || !inDoubt) return answers;
    // The commit went out and its answer did not come back: the log says what was written.
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::optional<std::vector<Event>> written =
            eventsAfter(group[i].match, group[i].expectedVersion);
        answers[i] = !written || written->empty()             ? Appended::Failed
                     : written->front().body == group[i].body ? Appended::Appended
                                                              : Appended::Conflict;
    }
    return answers;
}

std::optional<std::vector<MatchStore::Event>> PostgresMatchStore::eventsAfter(std::int64_t match,
                                                                              std::int64_t afterSeq) {
    using Events = std::optional<std::vector<Event>>;
    return guarded("eventsAfter", Events{}, [&](pqxx::connection& c) -> Events {
        pqxx::read_transaction txn(c);
        if (txn.exec_params("SELECT 1 FROM matches WHERE id = $1", match).empty()) return std::nullopt;
        std::vector<Event> events;
        for (const auto& e : txn.exec_params(
                 "SELECT seq, body FROM events WHERE match = $1 AND seq > $2 ORDER BY seq", match, afterSeq))
            events.push_back({e[0].as<std::int64_t>(), e[1].as<std::string>()});
        return events;
    });
}

std::optional<MatchStore::StoredMatch> PostgresMatchStore::loadMatch(std::int64_t match) {
    using Loaded = std::optional<StoredMatch>;
    return guarded("loadMatch", Loaded{}, [&](pqxx::connection& c) -> Loaded {
        // Repeatable read: the match row and its log are of one moment.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> txn(c);
        const pqxx::result row = txn.exec_params(std::string(matchColumns) + "WHERE id = $1", match);
        if (row.empty()) return std::nullopt;
        return readMatch(txn, row[0]);
    });
}

std::optional<std::int64_t> PostgresMatchStore::findUnfinishedByCode(const std::string& code) {
    using Found = std::optional<std::int64_t>;
    return guarded("findUnfinishedByCode", Found{}, [&](pqxx::connection& c) -> Found {
        pqxx::read_transaction txn(c);
        const pqxx::result row =
            txn.exec_params("SELECT id FROM matches WHERE code = $1 AND NOT finished", code);
        if (row.empty()) return std::nullopt;
        return row[0][0].as<std::int64_t>();
    });
}

std::vector<MatchStore::StoredMatch> PostgresMatchStore::loadUnfinished() {
    return guarded("loadUnfinished", std::vector<StoredMatch>{}, [&](pqxx::connection& c) {
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> txn(c);
        std::vector<StoredMatch> matches;
        for (const auto& row : txn.exec(std::string(matchColumns) + "WHERE NOT finished ORDER BY id"))
            if (std::optional<StoredMatch> m = readMatch(txn, row)) matches.push_back(std::move(*m));
        return matches;
    });
}

MatchStore::Appended PostgresMatchStore::finishMatch(std::int64_t match, std::int64_t expectedVersion,
                                                     const std::string& result) {
    return guarded("finishMatch", Appended::Failed, [&](pqxx::connection& c) {
        pqxx::work txn(c);
        const pqxx::result done = txn.exec_params(
            "UPDATE matches SET finished = true, result = $1 WHERE id = $2 AND version = $3 AND NOT finished",
            result, match, expectedVersion);
        if (done.affected_rows() != 1) return Appended::Conflict;
        txn.exec_params("DELETE FROM leases WHERE match = $1", match);
        txn.exec_params("SELECT pg_notify($1, $2)", changedChannel, std::to_string(match));
        txn.commit();
        return Appended::Appended;
    });
}

MatchStore::Lease PostgresMatchStore::takeLease(std::int64_t match, const std::string& node,
                                                std::chrono::milliseconds ttl) {
    return guarded("takeLease", Lease{}, [&](pqxx::connection& c) {
        pqxx::work txn(c);
        // Free, expired or ours: the row becomes ours until now + ttl, on the database's clock.
        const pqxx::result taken = txn.exec_params(
            "INSERT INTO leases (match, node, expires) VALUES ($1, $2, now() + $3::double precision * "
            "interval '1 millisecond') "
            "ON CONFLICT (match) DO UPDATE SET node = excluded.node, expires = excluded.expires "
            "WHERE leases.node = excluded.node OR leases.expires <= now() "
            "RETURNING extract(epoch FROM expires)",
            match, node, static_cast<long long>(ttl.count()));
        Lease lease;
        if (!taken.empty()) {
            lease.held = true;
            lease.expires = fromEpoch(taken[0][0].as<double>());
        } else {
            const pqxx::result other =
                txn.exec_params("SELECT extract(epoch FROM expires) FROM leases WHERE match = $1", match);
            if (!other.empty()) lease.expires = fromEpoch(other[0][0].as<double>());
        }
        txn.commit();
        return lease;
    });
}

void PostgresMatchStore::releaseLease(std::int64_t match, const std::string& node) {
    guarded("releaseLease", false, [&](pqxx::connection& c) {
        pqxx::nontransaction txn(c);
        txn.exec_params("DELETE FROM leases WHERE match = $1 AND node = $2", match, node);
        return true;
    });
}

std::vector<std::int64_t> PostgresMatchStore::unleasedMatches() {
    return guarded("unleasedMatches", std::vector<std::int64_t>{}, [&](pqxx::connection& c) {
        pqxx::read_transaction txn(c);
        std::vector<std::int64_t> ids;
        for (const auto& row : txn.exec("SELECT id FROM matches m WHERE NOT finished AND NOT EXISTS "
                                        "(SELECT 1 FROM leases l WHERE l.match = m.id AND l.expires > now()) "
                                        "ORDER BY id LIMIT 1000"))
            ids.push_back(row[0].as<std::int64_t>());
        return ids;
    });
}

int PostgresMatchStore::changeSignalFd() {
    if (!schemaReady || !db->listen) return -1;
    return db->listen->sock();
}

std::optional<std::vector<std::int64_t>> PostgresMatchStore::unfinishedIds() {
    using Ids = std::optional<std::vector<std::int64_t>>;
    return guarded("unfinishedIds", Ids{}, [&](pqxx::connection& c) -> Ids {
        pqxx::read_transaction txn(c);
        std::vector<std::int64_t> ids;
        for (const auto& row : txn.exec("SELECT id FROM matches WHERE NOT finished ORDER BY id"))
            ids.push_back(row[0].as<std::int64_t>());
        return ids;
    });
}

void PostgresMatchStore::drainChanges(const std::function<void(std::int64_t match)>& changed) {
    if (!schemaReady) return;
    if (!db->listen) {
        if (!connectListener()) return;
        if (db->listenLost) {
            // While nobody listened, a signal was not kept: every open match may have moved.
            if (std::optional<std::vector<std::int64_t>> ids = unfinishedIds()) {
                db->listenLost = false;
                for (std::int64_t id : *ids) changed(id);
            }
        }
    }
    try {
        // A server that ends the session sends a message first and closes after it: the end is
        // only seen by reading again, so read while the socket still has something.
        for (int reads = 0; reads < 8; ++reads) {
            db->listen->get_notifs();
            if (!db->listen->is_open()) throw pqxx::broken_connection("the database closed the connection");
            pollfd more{db->listen->sock(), POLLIN, 0};
            if (::poll(&more, 1, 0) != 1) break;
        }
    } catch (const std::exception& e) {
        lost("listening", e, false);
        db->listenLost = true;
    }
    std::vector<std::int64_t> ids;
    ids.swap(db->heard);
    for (std::int64_t id : ids) changed(id);
}

}  // namespace server
