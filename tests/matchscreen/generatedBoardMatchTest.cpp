// A match on a generated board, through the real binary headless: `--match M-48213` opens the
// board the code makes, the pause overlay shows the code, the saved match resumes on the same
// board in the same state after the game was killed, and the result of giving it up shows the
// code too.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "match/BoardGenerator.h"
#include "support/GameProcess.h"
#include "support/GameWorld.h"

namespace {

namespace fs = std::filesystem;
using durability::GameProcess;

// The share of the board's roads (their midpoints, where no fort token stands) that show the
// painted picture on a screenshot rather than the black of a missing one.
double paintedRoadShare(const fs::path& shot, const match::Board& board) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(shot.string().c_str()),
                                                                SDL_FreeSurface);
    if (!loaded) return 0;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> image(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    int roads = 0, painted = 0;
    for (const match::BoardFort& f : board.forts)
        for (int to : f.linkTable) {
            if (to < f.no) continue;
            const match::BoardFort& t = *board.fort(to);
            const match::ContentPoint a = match::fortPlacement(f, {}), b = match::fortPlacement(t, {});
            const int x = int((a.x + b.x) / 2), y = int((a.y + b.y) / 2);
            const auto* p = static_cast<const Uint8*>(image->pixels) + y * image->pitch + x * 4;
            ++roads;
            painted += p[0] + p[1] + p[2] > 60;
        }
    return roads ? double(painted) / roads : 0;
}

// Everything the board and its state show: each fort's owner, troops, links and place.
nlohmann::json boardOf(const nlohmann::json& dump) {
    return dump.contains("match") ? dump["match"]["forts"] : nlohmann::json();
}

TEST(GeneratedBoardMatch, TheCodesBoardIsPlayedSavedResumedAndItsCodeShown) {
    const fs::path root = gameworld::freshDir();
    const fs::path documents = root / "documents";
    const match::Board made = match::generateBoard({match::BoardSize::Medium, 48213}).board;
    nlohmann::json saved;
    {
        GameProcess game(
            documents, FORTLINK_DEFAULT_RESOURCES,
            {"--match", "M-48213", "--slots", "computer,computer,none,none,none", "--speed", "3"});
        ASSERT_EQ(game.send("wait-for SceneGame 5000"), "ok");
        game.send("try alert 2");  // a fresh install first asks about the leaderboard login
        ASSERT_EQ(game.send("wait 100"), "ok");
        const nlohmann::json atStart = game.dump();
        ASSERT_EQ(atStart["match"]["map"], match::generatedMapNumber({match::BoardSize::Medium, 48213}));
        ASSERT_EQ(atStart["match"]["current"], 1);
        saved = boardOf(atStart);
        ASSERT_EQ(saved.size(), std::size_t(made.fortCount()));
        for (const match::BoardFort& f : made.forts)
            EXPECT_EQ(saved[std::size_t(f.no - 1)]["links"], nlohmann::json(f.linkTable)) << "fort " << f.no;
        const fs::path shot = root / "match.png";
        ASSERT_EQ(game.send("screenshot " + shot.string()), "ok");
        EXPECT_GT(paintedRoadShare(shot, made), 0.9) << "the board's picture is painted under its forts";
        ASSERT_EQ(game.send("tap @btn_pause"), "ok");
        ASSERT_EQ(game.send("wait-for ScenePause 2000"), "ok");
        EXPECT_EQ(game.dump()["pause"]["board"], "M-48213");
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
        ASSERT_EQ(game.send("wait-for SceneGame 5000"), "ok");
        ASSERT_EQ(game.send("wait 100"), "ok");
        const nlohmann::json resumed = game.dump();
        EXPECT_EQ(resumed["match"]["map"], 248213);
        EXPECT_EQ(resumed["match"]["current"], 1);
        EXPECT_EQ(boardOf(resumed), saved);

        ASSERT_EQ(game.send("tap @btn_pause"), "ok");
        ASSERT_EQ(game.send("wait-for ScenePause 2000"), "ok");
        ASSERT_EQ(game.send("tap @btn_restart"), "ok");  // give up, asked first
        ASSERT_EQ(game.send("alert 1"), "ok");
        ASSERT_EQ(game.send("wait-for SceneResult 3000"), "ok");
        EXPECT_EQ(game.dump()["result"]["board"], "M-48213");
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
