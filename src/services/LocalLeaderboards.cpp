#include "services/LocalLeaderboards.h"

namespace services {

LocalLeaderboards::LocalLeaderboards(std::filesystem::path file, engine::Log& log,
                                     const engine::EpochTime& time, std::vector<Board> boards)
    : log(log), time(time), boards(std::move(boards)) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    backupFile = file;
    backupFile += ".bak";
    persistence::SqliteDb::Opened opened = persistence::SqliteDb::openChecked(
        file, log, [&time] { return time.utcStamp(); }, backupFile);
    db = std::move(opened.db);
    outcome = opened.outcome;
    // One transaction: a first start syncs the file once, not once per table.
    if (!db.exec("BEGIN")) return;
    const bool made = db.exec(
        "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT PRIMARY KEY, best REAL, last REAL, date "
        "INTEGER);"
        "CREATE TABLE IF NOT EXISTS achievements (achievement TEXT PRIMARY KEY, percent REAL, date "
        "INTEGER);"
        "CREATE TABLE IF NOT EXISTS deliveredPosts (postKey TEXT PRIMARY KEY, date INTEGER);");
    db.exec(made ? "COMMIT" : "ROLLBACK");
}

// A file that cannot be opened is the one way the local service fails: the game then shows its
// login error, as it would for a service that is down.
LocalLeaderboards::Answer LocalLeaderboards::loginAnswer() const {
    if (!db.isOpen()) return {true, ""};
    return {false, "local player"};
}

void LocalLeaderboards::init(Provider, Callback onAnswer) {
    if (onAnswer) onAnswer(loginAnswer());
}

void LocalLeaderboards::login(bool, Callback onAnswer) {
    if (onAnswer) onAnswer(loginAnswer());
}

// Every leaderboard of this game counts higher as better (level, wins, points).
bool LocalLeaderboards::storeScore(const std::string& leaderboard, double value) {
    return db
        .prepare(
            "INSERT INTO scores (leaderboard, best, last, date) VALUES (?1, ?2, ?2, ?3) "
            "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best), last = excluded.last, "
            "date = excluded.date")
        .bind(1, leaderboard)
        .bind(2, value)
        .bind(3, time.now())
        .run();
}

void LocalLeaderboards::submitScore(const std::string& leaderboard, double value) {
    // Scores are only posted by results, so this is the backup after every result.
    if (storeScore(leaderboard, value)) db.backupTo(backupFile);
}

bool LocalLeaderboards::submitScoreOnce(const std::string& leaderboard, double value,
                                        const std::string& postKey) {
    if (postKey.empty()) {
        submitScore(leaderboard, value);
        return true;
    }
    if (!db.exec("BEGIN IMMEDIATE")) return false;
    auto known = db.prepare("SELECT 1 FROM deliveredPosts WHERE postKey = ?1");
    if (known.bind(1, postKey).next()) {
        db.exec("ROLLBACK");
        return true;
    }
    // The keys are only needed while their post may come again, which is until the game's own
    // outbox has let it go; the newest few hundred are plenty.
    const bool stored = storeScore(leaderboard, value) &&
                        db.prepare("INSERT INTO deliveredPosts (postKey, date) VALUES (?1, ?2)")
                            .bind(1, postKey)
                            .bind(2, time.now())
                            .run() &&
                        db.exec(
                            "DELETE FROM deliveredPosts WHERE rowid NOT IN "
                            "(SELECT rowid FROM deliveredPosts ORDER BY rowid DESC LIMIT 300)") &&
                        db.exec("COMMIT");
    if (!stored) {
        if (db.inTransaction()) db.exec("ROLLBACK");
        log.prt("[Leaderboards]: a score could not be stored; it is handed over again later");
        return false;
    }
    db.backupTo(backupFile);
    return true;
}

void LocalLeaderboards::unlockAchievement(const std::string& achievement,
                                          std::optional<double> percentComplete, bool, Callback onAnswer) {
    bool ok = db.prepare(
                    "INSERT INTO achievements (achievement, percent, date) VALUES (?1, ?2, ?3) "
                    "ON CONFLICT(achievement) DO UPDATE SET percent = max(percent, excluded.percent), "
                    "date = excluded.date")
                  .bind(1, achievement)
                  .bind(2, percentComplete.value_or(100.0))
                  .bind(3, time.now())
                  .run();
    if (onAnswer) onAnswer({!ok, ok ? "unlocked" : "not stored"});
}

void LocalLeaderboards::showScreen(const std::string& name) {
    if (name == "leaderboards" && screenOpener) {
        screenOpener(standings());
        return;
    }
    // The game posts no achievements and has no friends list; the desktop has no screen for them.
    log.prt("[Leaderboards]: no " + name + " screen on this desktop.");
}

std::vector<LocalLeaderboards::Standing> LocalLeaderboards::standings() const {
    std::vector<Standing> out;
    for (const auto& b : boards) {
        Standing s{b, std::nullopt, std::nullopt, 0};
        auto st = db.prepare("SELECT best, last, date FROM scores WHERE leaderboard = ?");
        if (st.bind(1, b.id).next()) {
            s.best = st.columnDouble(0);
            s.last = st.columnDouble(1);
            s.date = st.columnInt64(2);
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace services
