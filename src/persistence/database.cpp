#include "persistence/database.h"

#include <algorithm>
#include <variant>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/HistoryCodec.h"

namespace persistence {

namespace {

using Cell = std::variant<int, const char*>;
using Row = std::vector<Cell>;

// One table of the file: how it is made and what it holds when it is new. The column names and
// types are the file format of every earlier release, so they never change.
struct TableSchema {
    const char* create;
    const char* insert;
    std::vector<Row> rows;
};

std::vector<Row> numberedRows(int count, const Cell& value) {
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({i, value});
    return rows;
}

// In the order they are made on a first launch.
std::vector<TableSchema> tableSchemas() {
    return {
        {"CREATE TABLE saveMsgTable (name integer, nodeID integer, flag integer, nodeNumber integer)",
         "",
         {}},
        {"CREATE TABLE gameMessageTable (name integer, nowTurn integer, sceneNumber integer, day text, "
         "gameType text, bool integer, player1num integer, player2num integer, player3num integer, "
         "player4num integer, player5num integer, player6num integer)",
         "",
         {}},
        {"CREATE TABLE playerMsgTable (name integer, playerType text, playerNumber integer)", "", {}},
        {"CREATE TABLE raceTable (name integer, flag integer, race integer)", "", {}},
        {"CREATE TABLE appHelp (name integer, value)",
         "INSERT INTO appHelp (name, value) VALUES (?1, ?2)",
         {{"helpNum", 5},
          {"winnerNum", 0},
          {"allWin", 0},
          {"all", 0},
          {"speed", 1},
          {"isHelp", 0},
          {"ishard", 1}}},
        {"CREATE TABLE winner (name integer, level integer, point integer)",
         "INSERT INTO winner (name, level, point) VALUES (?1, ?2, ?3)",
         {{"level", 1, 200}}},
        {"CREATE TABLE victory (id integer, value integer)",
         "INSERT INTO victory (id, value) VALUES (?1, ?2)", numberedRows(20, 0)},
        {"CREATE TABLE isover (name integer, value)",
         "INSERT INTO isover (name, value) VALUES (?1, ?2)",
         {{"isgameover", "true"}, {"isMultiplayer", "false"}}},
        {"CREATE TABLE battleFinish (name integer, condition text)",
         "INSERT INTO battleFinish (name, condition) VALUES (?1, ?2)", numberedRows(40, "false")},
        // Added later, beside the earlier tables so that those keep their rows: the settings of
        // the game's additions, and the player's dice figures over every finished match.
        {"CREATE TABLE extraSettings (name integer, value)",
         "INSERT INTO extraSettings (name, value) VALUES (?1, ?2)",
         {{"odds", 1}}},
        // The hints a player needs only until they have done the thing once (1 once done).
        {"CREATE TABLE tips (name integer, value)",
         "INSERT INTO tips (name, value) VALUES (?1, ?2)",
         {{"speedUpTap", 0}}},
        {"CREATE TABLE luckTotals (name integer, attacks integer, captures integer, expected real)",
         "INSERT INTO luckTotals (name, attacks, captures, expected) VALUES (?1, ?2, ?3, ?4)",
         {{"player", 0, 0, 0}}},
        // The leaderboard posts of a stored result until the leaderboard service has them.
        {"CREATE TABLE leaderboardOutbox (post INTEGER PRIMARY KEY, board integer, value real, key text)",
         "",
         {}},
        // Every finished match with its record, and the figures over all of them (kept apart,
        // since the history keeps only the newest matches).
        {"CREATE TABLE matchHistory (id integer PRIMARY KEY, finished text, map integer, board text, "
         "seats text, difficulty integer, result text, hotSeat integer, winner integer, turns integer, "
         "attacks integer, dice integer, record blob)",
         "",
         {}},
        {"CREATE TABLE historyTotals (name integer, value integer)",
         "INSERT INTO historyTotals (name, value) VALUES (?1, ?2)",
         {{"matches0", 0},
          {"wins0", 0},
          {"matches1", 0},
          {"wins1", 0},
          {"matches2", 0},
          {"wins2", 0},
          {"matches3", 0},
          {"wins3", 0},
          {"hotSeat", 0},
          {"streak", 0},
          {"bestStreak", 0},
          {"dice", 0}}},
    };
}

bool insertRows(SqliteDb& db, const TableSchema& schema) {
    if (schema.rows.empty()) return true;
    Statement insert = db.prepare(schema.insert);
    for (const Row& row : schema.rows) {
        insert.reset();
        for (size_t i = 0; i < row.size(); ++i)
            std::visit([&](auto value) { insert.bind(static_cast<int>(i) + 1, value); }, row[i]);
        if (!insert.run()) return false;
    }
    return true;
}

// Several statements that belong together land all or not at all, with a single sync to disk.
// A savepoint, so that inside a caller's transaction they become part of it.
template <typename Body>
bool atomically(SqliteDb& db, Body&& body) {
    if (!db.exec("SAVEPOINT atomically")) return false;
    const bool ok = body();
    if (!ok) db.exec("ROLLBACK TO atomically");
    return db.exec("RELEASE atomically") && ok;
}

}  // namespace

Database::Database(const engine::Files& files, engine::Log& log, const SqliteDb::Stamp& stamp)
    : log(&log), backupFile(files.documentsPath(backupName)) {
    files.ensureDocumentsDir();
    SqliteDb::Opened opened = SqliteDb::openChecked(files.documentsPath(fileName), log, stamp, backupFile);
    db = std::move(opened.db);
    damagedCopy = opened.movedTo;
    outcome = opened.outcome;
    backupWritten = opened.backupWritten;
}

Database::Transaction::Transaction(Database& database) : database(database) {
    if (database.depth++ > 0) return;
    owner = true;
    database.doomed = false;
    database.wrote(database.db.exec("BEGIN IMMEDIATE"));
}

Database::Transaction::~Transaction() {
    if (owner && !done && database.db.inTransaction()) database.db.exec("ROLLBACK");
    if (--database.depth == 0) database.doomed = false;
}

bool Database::Transaction::commit() {
    if (done) return false;
    done = true;
    if (!owner) return !database.doomed;
    if (database.doomed) return false;  // rolled back and reported when it failed
    if (!database.db.exec("COMMIT")) {
        if (database.db.inTransaction()) database.db.exec("ROLLBACK");
        database.wrote(false);
        return false;
    }
    return true;
}

bool Database::wrote(bool ok) {
    if (ok) return true;
    if (depth > 0) {
        if (doomed) return false;  // this transaction's failure has been reported already
        doomed = true;
        if (db.inTransaction()) db.exec("ROLLBACK");
    }
    if (onWriteFailure) onWriteFailure();
    return false;
}

// Every single update goes through here, so that none fails unnoticed and none runs on its own
// after its transaction has failed.
bool Database::update(Statement statement) {
    if (!writable()) return false;
    return wrote(statement.run());
}

// Several statements as one: inside a transaction a failure dooms it; on their own they are a
// savepoint of their own.
template <typename Body>
bool Database::atomicWrite(Body&& body) {
    if (!writable()) return false;
    return wrote(atomically(db, std::forward<Body>(body)));
}

bool Database::backup() { return wrote(db.backupTo(backupFile)); }

// Each table is made inside its own savepoint: a table that already exists fails to be created
// and gets no default rows, and a table whose default rows cannot all be written is not left
// behind half filled (it would never be filled on a later launch). The outer transaction only
// saves a disk sync per table on a first launch.
void Database::createTables() {
    const bool outer = wrote(db.exec("BEGIN"));
    for (const TableSchema& schema : tableSchemas()) {
        if (!db.exec("SAVEPOINT createTable")) continue;
        const bool made = db.exec(schema.create) && insertRows(db, schema);
        if (!made) db.exec("ROLLBACK TO createTable");
        db.exec("RELEASE createTable");
        // A full disk or an I/O error rolls the whole batch back: the tables after it wait for the
        // next start rather than being made one by one outside it.
        if (outer && !db.inTransaction()) {
            wrote(false);
            return;
        }
    }
    if (outer && !wrote(db.exec("COMMIT")) && db.inTransaction()) db.exec("ROLLBACK");
}

std::optional<int> Database::getappHelp(const std::string& name) const {
    Statement query = db.prepare("SELECT value FROM appHelp WHERE name = ?1 ORDER BY rowid");
    query.bind(1, name);
    std::optional<int> value;
    while (query.next()) value = query.isNumber(0) ? std::optional<int>(query.columnInt(0)) : std::nullopt;
    return value;
}

void Database::updataappHelp(const std::string& name, int value) {
    update(
        std::move(db.prepare("UPDATE appHelp SET value = ?1 WHERE name = ?2").bind(1, value).bind(2, name)));
}

std::optional<Winner> Database::getwinner() const {
    Statement query = db.prepare("SELECT level, point FROM winner WHERE name = ?1 ORDER BY rowid");
    query.bind(1, "level");
    std::optional<Winner> winner;
    while (query.next()) {
        if (query.isNumber(0) && query.isNumber(1))
            winner = Winner{query.columnInt(0), query.columnInt(1)};
        else
            winner.reset();
    }
    return winner;
}

void Database::updatawinner(int level, int point) {
    update(std::move(db.prepare("UPDATE winner SET level = ?1, point = ?2 WHERE name = ?3")
                         .bind(1, level)
                         .bind(2, point)
                         .bind(3, "level")));
}

// A value that is not a number reads as 0, an empty place, which the ranking rules skip.
std::vector<int> Database::getvectory() const {
    Statement query = db.prepare("SELECT value FROM victory ORDER BY id, rowid");
    std::vector<int> values;
    while (query.next()) values.push_back(query.isNumber(0) ? query.columnInt(0) : 0);
    return values;
}

// The window is rewritten as a whole, so a failure part-way keeps the previous window rather
// than a mix of two.
void Database::updatavectory(const std::vector<int>& values) {
    atomicWrite([&] {
        Statement update = db.prepare("UPDATE victory SET value = ?1 WHERE id = ?2");
        for (size_t i = 0; i < values.size(); ++i) {
            update.reset();
            if (!update.bind(1, values[i]).bind(2, static_cast<int>(i) + 1).run()) return false;
        }
        return true;
    });
}

std::optional<std::string> Database::getisover(const std::string& name) const {
    Statement query = db.prepare("SELECT value FROM isover WHERE name = ?1 ORDER BY rowid");
    query.bind(1, name);
    std::optional<std::string> value;
    while (query.next())
        value = query.isNull(0) ? std::nullopt : std::optional<std::string>(query.columnText(0));
    return value;
}

void Database::updateisover(const std::string& name, const std::string& value) {
    update(
        std::move(db.prepare("UPDATE isover SET value = ?1 WHERE name = ?2").bind(1, value).bind(2, name)));
}

std::vector<std::string> Database::getBattleSelect() const {
    Statement query = db.prepare("SELECT condition FROM battleFinish ORDER BY rowid");
    std::vector<std::string> conditions;
    while (query.next()) conditions.push_back(query.columnText(0));
    return conditions;
}

void Database::updateBattleSelect(int battle) {
    update(std::move(db.prepare("UPDATE battleFinish SET condition = ?1 WHERE name = ?2")
                         .bind(1, "true")
                         .bind(2, battle)));
}

std::vector<int> Database::getRaceTable(int name) const {
    Statement query = db.prepare("SELECT race FROM raceTable WHERE name = ?1 ORDER BY rowid");
    query.bind(1, name);
    std::vector<int> races;
    while (query.next()) races.push_back(query.columnInt(0));
    return races;
}

void Database::saveRaceTable(int name, const std::vector<int>& races) {
    atomicWrite([&] {
        Statement insert = db.prepare("INSERT INTO raceTable (name, flag, race) VALUES (?1, ?2, ?3)");
        for (size_t i = 0; i < races.size(); ++i) {
            insert.reset();
            if (!insert.bind(1, name).bind(2, static_cast<int>(i) + 1).bind(3, races[i]).run()) return false;
        }
        return true;
    });
}

std::optional<int> Database::getExtraSetting(const std::string& name) const {
    Statement query = db.prepare("SELECT value FROM extraSettings WHERE name = ?1 ORDER BY rowid");
    query.bind(1, name);
    std::optional<int> value;
    while (query.next()) value = query.isNumber(0) ? std::optional<int>(query.columnInt(0)) : std::nullopt;
    return value;
}

void Database::updateExtraSetting(const std::string& name, int value) {
    update(std::move(
        db.prepare("UPDATE extraSettings SET value = ?1 WHERE name = ?2").bind(1, value).bind(2, name)));
}

std::optional<int> Database::getTip(const std::string& name) const {
    Statement query = db.prepare("SELECT value FROM tips WHERE name = ?1 ORDER BY rowid");
    query.bind(1, name);
    std::optional<int> value;
    while (query.next()) value = query.isNumber(0) ? std::optional<int>(query.columnInt(0)) : std::nullopt;
    return value;
}

void Database::updateTip(const std::string& name, int value) {
    update(std::move(db.prepare("UPDATE tips SET value = ?1 WHERE name = ?2").bind(1, value).bind(2, name)));
}

std::optional<LuckTotals> Database::getLuckTotals() const {
    Statement query =
        db.prepare("SELECT attacks, captures, expected FROM luckTotals WHERE name = ?1 ORDER BY rowid");
    query.bind(1, "player");
    std::optional<LuckTotals> totals;
    while (query.next()) {
        if (query.isNumber(0) && query.isNumber(1) && query.isNumber(2))
            totals = LuckTotals{query.columnInt64(0), query.columnInt64(1), query.columnDouble(2)};
        else
            totals.reset();
    }
    return totals;
}

// One statement adds the match to the totals, so they take the whole match or none of it; a
// damaged row is left as it is rather than turned into numbers nobody counted.
void Database::addLuckTotals(const LuckTotals& match) {
    update(std::move(
        db.prepare("UPDATE luckTotals SET attacks = attacks + ?1, captures = captures + ?2, expected = "
                   "expected + ?3 "
                   "WHERE name = ?4 AND typeof(attacks) = 'integer' AND typeof(captures) = 'integer' "
                   "AND typeof(expected) IN ('real', 'integer')")
            .bind(1, match.attacks)
            .bind(2, match.captures)
            .bind(3, match.expected)
            .bind(4, "player")));
}

namespace {

bool addTotal(SqliteDb& db, const char* name, int amount) {
    return db.prepare("UPDATE historyTotals SET value = value + ?1 WHERE name = ?2")
        .bind(1, amount)
        .bind(2, name)
        .run();
}

// Only single-player results make the streak: a hot-seat match is won by whoever sat there.
bool addToTotals(SqliteDb& db, const HistorySummary& s) {
    if (s.hotSeat) return addTotal(db, "hotSeat", 1) && addTotal(db, "dice", s.dice);
    const int d = std::clamp(s.difficulty, 0, HistoryTotals::difficulties - 1);
    const bool won = s.result == "won";
    const std::string matches = "matches" + std::to_string(d), wins = "wins" + std::to_string(d);
    return addTotal(db, matches.c_str(), 1) && addTotal(db, wins.c_str(), won ? 1 : 0) &&
           addTotal(db, "dice", s.dice) &&
           db.prepare(
                 "UPDATE historyTotals SET value = CASE WHEN ?1 THEN value + 1 ELSE 0 END WHERE name = ?2")
               .bind(1, won ? 1 : 0)
               .bind(2, "streak")
               .run() &&
           db.prepare(
                 "UPDATE historyTotals SET value = max(value, (SELECT max(value) FROM historyTotals WHERE "
                 "name = "
                 "?1)) WHERE name = ?2")
               .bind(1, "streak")
               .bind(2, "bestStreak")
               .run();
}

}  // namespace

bool Database::addHistory(const HistoryEntry& entry) {
    const HistorySummary& s = entry.summary;
    const std::string record = historyCodec::encode(entry.record);
    return wrote(atomically(db, [&] {
        const bool inserted =
            db.prepare(
                  "INSERT INTO matchHistory (finished, map, board, seats, difficulty, result, hotSeat, "
                  "winner, "
                  "turns, attacks, dice, record) VALUES (COALESCE(NULLIF(?1, ''), strftime('%Y-%m-%d %H:%M', "
                  "'now')), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
                .bind(1, s.finished)
                .bind(2, s.map)
                .bind(3, s.board)
                .bind(4, s.seats.is_null() ? std::string("[]") : s.seats.dump())
                .bind(5, s.difficulty)
                .bind(6, s.result)
                .bind(7, s.hotSeat ? 1 : 0)
                .bind(8, s.winner)
                .bind(9, s.turns)
                .bind(10, s.attacks)
                .bind(11, s.dice)
                .bindBlob(12, record)
                .run();
        // The oldest go once the newest fill the history: ids only grow, so the limit-th highest
        // id is the oldest kept.
        return inserted && addToTotals(db, s) &&
               db.prepare(
                     "DELETE FROM matchHistory WHERE id < (SELECT id FROM matchHistory ORDER BY id DESC "
                     "LIMIT 1 "
                     "OFFSET ?1)")
                   .bind(1, historyLimit - 1)
                   .run();
    }));
}

namespace {

constexpr const char* summaryColumns =
    "id, finished, map, board, seats, difficulty, result, hotSeat, winner, turns, attacks, dice, record";

// A row read back as written, or absent: numbers where numbers belong, seats a list and the
// record whole by its checksum.
std::optional<HistorySummary> readSummary(const Statement& q) {
    for (int c : {0, 2, 5, 7, 8, 9, 10, 11})
        if (q.columnType(c) != SQLITE_INTEGER) return std::nullopt;
    if (q.columnType(12) != SQLITE_BLOB || !historyCodec::looksWhole(q.columnBlob(12))) return std::nullopt;
    HistorySummary s;
    s.id = q.columnInt64(0);
    s.finished = q.columnText(1);
    s.map = q.columnInt(2);
    s.board = q.columnText(3);
    s.seats = nlohmann::json::parse(q.columnText(4), nullptr, false);
    if (!s.seats.is_array()) return std::nullopt;
    s.difficulty = q.columnInt(5);
    s.result = q.columnText(6);
    if (s.result != "won" && s.result != "lost" && s.result != "given up") return std::nullopt;
    s.hotSeat = q.columnInt(7) != 0;
    s.winner = q.columnInt(8);
    s.turns = q.columnInt(9);
    s.attacks = q.columnInt(10);
    s.dice = q.columnInt(11);
    return s;
}

}  // namespace

std::vector<HistorySummary> Database::historyList() const {
    Statement query =
        db.prepare(std::string("SELECT ") + summaryColumns + " FROM matchHistory ORDER BY id DESC");
    std::vector<HistorySummary> rows;
    while (query.next()) {
        if (auto s = readSummary(query))
            rows.push_back(std::move(*s));
        else
            log->prt("[history] match " + query.columnText(0) + " cannot be read and is left out");
    }
    return rows;
}

std::optional<HistoryEntry> Database::historyEntry(std::int64_t id) const {
    Statement query =
        db.prepare(std::string("SELECT ") + summaryColumns + " FROM matchHistory WHERE id = ?1");
    query.bind(1, id);
    if (!query.next()) return std::nullopt;
    std::optional<HistorySummary> s = readSummary(query);
    std::optional<nlohmann::json> record = s ? historyCodec::decode(query.columnBlob(12)) : std::nullopt;
    if (!record) {
        log->prt("[history] match " + std::to_string(id) + " cannot be read");
        return std::nullopt;
    }
    return HistoryEntry{std::move(*s), std::move(*record)};
}

HistoryTotals Database::historyTotals() const {
    Statement query = db.prepare("SELECT name, value FROM historyTotals ORDER BY rowid");
    HistoryTotals t;
    while (query.next()) {
        if (!query.isNumber(1)) continue;
        const std::string name = query.columnText(0);
        const std::int64_t v = query.columnInt64(1);
        for (int d = 0; d < HistoryTotals::difficulties; ++d) {
            if (name == "matches" + std::to_string(d))
                t.matches[static_cast<std::size_t>(d)] = static_cast<int>(v);
            if (name == "wins" + std::to_string(d)) t.wins[static_cast<std::size_t>(d)] = static_cast<int>(v);
        }
        if (name == "hotSeat") t.hotSeat = static_cast<int>(v);
        if (name == "streak") t.streak = static_cast<int>(v);
        if (name == "bestStreak") t.bestStreak = static_cast<int>(v);
        if (name == "dice") t.dice = v;
    }
    return t;
}

std::vector<GameInfo> Database::getInfo() const {
    Statement query = db.prepare("SELECT name, sceneNumber, day FROM gameMessageTable ORDER BY rowid");
    std::vector<GameInfo> rows;
    while (query.next())
        rows.push_back(GameInfo{query.columnText(0), query.columnInt(1), query.columnText(2)});
    return rows;
}

void Database::queuePost(int board, double value) {
    update(std::move(db.prepare("INSERT INTO leaderboardOutbox (board, value, key) "
                                "VALUES (?1, ?2, lower(hex(randomblob(16))))")
                         .bind(1, board)
                         .bind(2, value)));
}

std::vector<Database::PendingPost> Database::pendingPosts() const {
    Statement query = db.prepare("SELECT post, board, value, key FROM leaderboardOutbox ORDER BY post");
    std::vector<PendingPost> posts;
    while (query.next())
        posts.push_back(PendingPost{query.columnInt64(0), query.columnInt(1), query.columnDouble(2),
                                    query.columnText(3)});
    return posts;
}

void Database::postsDelivered(int64_t lastPost) {
    update(std::move(db.prepare("DELETE FROM leaderboardOutbox WHERE post <= ?1").bind(1, lastPost)));
}

}  // namespace persistence
