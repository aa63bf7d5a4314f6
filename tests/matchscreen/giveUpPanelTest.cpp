// Giving up from the pause overlay while a battle is on the panel: the result overlay must not
// sit over the stopped battle's dice, portraits and totals.
#include <gtest/gtest.h>

#include "support/ShotRun.h"

namespace {

TEST(GiveUpDuringABattle, TheStoppedBattlePanelIsRemovedUnderTheResult) {
    shotrun::ShotRun r;
    // Map 7, seed 2: fort 6 attacks fort 12 at once; the panel stays 2000 ms at speed 1.
    ASSERT_TRUE(r.run("--seed 2 --match 7 --slots computer,none,none,none,none --speed 1 --difficulty 1",
                      "try alert 2\nwait 1200\ntap fort 6\ntap fort 12\nwait 300\ndump during.json\n"
                      "tap @btn_pause\nwait 600\ntap @btn_restart\nalert 1\nwait 1500\ndump after.json\n"))
        << r.log();
    const auto during = r.dump("during.json"), after = r.dump("after.json");
    ASSERT_TRUE(during.is_object());
    ASSERT_TRUE(after.is_object());
    ASSERT_EQ(during["match"]["panel"], true) << "the battle panel was up when the pause was pressed";
    EXPECT_EQ(after["overlay"], "SceneResult");
    EXPECT_EQ(after["match"]["panel"], false);
    EXPECT_TRUE(shotrun::picturesNamed(after, "ring").empty());
    EXPECT_TRUE(shotrun::picturesNamed(after, "image/fight_1.png").empty()) << "an attack ring stayed";
}

}  // namespace
