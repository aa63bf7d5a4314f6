/*
 * Feeds board and battle documents to their readers and checks which boards come out, what is
 * skipped and which messages reach the log. The fixture tests put a document under the resource
 * folder's dat directory, build a reader on the shared record store, then ask for boards by
 * number, where null means there is no such board. Generated boards are compared with the
 * generator's own result, and the game record is followed from load to save. The last tests check
 * the coordinate functions and then read the shipped resources, where no message at all is
 * accepted.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "match/BoardGenerator.h"
#include "match/data.h"
#include "match/dataFileForBattle.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using match::Board;
using match::ContentPoint;
using match::ContentSize;
using match::Data;
using match::DataFileForBattle;

// One run of the game over a temporary resource folder holding the fixture boards.
class BoardDataTest : public ::testing::Test {
protected:
    // The order of these members matters: files is built from tmp's path, and store takes all the
    // others, so each must be declared before what uses it. Destruction runs backwards, which
    // leaves the folder in place until the store is gone.
    support::TempDir tmp{"fortlink-boards"};
    Files files{tmp.path / "res", tmp.path / "docs"};
    engine::Log log{false};
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    persistence::RecordStore store{files, log, alerts, system, events};

    // Capture has to be on before a test builds a reader, because skipped entries are checked
    // through log.contains.
    void SetUp() override { log.setCapture(true); }
    void shipFixture(const std::string& name) {
        // A second call finds the folder already there, which is no error. copy_file throws when
        // the fixture is missing or the target exists, so a bad set-up fails the test at once.
        fs::create_directories(files.resourceDir() / "dat");
        fs::copy_file(fs::path(FORTLINK_TEST_FIXTURES) / "boards" / name, files.resourceDir() / "dat" / name);
    }
};

TEST_F(BoardDataTest, MapsIndexHoldsNumberedBoardsOnly) {
    shipFixture("maps.json");
    Data data(store, log);
    std::vector<int> numbers;
    // The vectors are compared in order, so boards() must also hand out its numbers ascending.
    for (const auto& [n, _] : data.boards()) numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{3, 10, 11}));
    // Number 12 does stand in the fixture, but its value is not an object, so it is answered like
    // a number that has no board.
    EXPECT_EQ(data.getMapDataTable(4), nullptr);
    EXPECT_EQ(data.getMapDataTable(12), nullptr);
    EXPECT_TRUE(log.contains("dat/maps.json: map_x: not a board number; skipped"));
    EXPECT_TRUE(log.contains("dat/maps.json: map_12: a board must be an object; skipped"));
    // Shipped boards have no integrity file and must not raise the corrupted-file alert.
    EXPECT_TRUE(alerts.pending().empty());
}

// A saved match, the history and an online set-up name a generated board by its map number
// only: the board documents' reader answers it with the generated board, under that number.
TEST_F(BoardDataTest, AGeneratedMapNumberAnswersItsGeneratedBoard) {
    shipFixture("maps.json");
    Data data(store, log);
    // The number carries both size and seed: 248213 is 2 * 100000 + 48213, where the 2 selects
    // Medium and 48213 is the seed given to the generator below.
    const Board* board = data.getMapDataTable(248213);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->number, 248213);
    const match::Board made = match::generateBoard({match::BoardSize::Medium, 48213}).board;
    EXPECT_EQ(match::boardFingerprint(*board), match::boardFingerprint(made));
    EXPECT_EQ(data.getMapDataTable(248213), board) << "made once and kept";
    // 200000 would be Medium with seed 0, and that is answered with null, not with a board.
    EXPECT_EQ(data.getMapDataTable(200000), nullptr);
}

TEST_F(BoardDataTest, BoardFortsSitAtTheirNumbersWhateverTheOrderInTheFile) {
    shipFixture("maps.json");
    Data data(store, log);
    const Board* board = data.getMapDataTable(3);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->fortCount(), 12);
    // The expected values all follow from the fort number, so a fort stored under a wrong number
    // shows up. Fort 7 must have x 420, y 280, yield 1, sign 1.5, kind 8 and links to 6 and 8.
    for (int no : {2, 7}) {
        SCOPED_TRACE(no);
        const match::BoardFort* f = board->fort(no);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->no, no);
        EXPECT_EQ(f->x, 60 * no);
        EXPECT_EQ(f->y, 40 * no);
        EXPECT_EQ(f->yield, no % 3);
        EXPECT_EQ(f->sign, no % 2 + 0.5);
        EXPECT_EQ(f->kind, no % 8 + 1);
        EXPECT_EQ(f->linkTable, (std::vector<int>{no - 1, no + 1}));
        EXPECT_FALSE(f->born);
    }
    // Fort numbers run from 1 to fortCount(), so 0 and 13 lie just outside a board of 12 and give
    // null.
    EXPECT_EQ(board->fort(0), nullptr);
    EXPECT_EQ(board->fort(13), nullptr);
    ASSERT_NE(data.getMapText(3), nullptr);
    EXPECT_EQ(*data.getMapText(3)->text(), "Highlands");
    // Map 10 is in the index and still has no text, so a board's existence does not promise a
    // name.
    EXPECT_EQ(data.getMapText(10), nullptr);
    EXPECT_TRUE(log.contains("dat/maps.json: map_3: fort_y: not a fort number; skipped"));
    // A gap ends the run 1..F.
    EXPECT_EQ(data.getMapDataTable(11)->fortCount(), 2);
    // Forts 1 and 2 stay, and fort 4 is dropped because 3 is missing. The board itself is kept
    // with the shorter run.
    EXPECT_TRUE(
        log.contains("dat/maps.json: map_11: fort_4: forts must be numbered 1 to F without gaps; skipped"));
}

TEST_F(BoardDataTest, BattleBoardsCarryTheirStartingState) {
    shipFixture("battle.json");
    DataFileForBattle battles(store, log);
    const Board* board = battles.getMapBattleTable(1);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->fortCount(), 4);
    // born is optional, so this must stop the test before the next lines dereference it.
    ASSERT_TRUE(board->fort(3)->born);
    EXPECT_EQ(board->fort(3)->born->nation, 2);
    EXPECT_EQ(board->fort(3)->born->troops, 3);
    EXPECT_EQ(board->other.at("race").map()->size(), 6u);
    // The key battle_2x must not pass for 2 on the strength of its leading digit.
    EXPECT_EQ(battles.getMapBattleTable(2), nullptr);
    EXPECT_TRUE(log.contains("dat/battle.json: battle_2x: not a board number; skipped"));
}

TEST_F(BoardDataTest, MissingOrDamagedDocumentsLeaveTheIndexEmpty) {
    {
        Data data(store, log);
        DataFileForBattle battles(store, log);
        EXPECT_TRUE(data.boards().empty());
        EXPECT_EQ(data.getMapDataTable(1), nullptr);
        EXPECT_EQ(data.getMapText(1), nullptr);
        EXPECT_EQ(battles.getMapBattleTable(1), nullptr);
    }
    fs::create_directories(files.resourceDir() / "dat");
    // The three texts fail in different ways: valid JSON that is an array, an object cut off in
    // the middle, and a bare string.
    for (const char* text : {"[1,2]", "{\"map_1\":", "\"maps\""}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Files::writeAtomically(files.resourceDir() / "dat" / "maps.json", text));
        Data data(store, log);
        EXPECT_TRUE(data.boards().empty());
    }
    EXPECT_TRUE(alerts.pending().empty());
}

// A board document far beyond any board (here a million forts' worth of text) is refused by its
// size before a byte of it is parsed.
TEST_F(BoardDataTest, ADocumentLargerThanAnyBoardIsRefusedBeforeItIsParsed) {
    fs::create_directories(files.resourceDir() / "dat");
    std::string huge = "{\"map_1\": {";
    while (huge.size() <= persistence::RecordStore::maxContentBytes) huge += "\"fort_1\": {\"road\": [2]}, ";
    // The closing braces make the text complete JSON, so broken syntax cannot be the reason for
    // the refusal.
    huge += "\"fort_2\": {}}}";
    ASSERT_TRUE(Files::writeAtomically(files.resourceDir() / "dat" / "maps.json", huge));
    Data data(store, log);
    EXPECT_TRUE(data.boards().empty());
    EXPECT_TRUE(log.contains("more than a record may hold; not read"));
}

TEST_F(BoardDataTest, GameRecordIsMadeInDocumentsAndLoadedWithoutTheCheck) {
    // A saved match from an earlier run, with an integrity file that would fail the check.
    fs::create_directories(files.documentsDir());
    ASSERT_TRUE(Files::writeAtomically(files.documentsDir() / "Game.json", R"({"game":[null,3,7]})"));
    ASSERT_TRUE(Files::writeAtomically(files.documentsDir() / "Game.hash", "{}"));
    Data data(store, log);
    EXPECT_TRUE(store.developerMode());
    persistence::Record& game = data.Game();
    // List positions count from 1 here: in [null,3,7] the null is at 1, the 3 at 2 and the 7 at 3.
    EXPECT_EQ(*game.find("game")->find(2)->number(), 3);
    EXPECT_EQ(game.reserved()->baseDir, Files::Base::Documents);
    EXPECT_TRUE(alerts.pending().empty());
    game["game"][2] = 4;
    game.save();
    // Position 1 holds no value, so the list is written as an object keyed by position, not as an
    // array.
    EXPECT_EQ(Files::readAll(files.documentsDir() / "Game.json"), R"({"game":{"2":4,"3":7}})");
}

TEST(BoardPlacement, DesignBoardIsCentredAndFortsLifted) {
    struct Case {
        ContentSize size;
        double x, y;
        ContentPoint fort;
        ContentPoint board;
    };
    // The 960x640 design board is centred by half the spare room on each axis, and a fort's y is a
    // further 20 less. For 1024x768 the shift is (1024 - 960) / 2 = 32 and (768 - 640) / 2 = 64,
    // so the point 100.5, 200 becomes 132.5, 264 for the board and 132.5, 244 for the fort.
    const Case cases[] = {
        {{960, 640}, 0, 0, {0, -20}, {0, 0}},
        {{1136, 640}, 0, 0, {88, -20}, {88, 0}},
        {{1024, 768}, 0, 0, {32, 44}, {32, 64}},
        {{960, 640}, 480, 320, {480, 300}, {480, 320}},
        {{1024, 768}, 100.5, 200, {132.5, 244}, {132.5, 264}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        ContentPoint f = match::fortPlacement(c.x, c.y, c.size);
        ContentPoint b = match::boardToContent(c.x, c.y, c.size);
        EXPECT_DOUBLE_EQ(f.x, c.fort.x);
        EXPECT_DOUBLE_EQ(f.y, c.fort.y);
        EXPECT_DOUBLE_EQ(b.x, c.board.x);
        EXPECT_DOUBLE_EQ(b.y, c.board.y);
    }
}

}  // namespace

namespace {

TEST(ShippedBoardData, LoadsThroughTheReadersWithoutComplaint) {
    support::TempDir docs{"fortlink-boards"};
    // Resources are read straight from the source tree, while the documents folder is a temporary
    // one.
    Files files(FORTLINK_SOURCE_RESOURCES, docs.path);
    engine::Log log(false);
    log.setCapture(true);
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    persistence::RecordStore store(files, log, alerts, system, events);
    Data data(store, log);
    DataFileForBattle battles(store, log);

    // The chooser's maps; map 5 opens the tutorial on battle board 1.
    for (int map : {1, 3, 6, 7, 9, 10, 13, 14, 15, 16, 17, 20, 24, 27, 30}) {
        SCOPED_TRACE(map);
        const Board* board = data.getMapDataTable(map);
        ASSERT_NE(board, nullptr);
        EXPECT_GE(board->fortCount(), 12);
    }
    const Board* tutorial = battles.getMapBattleTable(1);
    ASSERT_NE(tutorial, nullptr);
    for (const auto& f : tutorial->forts) EXPECT_TRUE(f.born) << "fort " << f.no;
    // The readers log what they skip, so a single bad key or numbering gap in the shipped
    // documents fails here.
    EXPECT_EQ(log.captured(), std::vector<std::string>{});
    EXPECT_TRUE(alerts.pending().empty());
}

}  // namespace
