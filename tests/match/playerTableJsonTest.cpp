// The player table as the match hands it to the pause and result overlays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/playerTableJson.h"

namespace {

TEST(PlayerTableJson, TheHandedTableCarriesColourOnesPortraitAndReadsBack) {
    std::string error;
    auto list = match::playerTableFromSlotList("none,computer,none,player,computer", error);
    ASSERT_TRUE(list) << error;
    auto kinds = match::slotKindsFromJson(*list, error);
    ASSERT_TRUE(kinds) << error;
    const nlohmann::json handed = match::playerTableToJson(match::PlayerTable::fromKinds(*kinds));
    EXPECT_EQ(handed["image"], "player_0");
    ASSERT_EQ(handed["slots"].size(), 5u);
    EXPECT_EQ(handed["slots"][1]["image"], "robot_2");
    EXPECT_EQ(handed["slots"][3]["image"], "player_4");
    EXPECT_FALSE(handed["slots"][0].contains("image"));
    // Both forms read alike: a restart sends the handed table back to the match.
    auto again = match::slotKindsFromJson(handed, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *kinds);
    EXPECT_EQ(match::opponentCountFromJson(handed), 3);
    EXPECT_EQ(match::opponentCountFromJson(match::slotEntries(handed)), 3);
}

}  // namespace
