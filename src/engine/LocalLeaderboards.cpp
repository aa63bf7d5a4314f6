/*
 * Keeps scores and achievement progress in an SQLite file, one row per leaderboard or achievement.
 * The constructor creates both tables when they are missing, so the later statements can rely on
 * them. Callbacks run before the call that took them returns, and their first value is true on
 * failure. Showing the leaderboards screen passes the result of standings() to the opener.
 */
#include "engine/LocalLeaderboards.h"

namespace engine {

namespace {
const char* localPlayer = "local player";
}

LocalLeaderboards::LocalLeaderboards(std::filesystem::path file, Log& log, const EpochTime& time,
                                     std::vector<Board> boards)
    : log(log), time(time), boards(std::move(boards)) {
    db = std::make_unique<SqliteFile>(std::move(file), log, time.now());
    db->run("CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT PRIMARY KEY, best REAL, last REAL, date INTEGER)");
    db->run("CREATE TABLE IF NOT EXISTS achievements (achievement TEXT PRIMARY KEY, percent REAL, date INTEGER)");
}

void LocalLeaderboards::init(Provider, Callback onAnswer) {
    if (onAnswer) onAnswer({!db->isOpen(), db->isOpen() ? localPlayer : ""});
}

void LocalLeaderboards::login(bool, Callback onAnswer) {
    if (onAnswer) onAnswer({!db->isOpen(), db->isOpen() ? localPlayer : ""});
}

// Every leaderboard of this game counts higher as better (level, wins, points).
void LocalLeaderboards::submitScore(const std::string& leaderboard, double value) {
    // ?2 fills both best and last for a first score. After 7 and then 5, the row holds best 7 and
    // last 5, and the date is that of the 5.
    db->run(
        "INSERT INTO scores (leaderboard, best, last, date) VALUES (?1, ?2, ?2, ?3) "
        "ON CONFLICT(leaderboard) DO UPDATE SET best = max(best, excluded.best), last = excluded.last, "
        "date = excluded.date",
        {leaderboard, value, time.now()});
}

void LocalLeaderboards::unlockAchievement(const std::string& achievement, std::optional<double> percentComplete,
                                          bool, Callback onAnswer) {
    // A call without a percentage means the achievement is complete.
    double percent = percentComplete.value_or(100.0);
    // Progress never goes down: 60 and then 40 leaves 60, though the date still moves to the later
    // call.
    bool ok = db->run(
        "INSERT INTO achievements (achievement, percent, date) VALUES (?1, ?2, ?3) "
        "ON CONFLICT(achievement) DO UPDATE SET percent = max(percent, excluded.percent), date = excluded.date",
        {achievement, percent, time.now()});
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
        // A board with no stored score stays in the list, with best and last empty and date 0.
        Standing s{b, std::nullopt, std::nullopt, 0};
        auto rows = db->query("SELECT best, last, date FROM scores WHERE leaderboard = ?", {b.id});
        // The leaderboard is the primary key, so there is at most one row.
        if (!rows.empty()) {
            s.best = SqliteFile::asReal(rows[0][0]);
            s.last = SqliteFile::asReal(rows[0][1]);
            s.date = SqliteFile::asInt(rows[0][2]);
        }
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace engine
