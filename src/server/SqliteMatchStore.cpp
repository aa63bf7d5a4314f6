/*
 * Keeps matches in one SQLite file as a row for each match, with its seats and its numbered events
 * beside it. Writers open a transaction, run their statements and commit, and roll back if a
 * statement fails, so no partial change stays. Appending and finishing name the version they
 * expect, and an UPDATE that matches no row reports a conflict. Loading goes through readMatch()
 * inside a read transaction, which joins the row, its seats and its whole log into one
 * StoredMatch.
 */
#include "server/SqliteMatchStore.h"

#include "engine/Log.h"

namespace server {

using persistence::SqliteDb;
using persistence::Statement;

SqliteMatchStore::SqliteMatchStore(const std::filesystem::path& file, engine::Log& log) : log(log) {
    SqliteDb::Opened opened = SqliteDb::openChecked(file, log, SqliteDb::utcStamp);
    db = std::move(opened.db);
    if (!db.isOpen()) {
        log.prt("match store: cannot open " + file.string());
        return;
    }
    // WAL with FULL sync: a commit is on the disk when it returns, and readers never wait on it.
    db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    schemaReady = createSchema();
    if (!schemaReady) log.prt("match store: cannot create its tables: " + db.errorMessage());
}

// Runs at every start, hence IF NOT EXISTS. The unique index covers unfinished matches only, so a
// code can be used again once its match is finished. The key on (match, seq) keeps two events from
// sharing a number.
bool SqliteMatchStore::createSchema() {
    // One transaction, so a first start never leaves half a schema.
    const bool made = db.exec(
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS matches (id INTEGER PRIMARY KEY, code TEXT NOT NULL, "
        "setup TEXT NOT NULL, seed TEXT NOT NULL, version INTEGER NOT NULL DEFAULT 0, "
        "finished INTEGER NOT NULL DEFAULT 0, result TEXT NOT NULL DEFAULT '');"
        "CREATE UNIQUE INDEX IF NOT EXISTS matches_open_code ON matches(code) WHERE finished = 0;"
        "CREATE TABLE IF NOT EXISTS seats (match INTEGER NOT NULL REFERENCES matches(id), "
        "colour INTEGER NOT NULL, kind TEXT NOT NULL, token_hash TEXT NOT NULL DEFAULT '', "
        "PRIMARY KEY (match, colour));"
        "CREATE TABLE IF NOT EXISTS events (match INTEGER NOT NULL REFERENCES matches(id), "
        "seq INTEGER NOT NULL, body TEXT NOT NULL, PRIMARY KEY (match, seq));"
        "COMMIT");
    if (!made) rollback();
    return made;
}

// IMMEDIATE takes the write lock at once instead of at the first write, so what a transaction
// reads before writing cannot be changed by another writer in between.
bool SqliteMatchStore::begin() { return db.exec("BEGIN IMMEDIATE"); }

void SqliteMatchStore::rollback() {
    // SQLite ends the transaction by itself after some errors, and a ROLLBACK would then fail for
    // want of one.
    if (db.inTransaction()) db.exec("ROLLBACK");
}

bool SqliteMatchStore::commit() {
    if (db.exec("COMMIT")) return true;
    // A COMMIT that fails can leave the transaction open, which would make the next BEGIN fail.
    rollback();
    return false;
}

MatchStore::CreateResult SqliteMatchStore::createMatch(const NewMatch& match) {
    if (!ok() || !begin()) return {};
    // Asked before the insert so that a taken code gets its own answer. The unique index would
    // refuse the insert too, but that would look like any other failure. The write lock keeps the
    // answer true until the commit.
    Statement taken = db.prepare("SELECT 1 FROM matches WHERE code = ? AND finished = 0");
    taken.bind(1, match.code);
    if (taken.next()) {
        rollback();
        return {Created::CodeTaken, 0};
    }
    // next() is false both for no row and for an error; only the first means the code is free.
    if (taken.failed()) {
        rollback();
        return {};
    }
    Statement insert = db.prepare("INSERT INTO matches (code, setup, seed) VALUES (?, ?, ?)");
    if (!insert.bind(1, match.code).bind(2, match.setup).bind(3, match.seed).run()) {
        rollback();
        return {};
    }
    // Has to be read before the seats go in, because each of those inserts changes the last row
    // id.
    const std::int64_t id = sqlite3_last_insert_rowid(db.handle());
    for (const Seat& seat : match.seats) {
        Statement s = db.prepare("INSERT INTO seats (match, colour, kind, token_hash) VALUES (?, ?, ?, ?)");
        if (!s.bind(1, id).bind(2, seat.colour).bind(3, seat.kind).bind(4, seat.tokenHash).run()) {
            rollback();
            return {};
        }
    }
    if (!commit()) return {};
    return {Created::Created, id};
}

// Needs a transaction opened by the caller and leaves ending it to the caller. The UPDATE checks
// and raises the version in one step: with version 7 stored and 7 expected, the row goes to 8 and
// the event becomes number 8. A second append that also expects 7 then matches nothing.
MatchStore::Appended SqliteMatchStore::appendInside(std::int64_t match, std::int64_t expectedVersion,
                                                    const std::string& body) {
    Statement bump =
        db.prepare("UPDATE matches SET version = version + 1 WHERE id = ? AND version = ? AND finished = 0");
    if (!bump.bind(1, match).bind(2, expectedVersion).run()) return Appended::Failed;
    // Covers a stale version, a finished match and an unknown id alike. No row was touched, so the
    // rest of a group can go on.
    if (bump.changes() != 1) return Appended::Conflict;
    Statement insert = db.prepare("INSERT INTO events (match, seq, body) VALUES (?, ?, ?)");
    if (!insert.bind(1, match).bind(2, expectedVersion + 1).bind(3, body).run()) return Appended::Failed;
    return Appended::Appended;
}

MatchStore::Appended SqliteMatchStore::appendEvent(std::int64_t match, std::int64_t expectedVersion,
                                                   const std::string& body) {
    // A group of one. front() is valid even on failure, since appendEvents() answers once for each
    // entry.
    return appendEvents({{match, expectedVersion, body}}).front();
}

std::vector<MatchStore::Appended> SqliteMatchStore::appendEvents(const std::vector<Append>& group) {
    // Filled with Failed from the start, so that the early return below already carries the right
    // answers.
    std::vector<Appended> answers(group.size(), Appended::Failed);
    if (group.empty() || !ok() || !begin()) return answers;
    bool wrote = false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        // Entries are applied in order and see the ones before them, so a group may hold versions
        // 7 and 8 of the same match. A conflict marks its own entry and does not stop the others.
        answers[i] = appendInside(group[i].match, group[i].expectedVersion, group[i].body);
        if (answers[i] == Appended::Failed) {
            // Half a group is never kept: what a failed statement leaves is rolled back with the rest.
            rollback();
            return std::vector<Appended>(group.size(), Appended::Failed);
        }
        wrote = wrote || answers[i] == Appended::Appended;
    }
    if (!wrote) {
        rollback();  // every event conflicted: nothing to sync
        return answers;
    }
    // If the commit fails nothing was kept, so the answers gathered so far no longer hold and are
    // all replaced.
    if (!commit()) return std::vector<Appended>(group.size(), Appended::Failed);
    return answers;
}

std::optional<std::vector<MatchStore::Event>> SqliteMatchStore::eventsAfter(std::int64_t match,
                                                                            std::int64_t afterSeq) {
    if (!ok()) return std::nullopt;
    // Tells an unknown match, which gives nullopt, from a known one without newer events, which
    // gives an empty list. A failed query gives nullopt too.
    Statement known = db.prepare("SELECT 1 FROM matches WHERE id = ?");
    known.bind(1, match);
    if (!known.next()) return std::nullopt;
    std::vector<Event> events;
    Statement rows = db.prepare("SELECT seq, body FROM events WHERE match = ? AND seq > ? ORDER BY seq");
    rows.bind(1, match).bind(2, afterSeq);
    while (rows.next()) events.push_back({rows.columnInt64(0), rows.columnText(1)});
    if (rows.failed()) return std::nullopt;
    return events;
}

// Reads the columns by position, so the SELECTs of loadMatch() and loadUnfinished() must keep the
// same order. It does not step `row`, which lets loadUnfinished() go on with its own loop
// afterwards.
std::optional<MatchStore::StoredMatch> SqliteMatchStore::readMatch(Statement& row) {
    StoredMatch m;
    m.id = row.columnInt64(0);
    m.code = row.columnText(1);
    m.setup = row.columnText(2);
    m.seed = row.columnText(3);
    m.version = row.columnInt64(4);
    m.finished = row.columnInt(5) != 0;
    m.result = row.columnText(6);
    Statement seats =
        db.prepare("SELECT colour, kind, token_hash FROM seats WHERE match = ? ORDER BY colour");
    seats.bind(1, m.id);
    while (seats.next()) m.seats.push_back({seats.columnInt(0), seats.columnText(1), seats.columnText(2)});
    if (seats.failed()) return std::nullopt;
    // Events are numbered from 1, so asking for those after 0 brings the whole log.
    std::optional<std::vector<Event>> events = eventsAfter(m.id, 0);
    if (!events) return std::nullopt;
    m.events = std::move(*events);
    return m;
}

std::optional<MatchStore::StoredMatch> SqliteMatchStore::loadMatch(std::int64_t match) {
    if (!ok()) return std::nullopt;
    // One read transaction, so the match row and its log are of the same moment.
    if (!db.exec("BEGIN")) return std::nullopt;
    Statement row =
        db.prepare("SELECT id, code, setup, seed, version, finished, result FROM matches WHERE id = ?");
    row.bind(1, match);
    std::optional<StoredMatch> m;
    if (row.next()) m = readMatch(row);
    // Nothing was written, so a rollback is simply the end of the read. It also runs when no match
    // was found.
    rollback();
    return m;
}

std::optional<std::int64_t> SqliteMatchStore::findUnfinishedByCode(const std::string& code) {
    if (!ok()) return std::nullopt;
    Statement row = db.prepare("SELECT id FROM matches WHERE code = ? AND finished = 0");
    row.bind(1, code);
    // The index on open codes allows at most one such row, so the first is the only one.
    if (!row.next()) return std::nullopt;
    return row.columnInt64(0);
}

std::vector<MatchStore::StoredMatch> SqliteMatchStore::loadUnfinished() {
    std::vector<StoredMatch> matches;
    if (!ok() || !db.exec("BEGIN")) return matches;
    Statement rows = db.prepare(
        "SELECT id, code, setup, seed, version, finished, result FROM matches WHERE finished = 0 ORDER BY "
        "id");
    while (rows.next()) {
        std::optional<StoredMatch> m = readMatch(rows);
        if (m)
            matches.push_back(std::move(*m));
        else
            log.prt("match store: match " + std::to_string(rows.columnInt64(0)) + " could not be read");
    }
    rollback();
    return matches;
}

MatchStore::Appended SqliteMatchStore::finishMatch(std::int64_t match, std::int64_t expectedVersion,
                                                   const std::string& result) {
    if (!ok() || !begin()) return Appended::Failed;
    // The version must still be the expected one but is not raised, as finishing adds no event.
    // From then on `finished = 0` fails for this match, so later appends and a second finish come
    // back as conflicts.
    Statement done = db.prepare(
        "UPDATE matches SET finished = 1, result = ? WHERE id = ? AND version = ? AND finished = 0");
    if (!done.bind(1, result).bind(2, match).bind(3, expectedVersion).run()) {
        rollback();
        return Appended::Failed;
    }
    if (done.changes() != 1) {
        rollback();
        return Appended::Conflict;
    }
    return commit() ? Appended::Appended : Appended::Failed;
}

// Grants the lease whatever the match and node, for ttl from now, and records nothing. That is why
// releaseLease() has nothing to undo.
MatchStore::Lease SqliteMatchStore::takeLease(std::int64_t, const std::string&,
                                              std::chrono::milliseconds ttl) {
    return {true, std::chrono::system_clock::now() + ttl};
}

void SqliteMatchStore::releaseLease(std::int64_t, const std::string&) {}

}  // namespace server
