/*
 * Runs the whole game in a test world up to the main menu and works it by taps, touches and keys.
 * Results are read from three sides: the scene or overlay now showing, the named objects on the
 * display, and the values in the database or audio. Tests start the menu first and then let time
 * run after an action, because scene changes, panel drops and counting take time on the world's
 * clock.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "presentation/ui.h"
#include "screens/SceneMenu.h"
#include "support/GameWorld.h"

namespace {

using gameworld::GameWorld;
using gameworld::StandIn;

struct MenuTest : ::testing::Test {
    GameWorld world;

    void start(engine::DeviceInfo device = {}) {
        world.start(
            [](engine::Runtime& rt) {
                GameWorld::standIn(rt, "SceneMap");
                GameWorld::standIn(rt, "SceneloadingGame");
            },
            device);
        world.run(600);
        ASSERT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    }
    // Texts are numbered from 0 in the order of the dump: in the menu 0 is the points and 1 the
    // level. An index past the end gives an empty string, not an error.
    std::string text(int index) const {
        auto texts = world.rt->dump()["texts"];
        return texts.size() > size_t(index) ? texts[index]["text"].get<std::string>() : "";
    }
    // The n-th look of a named button, counted from 1. Gives null when there is no such object or
    // it is not a group; the cast accepts a null pointer.
    engine::DisplayObject* frame(int n, const std::string& item) {
        auto* o = world.named(item);
        auto* b = dynamic_cast<engine::Group*>(o);
        return b ? b->child(n) : nullptr;
    }
};

TEST_F(MenuTest, FreshInstallShowsTwoHundredPointsLevelOneAndPlayGoesToTheMapChooser) {
    start();
    EXPECT_EQ(text(0), "200");
    EXPECT_EQ(text(1), "1");
    world.rt->input.tap(480, 200);
    world.rt->settle();
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMap");
}

TEST_F(MenuTest, WithASavedMatchPlayOpensTheResumePrompt) {
    start();
    // Marks a match as not over, which is what makes play ask about resuming. The prompt is an
    // overlay, so the menu stays the current scene beneath it.
    world.app->database->updateisover("isgameover", "false");
    world.rt->input.tap(480, 200);
    world.rt->settle();
    EXPECT_EQ(world.rt->scenes.overlayName(), "SceneloadingGame");
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
}

TEST_F(MenuTest, TouchesInTheButtonRowNeverStartPlay) {
    start();
    int bottom = world.app->contentHeight - screens::SceneMenu::buttonRowHeight;
    world.rt->input.tap(20, bottom + 10);
    // A drag that starts in the button row and is lifted on the play area. Where the touch began
    // decides, so this must not start play either.
    world.rt->input.touch(engine::TouchPhase::Began, 0, 20, bottom + 10);
    world.rt->input.touch(engine::TouchPhase::Moved, 0, 20, 100);
    world.rt->input.touch(engine::TouchPhase::Ended, 0, 20, 100);
    world.run(600);
    EXPECT_EQ(world.rt->scenes.currentName(), "SceneMenu");
}

TEST_F(MenuTest, OutsidePageButtonsOpenTheConfiguredAddresses) {
    // The iPhone profile has both page buttons and the game centre button in its row.
    start(*engine::DeviceProfiles::find("iPhone"));
    world.tapOn("btn_facebook");
    world.tapOn("btn_moregame");
    EXPECT_EQ(world.rt->system.openedAddresses(),
              (std::vector<std::string>{"https://social.example/page", "https://catalog.example/games"}));
    EXPECT_NE(world.named("btn_gamecenter"), nullptr);
}

TEST(MenuPages, AnOutsidePageButtonWithoutAnAddressIsNotShown) {
    struct Case {
        const char* social;
        const char* catalog;
        bool socialShown, catalogShown;
    };
    for (const Case& c : {Case{"", "https://catalog.example/games", false, true},
                          Case{"https://social.example/page", "", true, false}, Case{"", "", false, false}}) {
        SCOPED_TRACE(std::string(c.social) + " | " + c.catalog);
        GameWorld world;
        // The addresses are set before start, because start-up brings the menu up and its row is
        // laid out from them.
        world.settings.set("socialPage", c.social);
        world.settings.set("catalogPage", c.catalog);
        world.start([](engine::Runtime& rt) { GameWorld::standIn(rt, "SceneMap"); },
                    *engine::DeviceProfiles::find("iPhone"));
        world.run(600);
        EXPECT_EQ(world.named("btn_facebook") != nullptr, c.socialShown);
        EXPECT_EQ(world.named("btn_moregame") != nullptr, c.catalogShown);
        // The buttons left stay centred as a row.
        auto* options = world.named("btn_option");
        auto* history = world.named("btn_history");
        ASSERT_TRUE(options && history && world.named("btn_gamecenter"));
        // Options, history and game centre are there in every case, and each page button shown
        // adds one, as true counts as 1.
        int shown = 3 + c.socialShown + c.catalogShown;
        double spacing = history->x - options->x;
        // The middle of an evenly spaced row is its first button plus half the distance to the
        // last. With 4 buttons that is 1.5 spacings, and it must fall on the middle of the content
        // width.
        EXPECT_NEAR(options->x + spacing * (shown - 1) / 2.0, world.app->contentWidth / 2.0, 0.5);
    }
}

TEST_F(MenuTest, AndroidShowsThePlayServicesButtonAndNoCataloguePage) {
    engine::DeviceInfo android;
    android.model = "Nexus 5";
    android.platformName = "Android";
    android.targetStore = "google";
    start(android);
    EXPECT_NE(world.named("googleplay"), nullptr);
    EXPECT_EQ(world.named("btn_gamecenter"), nullptr);
    EXPECT_EQ(world.named("btn_moregame"), nullptr);
}

TEST_F(MenuTest, OptionsSwitchMusicAndSoundAndTheirLooksFollow) {
    start();
    world.tapOn("btn_option");
    world.run(600);  // the panel's drop
    ASSERT_EQ(world.rt->scenes.overlayName(), "SceneOptions");
    auto& audio = *world.app->audiobase;

    world.tapOn("btn_music");
    EXPECT_FALSE(audio.state().music);
    EXPECT_LT(audio.level("music"), 0);
    EXPECT_TRUE(frame(1, "btn_music")->isVisible);
    EXPECT_TRUE(frame(2, "btn_music")->isVisible);  // the off look over the note
    world.tapOn("btn_music");
    EXPECT_TRUE(audio.state().music);
    EXPECT_FALSE(frame(2, "btn_music")->isVisible);

    // The sound button swaps its two looks, unlike the music button, whose first look stays
    // visible under the second.
    world.tapOn("btn_sound");
    EXPECT_FALSE(audio.state().sound);
    EXPECT_FALSE(frame(1, "btn_sound")->isVisible);
    EXPECT_TRUE(frame(2, "btn_sound")->isVisible);
}

TEST_F(MenuTest, SpeedChosenInOptionsIsStoredAndShownNextTime) {
    start();
    world.tapOn("btn_option");
    world.run(600);
    EXPECT_TRUE(frame(2, "btn1")->isVisible);  // a fresh install plays at speed 1
    world.tapOn("btn3");
    EXPECT_EQ(world.app->database->getappHelp("speed"), 3);
    EXPECT_TRUE(frame(2, "btn3")->isVisible);
    EXPECT_FALSE(frame(2, "btn1")->isVisible);

    world.tapOn("help_arms_close");
    world.run(100);
    EXPECT_EQ(world.rt->scenes.overlayName(), "");
    // Written while the options are closed, so the overlay has to read the database when it opens
    // and cannot rely on the choice tapped before.
    world.app->database->updataappHelp("speed", 2);  // as the pause overlay would
    world.tapOn("btn_option");
    world.run(600);
    EXPECT_TRUE(frame(2, "btn2")->isVisible);
    EXPECT_FALSE(frame(2, "btn3")->isVisible);
}

TEST_F(MenuTest, ClosingAnOverlayCountsThePointsToTheStoredValue) {
    start();
    world.tapOn("btn_option");
    world.run(600);
    // The stored values change behind the open overlay; closing it is what makes the menu pick
    // them up.
    world.app->database->updatawinner(3, 295);
    world.tapOn("help_arms_close");
    // From 200 to 295 takes 30 steps of 100 ms, 3000 ms in all. At 1600 ms the points are about
    // halfway while the level has already changed; after 3200 ms the count is over.
    world.run(1600);
    EXPECT_NE(text(0), "295");  // still counting: 30 steps of 100 ms
    EXPECT_EQ(text(1), "3");
    world.run(1600);
    EXPECT_EQ(text(0), "295");
}

TEST_F(MenuTest, StartUpKeepsTheScreenAwakeAndDrawsUncolouredTextBrown) {
    start();
    EXPECT_FALSE(world.rt->system.idleTimerOn());
    auto plain = world.rt->display.newText(world.rt->display.scenesLayer(), {"note", "", 20, std::nullopt});
    EXPECT_EQ(plain->color, (engine::Color{138, 86, 64, 255}));
    EXPECT_EQ(world.app->front, "Squealer");
    EXPECT_EQ(world.app->contentWidth, 960);
    EXPECT_EQ(world.app->contentHeight, 640);
}

TEST_F(MenuTest, AMenuShownAgainStillBlinksItsStartPrompt) {
    start();
    // Leaving the menu clears its running effects, so entering it again has to start the blink
    // anew.
    world.app->s->gotoSceneMenu();  // left (its effects cleared) and entered again
    world.run(600);
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    auto* prompt = world.named("btn_start");
    ASSERT_NE(prompt, nullptr);
    world.run(240);
    double a1 = prompt->alpha;
    world.run(256);
    double a2 = prompt->alpha;
    // Two moments 256 ms apart are compared, because a prompt that no longer blinks would keep the
    // same alpha.
    EXPECT_NE(a1, a2);
}

TEST_F(MenuTest, DustCloudsStartEveryCrossingAgainFromTheRight) {
    start();
    auto cloudX = [&](const std::string& file) {
        // Stays far off the screen when no image uses the file, so a missing cloud fails the
        // comparison.
        double x = -1e9;
        // A std::function, since the walk has to call itself for the children of every group.
        std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& o) {
            if (auto* img = dynamic_cast<engine::Image*>(&o); img && img->file == file) x = img->x;
            if (auto* g = dynamic_cast<engine::Group*>(&o))
                for (auto& c : g->children()) walk(*c);
        };
        walk(world.rt->display.stage());
        return x;
    };
    auto runTo = [&](int64_t t) {
        while (world.rt->clock.now() < t) world.rt->frame(16);
    };
    // Both clouds set off from the right when the menu came up at 0: the first crosses to -568
    // in 1500 ms, the second in 2500 ms, and each lap starts from the right again.
    double right = world.app->contentWidth + 568.0, width = right + 568.0;
    // Time within the present lap gives the way travelled from the right. With a content width of
    // 960, right is 1528 and width 2096, so 400 ms into a lap of 1500 the cloud is near 1528 - 559
    // = 969.
    auto expected = [&](int crossing) {
        return right - width * double(world.rt->clock.now() % crossing) / crossing;
    };
    // 400 ms into the first cloud's second lap, where a cloud that did not start over from the
    // right would be elsewhere.
    runTo(1900);
    EXPECT_NEAR(cloudX("image/dust_01.png"), expected(1500), 20);
    // Now the first cloud is 300 ms into its third lap and the second 800 ms into its second, so
    // the two laps are shown to be independent.
    runTo(3300);
    EXPECT_NEAR(cloudX("image/dust_01.png"), expected(1500), 20);
    EXPECT_NEAR(cloudX("image/dust_02.png"), expected(2500), 20);
}

TEST_F(MenuTest, DustCloudsRunOnIntoTheMarginsOfAWiderScreen) {
    start();
    int clouds = 0;
    std::function<void(engine::DisplayObject&)> walk = [&](engine::DisplayObject& o) {
        // rfind with position 0 tests whether the name begins with the prefix, which matches both
        // clouds whatever their number.
        if (auto* img = dynamic_cast<engine::Image*>(&o); img && img->file.rfind("image/dust_", 0) == 0) {
            ++clouds;
            EXPECT_TRUE(img->backdrop) << img->file << " would be cut off at the area's edge";
        }
        if (auto* g = dynamic_cast<engine::Group*>(&o))
            for (auto& c : g->children()) walk(*c);
    };
    walk(world.rt->display.stage());
    // Without this count the test would pass even if the walk found no cloud to check.
    EXPECT_EQ(clouds, 2);
}

TEST_F(MenuTest, BackKeyAsksOnceAndExitLeaves) {
    start();
    engine::KeyEvent up{"back", engine::KeyEvent::Phase::Up};
    EXPECT_TRUE(world.rt->input.key(up));
    // The second press is taken as handled too, but must not put another question on top of the
    // first.
    EXPECT_TRUE(world.rt->input.key(up));
    ASSERT_EQ(world.rt->alerts.pending().size(), 1u);
    // Answer 2 is the one that leaves the game.
    world.rt->alerts.answer(2);
    EXPECT_TRUE(world.rt->system.exitRequested());
}

}  // namespace

namespace {

// The second look of this button is the off look, so it is visible exactly when the stored value
// is 0. The switch is tapped, the overlay closed and opened again, and the look must then come
// from the database.
TEST_F(MenuTest, OddsSwitchIsStoredAtOnceAndShownAsStoredNextTime) {
    start();
    world.tapOn("btn_option");
    world.run(600);
    EXPECT_EQ(world.app->database->getExtraSetting("odds"), 1);  // on for a fresh install
    EXPECT_FALSE(frame(2, "btn_odds")->isVisible);
    world.tapOn("btn_odds");
    // Read before the overlay is closed: the tap itself stores the value.
    EXPECT_EQ(world.app->database->getExtraSetting("odds"), 0);
    EXPECT_TRUE(frame(2, "btn_odds")->isVisible);  // the off look
    EXPECT_FALSE(frame(1, "btn_odds")->isVisible);

    world.tapOn("help_arms_close");
    world.run(100);
    world.tapOn("btn_option");
    world.run(600);
    EXPECT_TRUE(frame(2, "btn_odds")->isVisible) << "the overlay reads the stored setting";
    world.tapOn("btn_odds");
    EXPECT_EQ(world.app->database->getExtraSetting("odds"), 1);
}

}  // namespace
