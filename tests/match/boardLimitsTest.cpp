// Boards with numbers no hand-made board has (a yield of 1e17, a sign of 1.5e20, yields that
// sum past an int, a fort far off the board) are skipped whole with a log line, like other
// malformed boards, so no rule ever runs on them; a sound board beside them stays.
#include <gtest/gtest.h>

#include "match/Board.h"
#include "persistence/RecordCodec.h"

namespace {

std::string said(const engine::Log& log) {
    std::string all;
    for (const std::string& line : log.captured()) all += line + "\n";
    return all;
}

std::string fort(int no, const std::string& info, const std::string& road) {
    return "\"fort_" + std::to_string(no) + "\": {\"info\": {" + info + "}, \"nodeType\": 1, \"road\": [" +
           road + "]}";
}

std::string board(const std::string& info1) {
    return "{" + fort(1, info1, "2") + ", " +
           fort(2, "\"x\": 300, \"y\": 200, \"yield\": 1, \"sign\": 1", "1") + "}";
}

TEST(BoardLimits, OutOfRangeValuesSkipTheBoardWithALogLine) {
    struct Case {
        const char* info;
        const char* says;
    } cases[] = {
        {"\"x\": 100, \"y\": 100, \"yield\": 1e17, \"sign\": 1", "info yield"},
        {"\"x\": 100, \"y\": 100, \"yield\": 2000000000, \"sign\": 1", "info yield"},
        {"\"x\": 100, \"y\": 100, \"yield\": 1, \"sign\": 1.5e20", "info sign"},
        {"\"x\": 1e300, \"y\": 100, \"yield\": 1, \"sign\": 1", "info x"},
        {"\"x\": 100, \"y\": -1e9, \"yield\": 1, \"sign\": 1", "info y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        engine::Log log(false);
        log.setCapture(true);
        const std::string text = "{\"map_1\": " + board(c.info) + ", \"map_2\": " +
                                 board("\"x\": 100, \"y\": 100, \"yield\": 3, \"sign\": 2") + "}";
        auto document = persistence::decodeContent(text, false);
        ASSERT_TRUE(document);
        match::BoardIndex index = match::buildBoardIndex(*document, "map_", "dat/maps.json", log);
        EXPECT_EQ(index.count(1), 0u);
        ASSERT_EQ(index.count(2), 1u);
        EXPECT_EQ(index.at(2).fort(1)->yield, 3);
        EXPECT_NE(said(log).find(std::string("dat/maps.json: map_1: fort_1: ") + c.says), std::string::npos)
            << said(log);
        EXPECT_NE(said(log).find("board skipped"), std::string::npos);
    }
}

TEST(BoardLimits, ALinkBeyondAnyFortNumberIsSkippedNotCast) {
    engine::Log log(false);
    log.setCapture(true);
    auto document = persistence::decodeContent("{\"map_1\": {" + fort(1, "\"x\": 1, \"y\": 1", "2, 1e17") +
                                                   ", " + fort(2, "\"x\": 9, \"y\": 9", "1") + "}}",
                                               false);
    ASSERT_TRUE(document);
    match::BoardIndex index = match::buildBoardIndex(*document, "map_", "dat/maps.json", log);
    ASSERT_EQ(index.count(1), 1u);
    EXPECT_EQ(index.at(1).fort(1)->linkTable, std::vector<int>{2});
}

}  // namespace
