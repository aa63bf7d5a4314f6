// Generated boards: a code always gives the same board, every board passes the one validator the
// shipped boards pass, and a text that is not a code is refused in a player's words.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "match/BoardCheck.h"
#include "match/BoardGenerator.h"

namespace {

using match::BoardCode;
using match::BoardSize;

std::string faultsOf(const match::Board& board) {
    std::string out;
    for (const auto& f : match::checkBoard(board, match::BoardUse::FreeMatch)) out += f.what + "; ";
    return out;
}

// The fingerprint fixes both the layout of a code and the board format: a saved match of a
// generated board keeps only its code, so a change here would move a resumed match's forts.
TEST(BoardGenerator, ACodeAlwaysGivesTheSameBoard) {
    struct Case {
        const char* code;
        int forts;
        unsigned long long fingerprint;
    };
    const Case cases[] = {
        {"S-1", 16, 7182586548776304280ull},
        {"M-48213", 25, 16139041073662401274ull},
        {"L-99999", 38, 13860604669570144769ull},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto code = match::parseBoardCode(c.code, error);
        ASSERT_TRUE(code) << c.code << ": " << error;
        const auto a = match::generateBoard(*code), b = match::generateBoard(*code);
        EXPECT_EQ(a.board.fortCount(), c.forts) << c.code;
        EXPECT_EQ(match::boardFingerprint(a.board), c.fingerprint) << c.code;
        EXPECT_EQ(match::boardFingerprint(a.board), match::boardFingerprint(b.board)) << c.code;
        EXPECT_EQ(a.name.substr(a.name.size() - std::string(c.code).size()), c.code);
    }
}

TEST(BoardGenerator, EveryBoardOfEachSizePassesTheValidator) {
    struct Size {
        BoardSize size;
        int fewest, most;
    };
    const Size sizes[] = {
        {BoardSize::Small, 15, 17}, {BoardSize::Medium, 24, 28}, {BoardSize::Large, 37, 40}};
    for (const Size& s : sizes) {
        std::set<unsigned long long> seen;
        for (int n = 1; n <= 150; ++n) {
            const BoardCode code{s.size, n * 613 % BoardCode::maxNumber + 1};
            const auto g = match::generateBoard(code);
            const std::string name = match::boardCodeText(code);
            EXPECT_EQ(faultsOf(g.board), "") << name;
            EXPECT_GE(g.board.fortCount(), s.fewest) << name;
            EXPECT_LE(g.board.fortCount(), s.most) << name;
            for (const auto& fort : g.board.forts) {
                EXPECT_GE(fort.linkTable.size(), 1u) << name;
                EXPECT_LE(fort.linkTable.size(), 6u) << name << " fort " << fort.no;
            }
            seen.insert(match::boardFingerprint(g.board));
        }
        EXPECT_EQ(seen.size(), 150u) << "codes give boards of their own";
    }
}

TEST(BoardGenerator, ATextThatIsNotACodeIsRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case refused[] = {
        {"", "is not a board code"},   {"M48213", "a dash"},   {"X-12", "size must be S, M or L"},
        {"M-", "is not a board code"}, {"M-0", "1 to 99999"},  {"M-100000", "1 to 99999"},
        {"M-12a", "1 to 99999"},       {"M--5", "1 to 99999"}, {"M-99999999999999999999", "1 to 99999"},
    };
    for (const Case& c : refused) {
        std::string error;
        EXPECT_FALSE(match::parseBoardCode(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
    std::string error;
    const auto code = match::parseBoardCode(" l-7 ", error);
    ASSERT_TRUE(code) << error;
    EXPECT_EQ(*code, (BoardCode{BoardSize::Large, 7}));
    EXPECT_EQ(match::boardCodeText(*code), "L-7");
}

// A generated board is a map number past the shipped ones; the number must give the code back
// exactly (a saved match and the history keep only the number), and no shipped map may decode.
TEST(BoardGenerator, AMapNumberNamesItsCodeBothWays) {
    struct Case {
        BoardCode code;
        int map;
        const char* caption;
    };
    const Case cases[] = {
        {{BoardSize::Small, 1}, 100001, "S-1"},
        {{BoardSize::Medium, 48213}, 248213, "M-48213"},
        {{BoardSize::Large, 99999}, 399999, "L-99999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match::generatedMapNumber(c.code), c.map) << c.caption;
        EXPECT_EQ(match::generatedMapCode(c.map), c.code) << c.caption;
        EXPECT_EQ(match::mapCaption(c.map), c.caption);
    }
    for (int shippedOrOutside : {0, 7, 30, 99999, 100000, 200000, 400001, -248213})
        EXPECT_FALSE(match::generatedMapCode(shippedOrOutside)) << shippedOrOutside;
    EXPECT_EQ(match::mapCaption(7), "Map 7");
}

}  // namespace
