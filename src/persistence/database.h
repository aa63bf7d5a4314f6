#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "persistence/MatchHistory.h"
#include "persistence/SqliteDb.h"

namespace engine {
class Files;
class Log;
}  // namespace engine

namespace persistence {

// The ranking row of the table `winner`.
struct Winner {
    int level = 0;
    int point = 0;
};

// The player's dice figures over every finished single-player match (row "player" of the table
// `luckTotals`): attacks made, forts captured, and the captures the exact odds expected.
struct LuckTotals {
    int64_t attacks = 0;
    int64_t captures = 0;
    double expected = 0;
};

// One row of `gameMessageTable` as getInfo hands it out.
struct GameInfo {
    std::string name;
    int sceneNumber = 0;
    std::string day;
};

// `database`: the player's progress and settings between launches, in "trelmdatabase.db" in the
// documents directory. The screens and the ranking rules call it directly; nothing is cached, so
// every read sees what the last write stored.
//
// No operation reports a failure: a write that fails leaves the tables as they were, and a read
// that finds no row (or no usable database) answers absent, an empty list or an empty record.
// When a lookup matches several rows, the last row read is the answer.
//
// The file is opened when the object is built and checked with quick_check; a damaged file is
// kept under a dated name and its last backup takes its place, or a fresh file when there is no
// sound backup (see SqliteDb::openChecked). backup() writes that copy after every result.
//
// Writes that fail are not reported to their caller, but they are not silent either: the first
// failed write of a run calls the write-failure handler (start-up tells the player), and every
// later write tries again.
class Database {
public:
    static constexpr const char* fileName = "trelmdatabase.db";
    static constexpr const char* backupName = "trelmdatabase.db.bak";

    // Several operations that must land together: everything written between its start and
    // commit() is stored at once or, after a failure or a crash, not at all. Inside another
    // transaction it joins that one, so the outer commit decides. Not committed means rolled back.
    //
    // The first write that fails inside it (a full disk, an I/O error, a busy or read-only file)
    // rolls the whole transaction back at once and is reported once; every later write until the
    // transaction ends is refused without running. SQLite itself may already have rolled back
    // after such an error, and a write that ran on regardless would be stored on its own.
    class Transaction {
    public:
        explicit Transaction(Database& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // True when the writes are stored (or, joined to an outer transaction, still pending in it).
        bool commit();

    private:
        Database& database;
        bool owner = false;
        bool done = false;
    };

    // A leaderboard post waiting in the outbox. The result's transaction queues its posts with
    // everything else it stores; they are handed to the leaderboard service afterwards, each
    // under its key, so a service that has taken one already knows it when it comes again.
    struct PendingPost {
        int64_t post = 0;  // the outbox row
        int board = 0;     // leaderboard 1 (level), 2 (total wins), 3 (points)
        double value = 0;
        std::string key;  // random, unique to this post
    };

    Database(const engine::Files& files, engine::Log& log, const SqliteDb::Stamp& stamp = SqliteDb::utcStamp);

    // Creates every missing table with its default rows; a table that exists is left as it is,
    // so stored values survive every later launch.
    void createTables();

    // `appHelp`: "helpNum", "winnerNum", "allWin", "all", "speed", "isHelp", "ishard".
    std::optional<int> getappHelp(const std::string& name) const;
    void updataappHelp(const std::string& name, int value);  // a name without a row changes nothing

    // `winner`, row "level".
    std::optional<Winner> getwinner() const;
    void updatawinner(int level, int point);

    // `victory`: the recent-results window, element 0 is row id 1 (the newest result).
    std::vector<int> getvectory() const;
    // Element i goes to row id i + 1; elements past the twentieth match no row.
    void updatavectory(const std::vector<int>& values);

    // `isover`: "isgameover", "isMultiplayer", holding "true" or "false".
    std::optional<std::string> getisover(const std::string& name) const;
    void updateisover(const std::string& name, const std::string& value);

    // `battleFinish`: conditions of rows 1 to 40 in row order; the update sets "true".
    std::vector<std::string> getBattleSelect() const;
    void updateBattleSelect(int battle);

    // `raceTable`: the races stored under a name in row order; saving appends one row per race
    // with flag 1, 2, ... and keeps earlier rows of that name.
    std::vector<int> getRaceTable(int name) const;
    void saveRaceTable(int name, const std::vector<int>& races);

    // `extraSettings`: the settings of the game's additions ("odds": 1 shows the odds badges,
    // 0 hides them), kept apart so the earlier tables keep exactly their rows.
    std::optional<int> getExtraSetting(const std::string& name) const;
    void updateExtraSetting(const std::string& name, int value);  // a name without a row changes nothing

    // `tips`: 1 once the player has done what a hint shows ("speedUpTap": a tap that sped the
    // computers up), 0 before; absent when the row is missing.
    std::optional<int> getTip(const std::string& name) const;
    void updateTip(const std::string& name, int value);

    // `luckTotals`: absent when the row is missing or damaged; adding changes nothing then.
    std::optional<LuckTotals> getLuckTotals() const;
    void addLuckTotals(const LuckTotals& match);

    // `matchHistory`: the newest historyLimit finished matches, each with its whole record, and
    // `historyTotals` over every match stored. addHistory writes the row and the totals together
    // and drops what lies past the limit; inside a result's transaction it is part of it.
    static constexpr int historyLimit = 500;
    bool addHistory(const HistoryEntry& entry);
    // Newest first. A row that cannot be read whole is left out, with a log line; it stays in
    // the file as it is.
    std::vector<HistorySummary> historyList() const;
    // The row with its record decoded; absent (with a log line) when it is missing or damaged.
    std::optional<HistoryEntry> historyEntry(std::int64_t id) const;
    HistoryTotals historyTotals() const;

    // `gameMessageTable`, every row in row order.
    std::vector<GameInfo> getInfo() const;

    // `leaderboardOutbox`: posts queued by a result and not yet handed over, oldest first.
    void queuePost(int board, double value);
    std::vector<PendingPost> pendingPosts() const;
    // Removes the posts up to and including this row once they are handed over.
    void postsDelivered(int64_t lastPost);

    // Opens a transaction; see Transaction.
    Transaction transaction() { return Transaction(*this); }
    // Copies the whole database to "trelmdatabase.db.bak" beside it (online backup, temporary
    // file, flush, rename). The result overlay calls it once its result is stored.
    bool backup();

    // Called once per failed write (updates, transactions, the backup); null ignores them.
    void setWriteFailureHandler(std::function<void()> handler) { onWriteFailure = std::move(handler); }

    // For the application's exit; every operation afterwards answers as if no row existed.
    void close() { db.close(); }
    bool isOpen() const { return db.isOpen(); }
    // Where a damaged file was moved when this object opened the database, empty otherwise.
    const std::filesystem::path& movedAside() const { return damagedCopy; }
    // How the file was found when this object opened it.
    SqliteDb::Outcome openOutcome() const { return outcome; }
    // When the restored backup was written (after Outcome::RestoredBackup).
    std::optional<std::filesystem::file_time_type> restoredBackupTime() const { return backupWritten; }

private:
    // Every write goes through these: refused while the open transaction is doomed; a failure
    // dooms it (rolling it back at once) and is reported.
    bool writable() const { return depth == 0 || !doomed; }
    bool wrote(bool ok);
    bool update(Statement statement);
    template <typename Body>
    bool atomicWrite(Body&& body);

    SqliteDb db;
    engine::Log* log;
    std::filesystem::path damagedCopy;
    std::filesystem::path backupFile;
    SqliteDb::Outcome outcome = SqliteDb::Outcome::Failed;
    std::optional<std::filesystem::file_time_type> backupWritten;
    std::function<void()> onWriteFailure;
    int depth = 0;  // Transaction objects alive, the outermost owning the SQL transaction
    // A write inside the open transaction failed: it was rolled back, and nothing more is written
    // until the outermost Transaction ends.
    bool doomed = false;
};

}  // namespace persistence
