// "tap fort N" is answered by the board on screen (match screen or tutorial) through one
// interface; elsewhere it is refused with a reason, and a number off the board is refused.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/ScriptRunner.h"
#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

struct Outcome {
    bool ok;
    std::string error;
};

Outcome runLine(MatchWorld& world, const std::string& line) {
    engine::ScriptRunner runner(*world.rt, nullptr);
    std::ostringstream out;
    std::string error;
    const bool ok = runner.execute(line, out, error);
    return {ok, error};
}

TEST(TapFortScript, RefusedWhereNoBoardIsOnScreen) {
    MatchWorld world;
    ASSERT_EQ(world.rt->scenes.currentName(), "SceneMenu");
    const Outcome o = runLine(world, "tap fort 3");
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "no match is on screen");
}

TEST(TapFortScript, TapsTheFortOfTheMatchOnScreenAndRefusesNumbersOffTheBoard) {
    MatchWorld world;
    world.startMatch(7, "computer,computer,none,none,none");
    ASSERT_TRUE(world.state().humanTurn);
    const int strong = world.ownFort(true);
    ASSERT_NE(strong, 0);
    const int forts = world.state().fortCount();

    const Outcome tapped = runLine(world, "tap fort " + std::to_string(strong));
    EXPECT_TRUE(tapped.ok) << tapped.error;
    EXPECT_EQ(world.game()->selectedFort(), strong);

    const std::string range = " is not a fort of this board (1.." + std::to_string(forts) + ")";
    for (const std::string& bad : std::vector<std::string>{"0", std::to_string(forts + 1), "3x", "-1"}) {
        const Outcome o = runLine(world, "tap fort " + bad);
        EXPECT_FALSE(o.ok) << bad;
        EXPECT_EQ(o.error, "'" + bad + "'" + range);
    }
    EXPECT_EQ(world.game()->selectedFort(), strong) << "a refused tap changes nothing";
}

}  // namespace
