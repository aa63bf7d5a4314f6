/*
 * Drives the leaderboard screen on a headless 960 by 640 display. The tests open it with rows,
 * then look up shown objects by name, send taps and keys through the input, or draw the stage to a
 * surface and sample its pixels. The fixture connects the screen to the input as a game would, and
 * counts the keys that get past the screen.
 */
#include <gtest/gtest.h>

#include "TestPlatform.h"
#include "engine/Clock.h"
#include "engine/LeaderboardScreen.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

using engine::LeaderboardScreen;

// The middle value is the one the screen lists as best; a missing value is shown as "-".
const std::vector<LeaderboardScreen::Row> rows = {
    {"Level", 4, 3}, {"Total wins", 12, 12}, {"Points", std::nullopt, std::nullopt}};

// Members are constructed in declaration order and later ones are built from earlier ones:
// content, assets, display, then screen with the input. Moving one up would hand an unconstructed
// object to its neighbour.
struct Screen : testsupport::TestPlatform {
    engine::ContentArea content;
    engine::sdl::SdlAssets assets{files, log, content, 1};
    engine::Display display{assets, 960, 640};
    engine::Clock clock;
    engine::Input input{clock};
    LeaderboardScreen screen{display, input};
    int backKeysReachingGame = 0;

    Screen() {
        // Given as a callback so that the root is asked for anew and can differ between an open
        // and a closed screen.
        input.setTouchRoot([this] { return screen.touchRoot(); });
        // Counts every key that arrives, whatever its name; these tests send only the back key.
        input.addKeyListener([this](const engine::KeyEvent&) {
            ++backKeysReachingGame;
            return true;
        });
    }
    // The kind check is what makes the cast to Text valid. With several matches the last one wins,
    // and with none shown the result is empty.
    std::string shownText(const std::string& name) {
        std::string found;
        engine::forEachShown(display.stage(), [&](const engine::DisplayObject& o) {
            if (o.name == name && o.kind() == engine::DisplayKind::Text)
                found = static_cast<const engine::Text&>(o).text();
        });
        return found;
    }
    void back(engine::KeyEvent::Phase phase) { input.key({"back", phase}); }
};

TEST(LeaderboardScreen, ListsBestValuesAndClosesWithItsButton) {
    Screen s;
    s.screen.open(rows);
    ASSERT_TRUE(s.screen.isShowing());
    EXPECT_EQ(s.shownText("best:Level"), "4");
    EXPECT_EQ(s.shownText("best:Total wins"), "12");
    EXPECT_EQ(s.shownText("best:Points"), "-");

    s.input.tap(20, 20);  // the backdrop swallows touches outside the panel
    EXPECT_TRUE(s.screen.isShowing());
    auto close = s.screen.closeButtonCenter();
    ASSERT_TRUE(close);
    s.input.tap(close->x, close->y);
    EXPECT_FALSE(s.screen.isShowing());
    // Closing takes the screen's objects off the layer instead of merely hiding them.
    EXPECT_EQ(s.display.systemLayer().numChildren(), 0);
}

TEST(LeaderboardScreen, BackKeyClosesItWithoutReachingTheGame) {
    Screen s;
    s.screen.open(rows);
    // The press alone does not close the screen, the release does. Both are withheld from the
    // game, so the count is still 0 after the pair.
    s.back(engine::KeyEvent::Phase::Down);
    EXPECT_TRUE(s.screen.isShowing());
    s.back(engine::KeyEvent::Phase::Up);
    EXPECT_FALSE(s.screen.isShowing());
    EXPECT_EQ(s.backKeysReachingGame, 0);
    s.back(engine::KeyEvent::Phase::Up);
    EXPECT_EQ(s.backKeysReachingGame, 1) << "once closed, the back key is the game's again";
}

TEST(LeaderboardScreen, DrawsAPanelOverADimmedScreen) {
    Screen s;
    // A white scene makes the dimming measurable: red starts at 255 and has to end below 160 in
    // the corner.
    auto bright = s.display.newRect(s.display.scenesLayer(), 0, 0, 960, 640);
    bright->fill = {255, 255, 255, 255};
    s.screen.open(rows);
    engine::sdl::SurfaceTarget target(s.assets, 960, 640);
    ASSERT_TRUE(target.ok());
    target.draw(s.display.stage());
    SDL_Color corner = target.pixel(10, 10);
    EXPECT_LT(corner.r, 160) << "the scene beneath is dimmed";
    // The point (230, 420), left of and below the centre, lies on the panel.
    SDL_Color panel = target.pixel(480 - 250, 320 + 100);
    EXPECT_EQ(panel.r, 246);
    EXPECT_EQ(panel.g, 232);
}

}  // namespace

namespace {

TEST(LeaderboardScreen, TheGamesLinesShowUnderTheBoardsAndTheButtonMovesBelowThem) {
    Screen s;
    s.screen.open(rows);
    // Opened first without extra lines to get the button height that the second opening is
    // compared with.
    const double plainButtonY = s.screen.closeButtonCenter()->y;
    s.screen.open(rows,
                  {"Your dice in every match: 4 attacks, 3 captures, 2.1 expected", "Luck: +0.9 captures"});
    std::vector<std::pair<std::string, double>> notes;
    engine::forEachShown(s.display.stage(), [&](const engine::DisplayObject& o) {
        if (o.name == "leaderboards.note")
            notes.push_back({static_cast<const engine::Text&>(o).text(), o.contentBounds().yMax});
    });
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].first, "Luck: +0.9 captures");
    const auto close = s.screen.closeButtonCenter();
    ASSERT_TRUE(close);
    EXPECT_GT(close->y, plainButtonY);
    // The y axis points down, so yMax is the bottom edge of the line and must be the smaller
    // number.
    EXPECT_LT(notes[1].second, close->y - 28) << "the last line ends above the button";
    s.input.tap(close->x, close->y);
    EXPECT_FALSE(s.screen.isShowing());
}

}  // namespace
