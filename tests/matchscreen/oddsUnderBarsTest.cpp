// On every board, a selection next to the top row of forts shows its odds badges clear of the
// bars over the board (above the fort where there is room, else below it), and the board's camera
// lets the player drag every fort's number out from under the bars.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/MatchWorld.h"

namespace {

using matchworld::MatchWorld;

// The lowest edge of the bars on screen, from the pictures shown.
double barsBottom(const nlohmann::json& screen) {
    double bottom = 0;
    for (const auto& p : screen["pictures"])
        if (p["name"] == "bar" || p["name"] == "bar_1")
            bottom = std::max(bottom, p["y"].get<double>() + p["h"].get<double>() / 2);
    return bottom;
}

std::vector<int> boardNumbers() {
    std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/maps.json");
    const nlohmann::json maps = nlohmann::json::parse(in, nullptr, false);
    std::vector<int> out;
    if (maps.is_object())
        for (const auto& [key, value] : maps.items())
            if (key.rfind("map_", 0) == 0) out.push_back(std::stoi(key.substr(4)));
    return out;
}

TEST(OddsUnderBars, NoBadgeOnAnyBoardReachesUnderTheBars) {
    const std::vector<int> maps = boardNumbers();
    ASSERT_GE(maps.size(), 10u);
    int checked = 0;
    for (int map : maps) {
        SCOPED_TRACE("map " + std::to_string(map));
        MatchWorld world;
        world.startMatch(map, "computer,none,none,none,none");
        match::SceneGame& game = *world.game();
        const double clear = barsBottom(world.rt->dump());
        ASSERT_GT(clear, 40);
        // The test arranges each pair by hand: the attacker colour 1's with troops to spare, the
        // fort in the top row the computer's.
        auto& state = const_cast<match::MatchState&>(world.state());
        for (const match::Fort& top : world.state().allForts()) {
            if (game.fortScreenPosition(top.no).y > clear + 120 || top.linkTable.empty()) continue;
            const int from = top.linkTable.front();
            state.setFlag(from, 1);
            state.setNumber(from, 5);
            state.setFlag(top.no, 2);
            world.run(300);
            game.touchFort(from);
            ASSERT_EQ(game.selectedFort(), from);
            const nlohmann::json screen = world.rt->dump();
            int badges = 0;
            for (const auto& p : screen["pictures"]) {
                if (p["name"] != "odds_badge") continue;
                ++badges;
                EXPECT_GE(p["y"].get<double>() - p["h"].get<double>() / 2, clear)
                    << "a badge at y " << p["y"] << " (forts " << from << " -> " << top.no << ")";
            }
            EXPECT_GE(badges, 1);
            ++checked;
            game.touchFort(from);  // deselect
            ASSERT_FALSE(game.selectedFort());
        }
        // Dragged down as far as the camera goes, every fort's number stands below the bars.
        const engine::Point spot = world.emptySpot();
        world.rt->input.touch(engine::TouchPhase::Began, 1, spot.x, spot.y);
        world.rt->input.touch(engine::TouchPhase::Moved, 1, spot.x, spot.y + 150);
        world.rt->input.touch(engine::TouchPhase::Moved, 1, spot.x, spot.y + 300);
        world.rt->input.touch(engine::TouchPhase::Ended, 1, spot.x, spot.y + 300);
        world.run(100);
        for (const match::Fort& f : world.state().allForts())
            EXPECT_GT(game.fortScreenPosition(f.no).y, clear) << "fort " << f.no << " stays under the bars";
    }
    EXPECT_GT(checked, maps.size());
}

}  // namespace
