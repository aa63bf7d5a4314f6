#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/AppContext.h"
#include "presentation/frameNames.h"
#include "screens/Scenes.h"
#include "support/GameWorld.h"

namespace {

using gameworld::GameWorld;
using gameworld::StandIn;

const nlohmann::json twoComputers = nlohmann::json::array({{{"slot", 1}, {"kind", "computer"}},
                                                           {{"slot", 2}, {"kind", "computer"}},
                                                           {{"slot", 3}, {"kind", "none"}},
                                                           {{"slot", 4}, {"kind", "none"}},
                                                           {{"slot", 5}, {"kind", "none"}}});

struct ScenesTest : ::testing::Test {
    GameWorld world;
    // Counts creations rather than visits: 1 after a normal start, 2 after a restart. It shows
    // both a scene built twice by mistake and one wrongly reused.
    int gameCreated = 0;
    nlohmann::json gameParams;

    void startWithMatchScene() {
        world.start([this](engine::Runtime& rt) {
            GameWorld::standIn(rt, "SceneGame", [this](StandIn& s) {
                s.onCreate = [this](const engine::SceneParams& p) {
                    ++gameCreated;
                    gameParams = p.get();
                };
            });
            GameWorld::standIn(rt, "ScenePause");
            GameWorld::standIn(rt, "SceneResult");
        });
        world.run(600);  // the menu's fade
    }
};

TEST_F(ScenesTest, AMatchStartPassesThroughTheLoadingSceneForOneSecond) {
    startWithMatchScene();
    world.app->s->gotoSceneGame({7, twoComputers, "false"});
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneLoading");
    EXPECT_EQ(gameCreated, 0);
    world.rt->frame(1);  // prepared 1 ms after entering, still behind the loading picture
    world.rt->settle();
    EXPECT_EQ(gameCreated, 1);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneLoading");
    EXPECT_NE(world.rt->findShown("image/loading.png"), nullptr);
    // With the 1 ms frame above this makes 999 ms, the last moment at which the loading scene must
    // still be current; the next 1 ms completes the 1000.
    world.rt->frame(998);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneLoading");
    world.rt->frame(1);
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    // Still 1: the scene prepared behind the loading picture is the one that opens, not a second
    // copy.
    EXPECT_EQ(gameCreated, 1);
    EXPECT_EQ(gameParams, nlohmann::json::array({7, twoComputers, "false"}));
    // The menu's view was discarded on the way.
    EXPECT_EQ(world.rt->scenes.scene("SceneMenu"), nullptr);
}

// The missing map and the null table both arrive as JSON null, so the mode keeps its place as the
// third parameter.
TEST_F(ScenesTest, ResumePassesLoadModeWithNoMapAndNoTable) {
    startWithMatchScene();
    world.app->s->gotoSceneGame({std::nullopt, nullptr, "load"});
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    EXPECT_EQ(gameParams, nlohmann::json::array({nullptr, nullptr, "load"}));
}

// The web page fetches a board's pictures when asked: each way to a scene that shows a board asks
// for that board's two pictures, and has the scene change wait for them.
TEST_F(ScenesTest, EveryWayToABoardAsksForItsPicturesAndTheChangeWaitsForThem) {
    startWithMatchScene();
    struct Way {
        const char* what;
        std::function<void(app::AppContext&)> go;
        int board;
    };
    const Way ways[] = {
        {"the set-up", [](app::AppContext& a) { a.s->gotoSceneEncounters(7); }, 7},
        {"the tutorial", [](app::AppContext& a) { a.s->gotoSceneHelp(5); }, 5},
        {"a new match",
         [](app::AppContext& a) {
             a.s->gotoSceneGame({9, twoComputers, "false"});
         },
         9},
        {"a resumed match",
         [](app::AppContext& a) {
             // The resume arguments carry no map, so the board number comes from this hook; 13
             // differs from the other ways' boards, so a leftover number would fail.
             a.savedMatchMap = [] { return std::optional<int>(13); };
             a.s->gotoSceneGame({std::nullopt, nullptr, "load"});
         },
         13},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        // Emptied on each pass so that the size check below counts this way's requests alone.
        world.assets.fetchedFirst.clear();
        way.go(*world.app);
        const std::string n = std::to_string(way.board);
        // Checked before the clock moves: the request has to be made within the call itself. The
        // run at the end of the pass then lets the change finish before the next way starts.
        ASSERT_EQ(world.assets.fetchedFirst.size(), 1u);
        EXPECT_EQ(world.assets.fetchedFirst[0].files,
                  (std::vector<std::string>{"map/bg_" + n + ".png", "map/bgedge_" + n + ".png"}));
        EXPECT_TRUE(world.assets.fetchedFirst[0].sceneWaits);
        world.run(1100);
    }
    // A saved match whose board cannot be read beforehand waits for every board's pictures.
    world.assets.fetchedFirst.clear();
    // Clears the hook that the resumed-match way set in the loop; otherwise board 13 would still
    // be known.
    world.app->savedMatchMap = nullptr;
    world.app->s->gotoSceneGame({std::nullopt, nullptr, "load"});
    EXPECT_EQ(world.assets.fetchedFirst.size(), presentation::frameNames::chooserMaps.size());
}

TEST_F(ScenesTest, RestartBuildsTheMatchSceneAnew) {
    startWithMatchScene();
    world.app->s->gotoSceneGame({7, twoComputers, "false"});
    world.run(1100);
    ASSERT_EQ(gameCreated, 1);
    world.app->s->game = "SceneGame";
    world.app->s->restart({7, twoComputers, "false"});
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    EXPECT_EQ(gameCreated, 2);
}

// The result is requested while the pause overlay is still up: it must take the overlay's place
// and leave the match scene current beneath it. An empty overlay name means that none is showing.
TEST_F(ScenesTest, ResultReplacesThePauseOverlayOverTheMatch) {
    startWithMatchScene();
    world.app->s->gotoSceneGame({7, twoComputers, "false"});
    world.run(1100);
    world.app->s->pause(false, twoComputers, 7);
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.overlayName(), "ScenePause");
    world.app->s->gotoResult({7, twoComputers, "lose", 1, false});
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneResult");
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    EXPECT_EQ(world.rt->scenes.overlay()->params().get()["r_type"], "lose");
    world.app->s->continue_();
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
}

TEST_F(ScenesTest, ANameWithNoSceneYetIsLoggedAndIgnored) {
    world.start();
    world.run(600);
    // A name that no build will ever register, so the case stays true as screens arrive.
    world.app->s->gotoScene("SceneNowhere", {7, twoComputers, "false"});
    // Longer than the loading second, so a change that was merely delayed would show up here too.
    world.run(1100);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    EXPECT_TRUE(world.log.contains("no scene named SceneNowhere"));
}

// Both flags are stored as text and first set to the opposite of what is expected, so the test
// fails if deleteSave leaves either one untouched.
TEST_F(ScenesTest, DeleteSaveMarksThatNoMatchIsSaved) {
    world.start();
    world.app->database->updateisover("isgameover", "false");
    world.app->database->updateisover("isMultiplayer", "true");
    world.app->s->deleteSave();
    EXPECT_EQ(world.app->database->getisover("isgameover"), "true");
    EXPECT_EQ(world.app->database->getisover("isMultiplayer"), "false");
}

}  // namespace
