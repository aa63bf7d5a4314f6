// The one board validator: each rule on a small board that breaks only it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Log.h"
#include "match/BoardCheck.h"
#include "persistence/RecordCodec.h"

namespace {

using match::Board;
using match::BoardFort;

// A 13-fort chain along two rows, far apart and in the field: playable, with chokepoints.
Board chainBoard() {
    // Builds the forts in number order, so fort n sits at index n - 1; the helpers and cases below
    // index by that. Neighbours stand 120 apart along a row.
    Board b;
    for (int i = 1; i <= 13; ++i) {
        BoardFort f;
        f.no = i;
        f.x = 100 + (i - 1) % 7 * 120;
        f.y = i <= 7 ? 200 : 400;
        f.yield = 1;
        f.sign = 1.2;
        f.kind = 1;
        // Each road is entered in the lists of both its forts, because a road found at one end
        // only counts as a fault. Forts 1 and 13 get a single link, which leaves the chain open.
        if (i > 1) f.linkTable.push_back(i - 1);
        if (i < 13) f.linkTable.push_back(i + 1);
        b.forts.push_back(f);
    }
    b.forts[7].x = 820;  // fort 8 under fort 7, so the chain turns there
    // The second row runs right to left: fort 8 at x 820, fort 9 at 700, down to fort 13 at 220,
    // right below fort 2. The crossing case relies on this order.
    for (int i = 8; i <= 13; ++i) b.forts[static_cast<std::size_t>(i - 1)].x = 820 - (i - 8) * 120;
    return b;
}

// Joins the text of every fault into one string, so an empty result means the board passed and a
// test can search for one message among several.
std::string faults(const Board& b, match::BoardUse use = match::BoardUse::FreeMatch) {
    std::string out;
    for (const auto& f : match::checkBoard(b, use)) out += f.what + "; ";
    return out;
}

// Removes y from x's list only. Taking a road away completely needs a second call with the forts
// swapped; a single call leaves it listed at one end.
void unlink(Board& b, int x, int y) {
    auto& l = b.forts[static_cast<std::size_t>(x - 1)].linkTable;
    l.erase(std::remove(l.begin(), l.end(), y), l.end());
}

TEST(BoardCheck, APlayableBoardHasNoFault) { EXPECT_EQ(faults(chainBoard()), ""); }

// Every case damages a fresh chain and searches for its message as a substring, since one change
// can raise further faults: cutting road 1-2 also splits the board.
TEST(BoardCheck, EachRuleIsNamedWhenBroken) {
    struct Case {
        const char* rule;
        std::function<void(Board&)> breakIt;
        const char* says;
    };
    const Case cases[] = {
        {"self link", [](Board& b) { b.forts[2].linkTable.push_back(3); }, "fort 3 has a road to itself"},
        {"one end", [](Board& b) { unlink(b, 5, 4); }, "the road 4-5 is listed at one end only"},
        {"twice", [](Board& b) { b.forts[0].linkTable.push_back(2); }, "fort 1 lists fort 2 twice"},
        {"unknown fort", [](Board& b) { b.forts[0].linkTable.push_back(40); }, "not a fort of the board"},
        {"no road", [](Board& b) { unlink(b, 1, 2), unlink(b, 2, 1); }, "fort 1 has no road"},
        {"kind", [](Board& b) { b.forts[4].kind = 9; }, "fort 5: kind 9"},
        {"spacing", [](Board& b) { b.forts[1].x = b.forts[0].x + 50; }, "forts 1 and 2 are only 50 apart"},
        {"field", [](Board& b) { b.forts[0].y = 100; }, "fort 1 stands outside the playable field"},
        {"crossing",
         [](Board& b) {
             // Roads 2-12 and 3-13 form an X between the rows: (220,200) to (340,400) against
             // (340,200) to (220,400), meeting at (280,300). Both ends are listed, so neither road
             // is one-sided.
             b.forts[1].linkTable.push_back(12), b.forts[11].linkTable.push_back(2);
             b.forts[2].linkTable.push_back(13), b.forts[12].linkTable.push_back(3);
         },
         "cross"},
        {"passes a fort",
         [](Board& b) { b.forts[0].linkTable.push_back(3), b.forts[2].linkTable.push_back(1); },
         "the road 1-3 passes fort 2"},
        {"split", [](Board& b) { unlink(b, 6, 7), unlink(b, 7, 6); }, "not connected"},
        {"too few", [](Board& b) { b.forts.resize(11), unlink(b, 11, 12); },
         "11 forts; a free-match board has 12 to 40"},
    };
    for (const Case& c : cases) {
        Board b = chainBoard();
        c.breakIt(b);
        EXPECT_NE(faults(b).find(c.says), std::string::npos) << c.rule << ": " << faults(b);
    }
}

TEST(BoardCheck, ARingHasNoChokepointAndABattleBoardNeedsItsStart) {
    Board ring = chainBoard();
    // Joining 13 back to 1 gives every fort two ways round, so losing any single fort no longer
    // cuts the rest apart.
    ring.forts[0].linkTable.push_back(13), ring.forts[12].linkTable.push_back(1);
    EXPECT_NE(faults(ring).find("no chokepoint"), std::string::npos) << faults(ring);

    Board battle = chainBoard();
    EXPECT_NE(faults(battle, match::BoardUse::Battle).find("owner 1..6 and troops 1..10"), std::string::npos);
    // Even forts go to owner 1 and odd forts to owner 2, each with 3 troops, inside both ranges
    // named in the message above.
    for (auto& f : battle.forts) f.born = match::Born{1 + f.no % 2, 3};
    EXPECT_EQ(faults(battle, match::BoardUse::Battle), "");
}

}  // namespace

namespace {

// What the game refuses when it reads a board document, and what it lets through: a crowded
// board still plays; a board with a road to itself never does.
TEST(BoardCheck, TheGameDropsOnlyBoardsTheRulesCannotPlay) {
    // Map 1 is sound in its roads but has two forts only 30 apart at y 40. Map 2 links fort 1 to
    // itself. Map 3 lists road 1-2 at fort 1 only and leaves fort 3 without a road.
    const char* document = R"({
      "map_1": {"fort_1": {"info": {"x": 60, "y": 40, "yield": 1, "sign": 1}, "nodeType": 1, "road": [2]},
                "fort_2": {"info": {"x": 90, "y": 40, "yield": 1, "sign": 1}, "nodeType": 2, "road": [1]}},
      "map_2": {"fort_1": {"info": {"x": 100, "y": 200, "yield": 1, "sign": 1}, "nodeType": 1, "road": [1, 2]},
                "fort_2": {"info": {"x": 400, "y": 200, "yield": 1, "sign": 1}, "nodeType": 1, "road": [1]}},
      "map_3": {"fort_1": {"info": {"x": 100, "y": 200, "yield": 1, "sign": 1}, "nodeType": 1, "road": [2]},
                "fort_2": {"info": {"x": 400, "y": 200, "yield": 1, "sign": 1}, "nodeType": 1, "road": []},
                "fort_3": {"info": {"x": 700, "y": 200, "yield": 1, "sign": 1}, "nodeType": 1, "road": []}}})";
    const auto content = persistence::decodeContent(document, false);
    ASSERT_TRUE(content);
    engine::Log log(false);
    log.setCapture(true);
    match::BoardIndex index = match::buildBoardIndex(*content, "map_", "dat/maps.json", log);
    // Building the index keeps all three boards; the road faults are acted on only by the
    // filtering step that follows.
    ASSERT_EQ(index.size(), 3u);
    match::keepPlayableBoards(index, match::BoardUse::FreeMatch, "dat/maps.json", log);
    ASSERT_EQ(index.size(), 1u);
    EXPECT_TRUE(index.count(1)) << "two forts close together and off the field still play";
    EXPECT_TRUE(log.contains("dat/maps.json: board 2: fort 1 has a road to itself"));
    EXPECT_TRUE(log.contains("dat/maps.json: board 2 is not playable; skipped"));
    EXPECT_TRUE(log.contains("dat/maps.json: board 3: the road 1-2 is listed at one end only"));
    EXPECT_TRUE(log.contains("dat/maps.json: board 3: the board is not connected"));
    // The full check still finds faults in the board that was kept, so surviving the filter
    // doesn't mean passing checkBoard.
    EXPECT_FALSE(match::checkBoard(index.at(1), match::BoardUse::FreeMatch).empty())
        << "the shipped rules still refuse it";
}

}  // namespace
