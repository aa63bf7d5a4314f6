// The map chooser's new-board page and the board-code pad: a drawn board has a code, drawing
// another changes it, the size choice gives a code of that size, tapping the picture opens the
// set-up on that board with its code shown, and a typed code gives the same board or is refused
// in a player's words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/AppContext.h"
#include "match/BoardGenerator.h"
#include "screens/MapChooser.h"
#include "support/FlowWorld.h"
#include "support/StandInPainter.h"

namespace {

using flowworld::FlowWorld;
using gameworld::GameWorld;

struct NewBoardWorld {
    FlowWorld world;
    support::StandInPainter painter;

    void open(int isHelp = 1) {
        world.start();
        world.app->boardPictures->setPainter(painter.painter());
        world.app->database->updataappHelp("isHelp", isHelp);
        world.run(600);
        world.app->s->gotoSceneMap();
        world.rt->settle();
        world.run(600);
        ASSERT_EQ(world.rt->scenes.currentName(), "SceneMap");
    }
    void toNewBoardPage() {
        for (int page = 1; page < screens::newBoardPage; ++page) {
            world.tapOn("right");
            world.run(600);
        }
        ASSERT_EQ(chooser()["page"], screens::newBoardPage);
    }
    nlohmann::json chooser() { return world.sceneDump("mapChooser"); }
    std::string code() { return chooser()["newBoard"]["code"].get<std::string>(); }
    bool shown(const std::string& name) {
        auto* o = world.named(name);
        return o && o->isShownOnStage();
    }
};

struct NewBoard : ::testing::Test, NewBoardWorld {};

TEST_F(NewBoard, DrawAnotherChangesTheCodeAndThePictureOpensTheSetUpOnThatBoard) {
    open();
    world.run(600);
    EXPECT_TRUE(painter.painted.empty()) << "a chooser that stays on the shipped boards paints nothing";
    toNewBoardPage();
    const std::string first = code();
    ASSERT_EQ(first.substr(0, 2), "M-") << "a new board is medium until a size is chosen";
    EXPECT_TRUE(shown("newBoardPreview")) << "painted while the pages turned";
    world.tapOn("newBoardDraw");
    EXPECT_TRUE(chooser()["newBoard"]["painting"]) << "the picture follows the painting";
    EXPECT_TRUE(shown("newBoardProgress"));
    const std::string second = code();
    EXPECT_NE(second, first);
    world.run(100);
    EXPECT_FALSE(chooser()["newBoard"]["painting"]);
    world.tapOn("newBoardLarge");
    world.run(100);
    const std::string large = code();
    EXPECT_EQ(large.substr(0, 2), "L-");
    ASSERT_EQ(painter.painted.size(), 3u);
    EXPECT_EQ(match::boardCodeText(painter.painted.back()), large) << "the board painted is the one shown";

    world.tapOn("newBoardPreview");
    world.run(600);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneEncounters");
    const nlohmann::json setUp = world.sceneDump("encounters");
    const auto parsed = [](const std::string& text) {
        std::string why;
        return match::generatedMapNumber(*match::parseBoardCode(text, why));
    };
    EXPECT_EQ(setUp["map"], parsed(large));
    EXPECT_EQ(setUp["board"], large);
    EXPECT_TRUE(shown("boardCode")) << "the set-up writes the code on the board's picture";

    // Back to the chooser: the same board is on its page, not a new one.
    world.tapOn("enemies_back");
    world.run(1400);
    EXPECT_EQ(chooser()["page"], screens::newBoardPage);
    EXPECT_EQ(code(), large);
}

// A painting that could not run (in the browser, the painter's program not fetched) shows no
// board that is not one: the page says so and the picture's place does not start a match.
TEST_F(NewBoard, ABoardThatCannotBePaintedIsSaidSoAndNotStarted) {
    painter.fail = true;
    open();
    toNewBoardPage();
    world.run(100);
    EXPECT_TRUE(shown("newBoardFailed"));
    EXPECT_EQ(world.named("newBoardPreview"), nullptr);
    world.tapOn("newBoardSpot");
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMap");
}

TEST_F(NewBoard, BeforeTheFirstResultThePageDrawsNothing) {
    open(0);
    toNewBoardPage();
    EXPECT_TRUE(shown("newBoardNote"));
    EXPECT_EQ(world.named("newBoardDraw"), nullptr);
    EXPECT_TRUE(painter.painted.empty());
}

TEST_F(NewBoard, ATypedCodeGivesThatBoardOrIsRefusedWithTheReason) {
    struct Case {
        const char* size;    // "" for none chosen
        const char* digits;  // typed on the pad
        const char* code;    // the board shown, or "" when refused
        const char* says;    // what the refusal says
    };
    const Case cases[] = {
        {"S", "482", "S-482", ""},
        {"L", "000070", "L-7", ""},  // the pad takes five digits: 00007
        {"M", "99999", "M-99999", ""},
        {"", "482", "", "Choose the size"},
        {"M", "", "", "Type the board's number"},
        {"L", "0", "", "1 to 99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.digits);
        NewBoardWorld fresh;
        fresh.open();
        fresh.toNewBoardPage();
        fresh.world.tapOn("newBoardCodeEntry");
        fresh.world.run(600);
        ASSERT_EQ(fresh.world.rt->scenes.currentName(), "SceneBoardCode");
        if (*c.size) fresh.world.tapOn(std::string("size") + c.size);
        for (const char* d = c.digits; *d; ++d) fresh.world.tapOn(std::string("pad") + *d);
        fresh.world.tapOn("boardCodeShow");
        fresh.world.run(1400);
        if (*c.code) {
            ASSERT_EQ(fresh.world.rt->scenes.currentName(), "SceneMap");
            EXPECT_EQ(fresh.chooser()["page"], screens::newBoardPage);
            EXPECT_EQ(fresh.code(), c.code);
        } else {
            ASSERT_EQ(fresh.world.rt->scenes.currentName(), "SceneBoardCode");
            const std::string hint = fresh.world.sceneDump("boardCode")["hint"];
            EXPECT_NE(hint.find(c.says), std::string::npos) << hint;
        }
    }
}

}  // namespace

namespace {

// A generated board not painted yet is painted on the loading scene first: the progress shows
// from the second frame, the match is prepared only once the pictures are there (it names them
// as it builds), and it still opens no sooner than the loading scene's 1000 ms.
TEST(LoadingAGeneratedBoard, PaintsFirstWithProgressThenOpensTheMatch) {
    FlowWorld world;
    int preparedAt = -1, painted = 0;
    support::StandInPainter painter;
    painter.steps = 40;  // some 40 frames
    world.start([&](engine::Runtime& rt) {
        GameWorld::standIn(rt, "SceneGame", [&](gameworld::StandIn& s) {
            s.onCreate = [&](const engine::SceneParams&) {
                preparedAt = int(world.rt->clock.now());
                painted = world.app->boardPictures->ready(248213);
            };
        });
    });
    world.app->boardPictures->setPainter(painter.painter());
    world.run(600);
    const int startedAt = int(world.rt->clock.now());
    screens::GameArgs args;
    args.map = 248213;
    args.playerTable = nlohmann::json::array();
    world.app->s->gotoSceneGame(args);
    world.rt->settle();
    world.run(48);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneLoading");
    auto* progress = world.named("boardProgress");
    ASSERT_TRUE(progress && progress->isShownOnStage()) << "the painting takes longer than a frame";
    EXPECT_EQ(preparedAt, -1) << "not before the pictures are there";
    world.run(1400);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneGame");
    EXPECT_TRUE(painted) << "the match was prepared with its board painted";
    EXPECT_GE(preparedAt - startedAt, 40 * 16);
    EXPECT_FALSE(world.named("boardProgress") && world.named("boardProgress")->isShownOnStage());
}

}  // namespace

namespace {

// A player who draws board after board keeps only the last few painted; an older one is painted
// again (the same code, the same picture) when it is asked for again.
TEST(BoardPicturesKept, OnlyTheLastFewBoardsStayPainted) {
    FlowWorld world;
    world.start();
    support::StandInPainter painter;
    world.app->boardPictures->setPainter(painter.painter());
    screens::BoardPictures& pictures = *world.app->boardPictures;
    const int first = 100001;
    for (int n = 0; n <= int(screens::BoardPictures::keptBoards); ++n) pictures.request(first + n);
    world.run(16 * 4 * 6);
    EXPECT_FALSE(pictures.ready(first)) << "the oldest of five was let go";
    for (int n = 1; n <= int(screens::BoardPictures::keptBoards); ++n)
        EXPECT_TRUE(pictures.ready(first + n)) << n;
    EXPECT_TRUE(pictures.ready(7)) << "a shipped map's pictures are its files";
    pictures.request(first);
    world.run(16 * 4);
    EXPECT_TRUE(pictures.ready(first));
    EXPECT_EQ(painter.painted.size(), screens::BoardPictures::keptBoards + 2);
}

}  // namespace
