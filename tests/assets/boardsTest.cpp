// The shipped board documents are hand-tuned data; these checks keep every board playable and
// readable whenever someone edits them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/BoardCheck.h"
#include "persistence/RecordCodec.h"

namespace {

using nlohmann::json;

struct Fort {
    double x = 0, y = 0;
    json raw;
    std::vector<int> road;  // fort numbers, 1-based
};

json readDocument(const std::string& name) {
    std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/" + name);
    EXPECT_TRUE(in.good()) << name;
    return json::parse(in);
}

// Forts 1..F in number order; an empty list when the numbering has a gap or a bad key.
std::vector<Fort> fortsOf(const json& board) {
    std::set<int> numbers;
    for (auto& [key, value] : board.items())
        if (key.rfind("fort_", 0) == 0) numbers.insert(std::stoi(key.substr(5)));
    std::vector<Fort> forts;
    if (numbers.empty() || *numbers.begin() != 1 || *numbers.rbegin() != static_cast<int>(numbers.size()))
        return forts;
    for (int m = 1; m <= static_cast<int>(numbers.size()); ++m) {
        const json& raw = board.at("fort_" + std::to_string(m));
        Fort f;
        f.raw = raw;
        f.x = raw.at("info").at("x").get<double>();
        f.y = raw.at("info").at("y").get<double>();
        for (auto& n : raw.at("road")) f.road.push_back(n.get<int>());
        forts.push_back(f);
    }
    return forts;
}

struct BoardCase {
    std::string document, key;
};

// Every board of both documents, as the documents list them: a board added to a document is
// checked without anyone adding it here.
std::vector<BoardCase> shippedBoards() {
    std::vector<BoardCase> cases;
    for (const char* document : {"maps.json", "battle.json"}) {
        const json doc = readDocument(document);
        for (auto& [key, value] : doc.items())
            if (key.rfind("map_", 0) == 0 || key.rfind("battle_", 0) == 0) cases.push_back({document, key});
    }
    return cases;
}

// The boards as the game reads them (its reader skips nothing of a shipped board), each passing
// the one validator the game, boardtool and --check-data use.
TEST(ShippedBoards, EveryBoardIsReadWholeAndPassesTheValidator) {
    for (const char* document : {"maps.json", "battle.json"}) {
        std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/" + document);
        std::stringstream text;
        text << in.rdbuf();
        const auto content = persistence::decodeContent(text.str(), false);
        ASSERT_TRUE(content) << document;
        const bool battle = std::string(document) == "battle.json";
        engine::Log log(false);
        log.setCapture(true);
        const match::BoardIndex index =
            match::buildBoardIndex(*content, battle ? "battle_" : "map_", document, log);
        EXPECT_TRUE(log.captured().empty()) << log.captured().front();
        int boards = 0;
        const json doc = readDocument(document);
        for (auto& [key, value] : doc.items())
            if (key.rfind(battle ? "battle_" : "map_", 0) == 0) ++boards;
        EXPECT_EQ(static_cast<int>(index.size()), boards) << document;
        for (const auto& [number, board] : index) {
            std::string faults;
            for (const auto& f :
                 match::checkBoard(board, battle ? match::BoardUse::Battle : match::BoardUse::FreeMatch))
                faults += f.what + "; ";
            EXPECT_EQ(faults, "") << document << " board " << number;
        }
    }
}

// Every board the map chooser offers is in the maps document.
TEST(ShippedBoards, TheChoosersMapsAreAllThere) {
    const json maps = readDocument("maps.json");
    for (int n : {1, 3, 6, 7, 9, 10, 13, 14, 15, 16, 17, 20, 24, 27, 30})
        EXPECT_TRUE(maps.contains("map_" + std::to_string(n))) << n;
    EXPECT_TRUE(readDocument("battle.json").contains("battle_1"));
}

TEST(ShippedBoards, UseEveryFortKind) {
    std::set<int> kinds;
    for (const auto& c : shippedBoards())
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key)))
            kinds.insert(f.raw.at("nodeType").get<int>());
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ShippedBoards, SomeFortsAreWorthMore) {
    for (const auto& c : shippedBoards()) {
        std::set<double> yields, signs;
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key))) {
            yields.insert(f.raw["info"]["yield"].get<double>());
            signs.insert(f.raw["info"]["sign"].get<double>());
        }
        EXPECT_GT(yields.size(), 1u) << c.key;
        EXPECT_GT(signs.size(), 1u) << c.key;
    }
}

// The computer's attack weight from a full fort against a full neighbour is 9 x sign / 10, and
// its draw is rounded down: below 10/9 that weight is 0, so a board where every fort is full
// would freeze with no side able to attack. Only dead ends (one link) may sit below it.
TEST(ShippedBoards, FullFortsCanStillAttack) {
    for (const auto& c : shippedBoards())
        for (const Fort& f : fortsOf(readDocument(c.document).at(c.key)))
            if (f.raw.at("road").size() > 1) {
                EXPECT_GE(f.raw["info"]["sign"].get<double>() * 9.0 / 10.0, 1.0)
                    << c.key << " fort " << f.raw.dump();
            }
}

// The tutorial script selects fort 1, then attacks fort 2 from it, pointing at both from above;
// its instruction box covers the bottom of the screen for most of the match, so no fort sits
// there; colours 1 and 2 then play it out.
TEST(ShippedBoards, TutorialBoardOpensWithTheScriptedAttack) {
    const std::vector<Fort> forts = fortsOf(readDocument("battle.json").at("battle_1"));
    ASSERT_GE(forts.size(), 2u);
    const json& first = forts[0].raw.at("born");
    const json& second = forts[1].raw.at("born");
    EXPECT_EQ(first.at("nation").get<int>(), 1);
    EXPECT_GT(first.at("troops").get<int>(), 1);
    EXPECT_NE(second.at("nation").get<int>(), 1);
    EXPECT_NE(std::find(forts[0].road.begin(), forts[0].road.end(), 2), forts[0].road.end());
    for (const Fort& f : forts) EXPECT_LT(f.y, 480) << "fort hidden by the instruction box";
    std::set<int> nations;
    for (const Fort& f : forts) nations.insert(f.raw.at("born").at("nation").get<int>());
    EXPECT_EQ(nations, (std::set<int>{1, 2}));
}

}  // namespace
