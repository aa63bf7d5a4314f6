// A saved match survives the game being killed: the real binary, headless, driven line by line
// over a pipe, is killed (SIGKILL, no exit handlers) while a computer player is in the middle of
// its turn; started again on the same documents folder, the menu offers the match and resuming it
// brings back the board as it was saved at the start of the human's turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using durability::GameProcess;

// Owner and troops of every fort, the part of the board the save must bring back.
std::vector<std::pair<int, int>> board(const nlohmann::json& dump) {
    std::vector<std::pair<int, int>> out;
    if (!dump.contains("match")) return out;
    for (const auto& f : dump["match"]["forts"])
        out.emplace_back(f["flag"].get<int>(), f["troops"].get<int>());
    return out;
}

TEST(KillResumeTest, AMatchKilledDuringAComputerTurnResumesAsSavedAtTheHumansTurn) {
    fs::path root = gameworld::freshDir();
    fs::path documents = root / "documents";
    std::vector<std::pair<int, int>> saved;
    {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES,
                         {"--match", "7", "--slots", "computer,computer,none,none,none"});
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        game.send("try alert 2");  // a fresh install first asks about the leaderboard login
        ASSERT_EQ(game.send("wait 100"), "ok");
        nlohmann::json atStart = game.dump();
        ASSERT_EQ(atStart["match"]["current"], 1);
        saved = board(atStart);
        ASSERT_FALSE(saved.empty());
        ASSERT_EQ(game.send("tap @btn_endturn_1"), "ok");
        // Into the computers' turns: colour 2 is thinking or attacking now.
        ASSERT_EQ(game.send("wait 1500"), "ok");
        nlohmann::json midTurn = game.dump();
        ASSERT_NE(midTurn["match"]["current"], 1);
        ASSERT_FALSE(midTurn["match"]["humanTurn"]);
        ASSERT_NE(board(midTurn), saved);  // colour 1's reinforcement at least is not in the save
        game.killNow();
    }
    {
        GameProcess game(documents, FORTLINK_DEFAULT_RESOURCES, {});
        ASSERT_EQ(game.send("wait-for SceneMenu 3000"), "ok");
        game.send("try alert 2");
        ASSERT_EQ(game.send("wait 600"), "ok");
        ASSERT_EQ(game.send("tap 480 200"), "ok");
        ASSERT_EQ(game.send("wait-for SceneloadingGame 1000"), "ok");
        ASSERT_EQ(game.send("tap @btn_resume"), "ok");
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        ASSERT_EQ(game.send("wait 100"), "ok");
        nlohmann::json resumed = game.dump();
        EXPECT_EQ(resumed["match"]["current"], 1);
        EXPECT_EQ(resumed["match"]["map"], 7);
        EXPECT_EQ(board(resumed), saved);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
