// The saved match through real files: the record "Game" and the progress database in a fresh
// temporary documents folder, read back by a second store as a later run of the game would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "match/MatchRules.h"
#include "match/SavedMatch.h"
#include "match/TurnController.h"
#include "persistence/RecordStore.h"
#include "persistence/database.h"
#include "support/MatchTestKit.h"

namespace fs = std::filesystem;
using namespace match;
using persistence::RecordMap;

namespace {

// One run of the game: its own store, database and log over the shared documents folder.
struct GameRun {
    // The default member initialisers below have all finished before this body starts. The folder
    // is therefore made after the store and database objects exist, but before createTables()
    // needs somewhere to put its tables.
    explicit GameRun(const fs::path& docs) : files(docs, docs) {
        files.ensureDocumentsDir();
        log.setCapture(true);
        database.createTables();
    }
    // The order of these members matters. C++ initialises them from top to bottom, and the later
    // ones are built from the earlier: store needs files, log, alerts, system and events, and
    // saved needs game, database and log. They are destroyed in reverse, so saved goes before what
    // it was built from.
    engine::Files files;
    engine::Log log{false};
    engine::Alerts alerts;
    engine::System system;
    engine::AppEvents events;
    persistence::RecordStore store{files, log, alerts, system, events};
    persistence::Database database{files, log, [] { return std::string("20261223-000000"); }};
    persistence::Record& game = store.DeveloperMode().create("Game").record;
    SavedMatch saved{game, database, log};
};

class SaveMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "fortlink-savematch-XXXXXX").string();
        // mkdtemp replaces the six X characters in place with a unique ending, so it needs the
        // string's own writable buffer. docs is set only afterwards, when tmpl holds the real
        // folder name.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        docs = tmpl;
        board = matchtest::lineBoard(12);
        battle = matchtest::lineBoard(14);
    }
    // GoogleTest calls this after a failed ASSERT as well, so the temporary folder does not
    // outlive a failing test.
    void TearDown() override { fs::remove_all(docs); }

    // Type "0" number 7 is the 12-fort board and type "1" number 1 the 14-fort battle board; any
    // other pair gives null. The pointers lead to the fixture's own members, so a test that
    // changes board after saving changes what a later resume sees.
    SavedMatch::BoardLookup boards() {
        return [this](const std::string& type, int number) -> const Board* {
            if (type == "0" && number == 7) return &board;
            if (type == "1" && number == 1) return &battle;
            return nullptr;
        };
    }

    // The default seed is fixed, so the same slots give the same owners and troops on every call.
    // A failed set-up is reported with EXPECT because a fatal ASSERT can only be used in a
    // function that returns void.
    MatchState newState(const char* slots, std::uint64_t seed = 4) {
        SeededRandom rng(seed);
        NewMatchOptions options;
        options.mapNumber = 7;
        options.slots = matchtest::slotsOf(slots);
        std::string error;
        std::optional<MatchState> made = newMatch(board, options, rng, error);
        EXPECT_TRUE(made) << error;
        return std::move(*made);
    }

    fs::path docs;
    Board board, battle;
};

}  // namespace

TEST_F(SaveMatchTest, ASavedMatchResumesInALaterRunAsItWasSaved) {
    MatchState s = newState("none,computer,none,player,computer");
    // These values differ from those of a new match, where colour 1 is to play and the reserves
    // are 0. A resume that merely set up a fresh match would fail the checks below.
    s.currentColour = 3;
    s.reserve[1] = 4;
    s.reserve[4] = 17;
    s.setNumber(5, 10);
    {
        // The inner scope ends the first run before the second one opens the folder, so what comes
        // back can only have passed through the files.
        GameRun first(docs);
        first.saved.saveMatch(s);
    }
    GameRun later(docs);
    // Its board is known before the match is built (the page fetches that board's pictures).
    EXPECT_EQ(later.saved.savedMap(), 7);
    std::optional<MatchState> back = later.saved.resume(boards(), 2, 3);
    ASSERT_TRUE(back) << (later.log.captured().empty() ? "" : later.log.captured().back());
    EXPECT_EQ(back->mapNumber, 7);
    EXPECT_EQ(back->matchType, "0");
    EXPECT_EQ(back->currentColour, 3);
    EXPECT_EQ(back->colours, 4);
    EXPECT_TRUE(back->isMultiplayer);
    EXPECT_FALSE(back->mercenaryReady);
    EXPECT_EQ(back->reserve, s.reserve);
    EXPECT_EQ(back->raceTable, s.raceTable);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(back->players.slots[k].kind, s.players.slots[k].kind);
        EXPECT_EQ(back->players.slots[k].colour, s.players.slots[k].colour);
    }
    ASSERT_EQ(back->fortCount(), s.fortCount());
    for (int no = 1; no <= s.fortCount(); ++no) {
        EXPECT_EQ(back->fort(no).getFlag(), s.fort(no).getFlag()) << no;
        EXPECT_EQ(back->fort(no).getNumber(), s.fort(no).getNumber()) << no;
        // The record keeps only the number, owner and troops of a fort. Its links come from the
        // board that the lookup returns, so they are compared with the board.
        EXPECT_EQ(back->fort(no).linkTable, board.forts[no - 1].linkTable);
    }
    // Difficulty and speed are those of the resuming run, not saved ones.
    EXPECT_EQ(back->difficulty, 2);
    // 500 follows from the speed 3 passed to resume, just as the difficulty follows from the 2
    // before it.
    EXPECT_EQ(back->battleTime, 500);
}

TEST_F(SaveMatchTest, TheRecordKeepsTheListLayoutWithItsAbsentPositions) {
    MatchState s = newState("computer,computer,none,none,none");
    s.mercenaryReady = false;
    {
        GameRun first(docs);
        first.saved.saveMatch(s);
    }
    GameRun later(docs);
    const RecordMap& f = later.game.fields();
    const RecordMap& game = *f.at("game").map();
    // Positions 1 and 4 are left out rather than stored as empty values. Present are 2 (current
    // colour), 3 (map number), 5 (match type), 6 (mercenaryReady) and the six zeros at 7 to 12,
    // which makes the size of 10 checked below.
    EXPECT_EQ(game.count(1), 0u);
    EXPECT_EQ(game.count(4), 0u);
    EXPECT_EQ(game.at(2).number(), 1.0);
    EXPECT_EQ(game.at(3).number(), 7.0);
    EXPECT_EQ(*game.at(5).text(), "0");
    EXPECT_EQ(game.at(6).boolean(), false);
    for (int k = 7; k <= 12; ++k) EXPECT_EQ(game.at(k).number(), 0.0) << k;
    EXPECT_EQ(game.size(), 10u);

    const RecordMap& player = *f.at("player").map();
    ASSERT_EQ(player.size(), 6u);
    // Entry 1 describes colour 1, which has no slot, so slot k is found at k + 1. In each entry,
    // position 2 is the kind and position 3 the colour, with 0 for a slot that is "none".
    EXPECT_EQ(*player.at(1).find(2)->text(), "player");
    EXPECT_EQ(player.at(1).find(3)->number(), 1.0);
    EXPECT_EQ(player.at(1).find(1), nullptr);
    const char* kinds[] = {"computer", "computer", "none", "none", "none"};
    const int colours[] = {2, 3, 0, 0, 0};
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(*player.at(k + 1).find(2)->text(), kinds[k - 1]);
        EXPECT_EQ(player.at(k + 1).find(3)->number(), colours[k - 1]);
    }

    const RecordMap& nodes = *f.at("nodeTable").map();
    ASSERT_EQ(nodes.size(), 12u);
    for (int no = 1; no <= 12; ++no) {
        EXPECT_EQ(nodes.at(no).find("no")->number(), no);
        EXPECT_EQ(nodes.at(no).find("flag")->number(), s.fort(no).getFlag());
        EXPECT_EQ(nodes.at(no).find("nodeNumber")->number(), s.fort(no).getNumber());
    }
    // All six race entries are saved although this match has only three colours.
    EXPECT_EQ(f.at("raceTable").map()->size(), 6u);
}

TEST_F(SaveMatchTest, OnlyTheFirstSaveOfAMatchSetsTheUnfinishedMatchFlags) {
    struct Case {
        const char* slots;
        const char* multiplayerAfter;
    } cases[] = {{"computer,none,none,none,none", "false"}, {"player,computer,none,none,none", "true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        GameRun run(docs);
        // Both flags start at the value the save has to change in the "player" row, so a save that
        // left them untouched would be noticed.
        run.database.updateisover("isgameover", "true");
        run.database.updateisover("isMultiplayer", "false");
        MatchState s = newState(c.slots);
        run.saved.saveMatch(s);
        EXPECT_EQ(run.database.getisover("isgameover"), "false");
        EXPECT_EQ(run.database.getisover("isMultiplayer"), c.multiplayerAfter);
        // Later saves of the same match (say turn start, then mercenaries) leave the flags alone.
        run.database.updateisover("isMultiplayer", "false");
        run.saved.saveMatch(s);
        EXPECT_EQ(run.database.getisover("isgameover"), "false");
        EXPECT_EQ(run.database.getisover("isMultiplayer"), "false");
    }
}

// The saved match has three colours, so the owner 5 and the current colour 4 in the rows below are
// out of range. The slot entries are shifted by one, so player[3] is slot 2. Each row damages one
// thing only, and the log must name that very thing.
TEST_F(SaveMatchTest, AResumeThatCannotBuildAMatchClearsTheFlagsAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(RecordMap&)> damage;
        const char* says;
    } cases[] = {
        {"no record file", nullptr, "no list \"game\""},
        {"an empty record", [](RecordMap& f) { f.clear(); }, "no list \"game\""},
        {"no player list", [](RecordMap& f) { f.erase("player"); }, "no list \"player\""},
        {"no nodeTable", [](RecordMap& f) { f.erase("nodeTable"); }, "no list \"nodeTable\""},
        {"no raceTable", [](RecordMap& f) { f.erase("raceTable"); }, "no list \"raceTable\""},
        {"a fort short", [](RecordMap& f) { f["nodeTable"].map()->erase(12); }, "holds 11 forts"},
        {"an owner past P", [](RecordMap& f) { f["nodeTable"][3]["flag"] = 5; }, "nodeTable[3].flag"},
        {"troops past 10", [](RecordMap& f) { f["nodeTable"][4]["nodeNumber"] = 11; },
         "nodeTable[4].nodeNumber"},
        {"a board that is gone", [](RecordMap& f) { f["game"][3] = 8; }, "map 8 is not among the boards"},
        {"a current colour past P", [](RecordMap& f) { f["game"][2] = 4; }, "game[2]"},
        {"a slot kind unknown", [](RecordMap& f) { f["player"][3][2] = "robot"; }, "player[3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left its record, database and set-aside copy behind, and a leftover
        // copy would spoil the count below. The next GameRun makes the folder again.
        fs::remove_all(docs);
        {
            GameRun first(docs);
            first.saved.saveMatch(newState("computer,computer,none,none,none"));
            if (c.damage) {
                // The change is made in memory and then saved, so the later run meets it in the
                // file. The row without a damage function deletes the file instead.
                c.damage(first.game.fields());
                first.game.save();
            } else {
                first.game.deleteFile();
            }
            EXPECT_EQ(first.database.getisover("isgameover"), "false");
        }
        GameRun later(docs);
        EXPECT_FALSE(later.saved.resume(boards(), 1, 1));
        EXPECT_EQ(later.database.getisover("isgameover"), "true");
        EXPECT_EQ(later.database.getisover("isMultiplayer"), "false");
        EXPECT_TRUE(later.log.contains(c.says))
            << (later.log.captured().empty() ? "" : later.log.captured().back());
        // What was there is kept aside for inspection, never deleted.
        int kept = 0;
        // rfind with start position 0 can only match at the beginning, so this counts names that
        // start with "Game.damaged-". One copy is expected for each damaged record and none where
        // there was no file to keep.
        for (const auto& entry : fs::directory_iterator(docs))
            kept += entry.path().filename().string().rfind("Game.damaged-", 0) == 0 &&
                    entry.path().extension() == ".json";
        EXPECT_EQ(kept, c.damage ? 1 : 0);
        if (c.damage) {
            EXPECT_FALSE(fs::exists(docs / "Game.json")) << "the damaged record was left to be saved over";
        }
    }
}

TEST_F(SaveMatchTest, AResumeOntoABoardWithALinkToNowhereIsRefusedBeforePlay) {
    {
        GameRun first(docs);
        first.saved.saveMatch(newState("computer,computer,none,none,none"));
    }
    // The lookup returns a pointer to this same board, so the later run sees the bad link although
    // the match was saved while the board was still whole. Index 3 is fort 4, as the log message
    // says.
    board.forts[3].linkTable.push_back(13);  // the 12-fort board's document was damaged since
    GameRun later(docs);
    EXPECT_FALSE(later.saved.resume(boards(), 1, 1));
    // The damage is the game's, not the player's: the save waits for the repair.
    EXPECT_EQ(later.database.getisover("isgameover"), "false");
    EXPECT_TRUE(later.saved.keptForRepair());
    EXPECT_TRUE(later.log.contains("map 7: fort 4 links to fort 13"))
        << (later.log.captured().empty() ? "" : later.log.captured().back());
}

// A missing or unreadable board document keeps the save and its flags; once the document is
// back, the same match resumes. A document that is read but lacks the map still discards it
// (the record is what does not fit).
TEST_F(SaveMatchTest, MissingBoardFilesKeepTheSaveUntilTheyAreRepaired) {
    {
        GameRun first(docs);
        first.saved.saveMatch(newState("computer,computer,none,none,none"));
    }
    const SavedMatch::BoardLookup none = [](const std::string&, int) -> const Board* { return nullptr; };
    {
        GameRun later(docs);
        // The lookup finds no board, which on its own would discard the save as in the "a board
        // that is gone" row. The last argument answers whether the board document of a type could
        // be read; its false is what turns this into a save kept for repair.
        EXPECT_FALSE(later.saved.resume(none, 1, 1, [](const std::string&) { return false; }));
        EXPECT_TRUE(later.saved.keptForRepair());
        EXPECT_EQ(later.database.getisover("isgameover"), "false");
        EXPECT_TRUE(later.log.contains("the game's board files are damaged"));
    }
    GameRun repaired(docs);
    EXPECT_TRUE(repaired.saved.resume(boards(), 1, 1, [](const std::string&) { return true; }));
    EXPECT_FALSE(repaired.saved.keptForRepair());
}

TEST_F(SaveMatchTest, TheMatchTypePicksTheBoardAndTheSavedTurnAndBonusComeBack) {
    // A saved game with position 2 = 3 and 6 = false resumes with colour 3 to play and no bonus.
    GameRun run(docs);
    MatchState s = newState("computer,computer,none,none,none");
    run.saved.saveMatch(s);
    // Nothing is saved between these edits and resume, so the match is built from the record's
    // fields in memory. The same run can therefore change them and resume again further down.
    run.game["game"][2] = 3;
    run.game["game"][6] = false;
    std::optional<MatchState> back = run.saved.resume(boards(), 1, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentColour, 3);
    EXPECT_FALSE(back->mercenaryReady);

    // Type "1" plays on the battle board of that number.
    RecordMap& nodes = *run.game["nodeTable"].map();
    // The record was saved from a 12-fort board and the battle board has 14. A resume refuses a
    // record whose fort count differs from its board's, so forts 13 and 14 are added with a valid
    // owner and troop count.
    for (int no = 13; no <= 14; ++no) nodes[no] = RecordMap{{"no", no}, {"flag", 1}, {"nodeNumber", 1}};
    run.game["game"][5] = "1";
    run.game["game"][3] = 1;
    back = run.saved.resume(boards(), 1, 1);
    ASSERT_TRUE(back) << run.log.captured().back();
    EXPECT_EQ(back->matchType, "1");
    EXPECT_EQ(back->fortCount(), 14);
}

TEST_F(SaveMatchTest, TheControllerSavesThroughTheRecordAtEachHumanTurn) {
    GameRun run(docs);
    MatchState s = newState("computer,none,none,none,none");
    VirtualScheduler clock;
    SeededRandom rng(2);
    TurnController controller(s, clock, rng, RulesProfile::freeMatch(), &run.saved);
    controller.start();
    // The first save must happen within start() itself, since the virtual clock has not been run
    // yet.
    ASSERT_TRUE(fs::exists(docs / "Game.json"));
    ASSERT_TRUE(controller.play(match::Move::endTurn()));
    // Runs the computer's turn on the virtual clock and stops when the human is to play again. The
    // comparison needs this exact moment: the record was saved at the start of that turn, and s
    // has not moved on since.
    clock.runUntilIdle([&] { return s.humanTurn || s.matchOver; });
    ASSERT_FALSE(s.matchOver);
    GameRun later(docs);
    std::optional<MatchState> back = later.saved.resume(boards(), 1, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentColour, 1);
    for (int no = 1; no <= s.fortCount(); ++no) {
        EXPECT_EQ(back->fort(no).getFlag(), s.fort(no).getFlag());
        EXPECT_EQ(back->fort(no).getNumber(), s.fort(no).getNumber());
    }
    EXPECT_EQ(back->reserve, s.reserve);
}

TEST_F(SaveMatchTest, EachColoursDiceFiguresComeBackWithTheMatchAndAnOldRecordStartsThemAtZero) {
    MatchState s = newState("computer,computer,none,none,none");
    // Colour 1 gets two attacks, one of them a capture, and colour 3 gets one. The long fractions
    // show whether the figures come back exactly or lose digits in the file.
    s.luck.record(1, 0.8379629629629629, true);
    s.luck.record(1, 0.4436728395061728, false);
    s.luck.record(3, 0.25, true);
    {
        GameRun first(docs);
        first.saved.saveMatch(s);
    }
    {
        GameRun later(docs);
        std::optional<MatchState> back = later.saved.resume(boards(), 1, 1);
        ASSERT_TRUE(back);
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(back->luck.of(c), s.luck.of(c)) << "colour " << c;
    }
    struct Case {
        const char* name;
        void (*damage)(RecordMap& fields);
        // Colour 1 drops to 0 when its own figures are missing or cannot be right, such as 9
        // captures from 2 attacks. It keeps its 2 when only colour 3 is damaged, because each
        // colour is judged separately.
        int attacksOfColourOne;
    } cases[] = {
        {"a record saved before the figures were kept", [](RecordMap& f) { f.erase("luck"); }, 0},
        {"more captures than attacks", [](RecordMap& f) { f["luck"][1]["captures"] = 9; }, 0},
        {"a figure that is not a number", [](RecordMap& f) { f["luck"][1]["expected"] = "lots"; }, 0},
        {"another colour damaged", [](RecordMap& f) { f["luck"][3]["attacks"] = -1; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            GameRun first(docs);
            // Saving again for each row writes good figures over the damage of the row before, so
            // the rows do not add up.
            first.saved.saveMatch(s);
            c.damage(first.game.fields());
            first.game.save();
        }
        GameRun later(docs);
        std::optional<MatchState> back = later.saved.resume(boards(), 1, 1);
        ASSERT_TRUE(back) << "the figures never cost the player the match";
        EXPECT_EQ(back->luck.of(1).attacks, c.attacksOfColourOne);
    }
}
