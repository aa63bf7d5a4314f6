#pragma once
// What the player's files hold, read the way the next start reads them, and a saved match one
// attack from its win: shared by the durability tests that break the game's writes (kills, full
// disks, damaged files) and judge what is left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/RecordFiles.h"
#include "persistence/RecordIntegrity.h"
#include "persistence/SqliteDb.h"
#include "persistence/database.h"
#include "support/GameProcess.h"

namespace durability {

namespace fs = std::filesystem;
using nlohmann::json;

// These tests start the game hundreds of times and every run syncs its files some thirty times:
// in memory (/dev/shm, where there is one) a sync costs nothing, and what is counted and judged
// is the same.
inline fs::path freshDir() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base =
        fs::is_directory(shm, ec) && access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
    std::string pattern = (base / "fortlink-durability-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

// A copy that keeps each file's time, which the game compares (a match saved after the last
// backup of the progress database).
inline void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove_all(to, ec);
    fs::copy(from, to, fs::copy_options::recursive);
    for (auto it = fs::recursive_directory_iterator(from, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code one;
        const fs::path target = to / fs::relative(it->path(), from, one);
        fs::last_write_time(target, fs::last_write_time(it->path(), one), one);
    }
}

inline void touch(const fs::path& file) { std::ofstream(file) << ""; }

// What the progress database holds, read the way the next start reads it (a hot journal left
// by the kill is rolled back first).
struct Progress {
    std::string isgameover, isMultiplayer;
    int all = -1, allWin = -1, winnerNum = -1, helpNum = -1, isHelp = -1, level = -1, point = -1;
    std::vector<int> window;
    std::string luck;         // the luck totals row, as text
    std::string scores;       // every leaderboard's best and last value, as text
    int outbox = 0;           // posts not yet handed to the leaderboards
    int history = 0;          // matches kept in the history, each with its record
    bool backupSound = true;  // no backup, or one that passes quick_check

    bool sameCounters(const Progress& o) const {
        return all == o.all && allWin == o.allWin && winnerNum == o.winnerNum && helpNum == o.helpNum &&
               isHelp == o.isHelp && level == o.level && point == o.point && window == o.window;
    }
    bool operator==(const Progress& o) const {
        return sameCounters(o) && isgameover == o.isgameover && isMultiplayer == o.isMultiplayer &&
               luck == o.luck && scores == o.scores && outbox == o.outbox && history == o.history;
    }
    std::string text() const {
        std::ostringstream out;
        out << "isgameover=" << isgameover << " isMultiplayer=" << isMultiplayer << " all=" << all
            << " allWin=" << allWin << " winnerNum=" << winnerNum << " helpNum=" << helpNum
            << " isHelp=" << isHelp << " level=" << level << " point=" << point << " window=";
        for (int v : window) out << v;
        out << " luck=" << luck << " scores=" << scores << " outbox=" << outbox << " history=" << history;
        return out.str();
    }
};

inline std::string leaderboardScores(const fs::path& documents) {
    std::string text;
    if (!fs::exists(documents / "leaderboards.db")) return "none";
    persistence::SqliteDb board(documents / "leaderboards.db", persistence::SqliteDb::Access::ReadOnly);
    auto rows = board.prepare("SELECT leaderboard, best, last FROM scores ORDER BY leaderboard");
    while (rows.next())
        text += rows.columnText(0) + ":" + std::to_string(rows.columnInt(1)) + "/" +
                std::to_string(rows.columnInt(2)) + " ";
    auto keys = board.prepare("SELECT count(*) FROM deliveredPosts");
    if (keys.next()) text += "posts:" + std::to_string(keys.columnInt(0));
    return text;
}

inline Progress readProgress(const fs::path& documents) {
    engine::Log log(false);
    log.setCapture(true);
    engine::Files files(documents, documents);
    Progress p;
    {
        persistence::Database db(files, log, [] { return std::string("00000000-000000"); });
        p.isgameover = db.getisover("isgameover").value_or("?");
        p.isMultiplayer = db.getisover("isMultiplayer").value_or("?");
        p.all = db.getappHelp("all").value_or(-1);
        p.allWin = db.getappHelp("allWin").value_or(-1);
        p.winnerNum = db.getappHelp("winnerNum").value_or(-1);
        p.helpNum = db.getappHelp("helpNum").value_or(-1);
        p.isHelp = db.getappHelp("isHelp").value_or(-1);
        auto w = db.getwinner();
        p.level = w ? w->level : -1;
        p.point = w ? w->point : -1;
        p.window = db.getvectory();
        if (auto luck = db.getLuckTotals())
            p.luck = std::to_string(luck->attacks) + "/" + std::to_string(luck->captures) + "/" +
                     std::to_string(luck->expected);
        p.outbox = int(db.pendingPosts().size());
        p.history = int(db.historyList().size());
    }
    p.scores = leaderboardScores(documents);
    const fs::path backup = documents / persistence::Database::backupName;
    if (fs::exists(backup)) {
        persistence::SqliteDb copy(backup, persistence::SqliteDb::Access::ReadOnly);
        p.backupSound = copy.isOpen() && copy.quickCheck() == persistence::SqliteDb::Check::Ok;
    }
    return p;
}

// The saved match as the next start would decode it; null when it does not decode.
inline json savedMatch(const fs::path& documents) {
    auto text = engine::Files::readAll(documents / "Game.json");
    return text ? json::parse(*text, nullptr, false) : json();
}

// Fort 1 of map 7 and the first fort it links to.
inline std::pair<int, int> attackPair() {
    std::ifstream in(fs::path(FORTLINK_DEFAULT_RESOURCES) / "dat" / "maps.json");
    json maps = json::parse(in);
    return {1, maps["map_7"]["fort_1"]["road"][0].get<int>()};
}

// A real first match on map 7 against one computer, saved by the game at its first turn;
// then the saved board is rewritten so that the player holds every fort but one, fort 1 has
// ten troops and the fort linked to it is the computer's last, with one: one attack wins.
inline void makeWinnableMatch(const fs::path& templateDocs, bool consent) {
    {
        GameProcess game(templateDocs, FORTLINK_DEFAULT_RESOURCES,
                         {"--match", "7", "--slots", "computer,none,none,none,none", "--speed", "3"});
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        // A fresh install first asks about the leaderboard login: yes, so results post scores too.
        game.send(consent ? "try alert 1" : "try alert 2");
        ASSERT_EQ(game.send("wait 300"), "ok");
        ASSERT_EQ(game.send("exit"), "ok");
        ASSERT_FALSE(game.endedBySignal());
    }
    json saved = savedMatch(templateDocs);
    ASSERT_TRUE(saved.is_object());
    auto [strong, weak] = attackPair();
    const std::size_t forts = saved["nodeTable"].size();
    json nodeTable = json::object();
    for (std::size_t no = 1; no <= forts; ++no) {
        const int n = int(no);
        nodeTable[std::to_string(no)] = {
            {"no", n}, {"flag", n == weak ? 2 : 1}, {"nodeNumber", n == strong ? 10 : 1}};
    }
    saved["nodeTable"] = nodeTable;
    saved["game"]["2"] = 1;
    // Written as the game writes a record: the pair and its copy, so it reads as a whole save.
    const std::string content = saved.dump();
    ASSERT_NE(persistence::RecordFiles(templateDocs / "Game.json")
                  .write(content, persistence::integrityText("Game", false, content)),
              persistence::RecordFiles::Written::Failed);
    ASSERT_EQ(readProgress(templateDocs).isgameover, "false");
}

}  // namespace durability
