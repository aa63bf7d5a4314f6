// A match is its set-up, its moves and its draws: matches played here (computers in every seat,
// as the simulator plays them; humans handing in moves; the tutorial's battle board and rules)
// are recorded, go through the record's JSON form, and are played again with the state hash
// compared after every move. A record with one thing changed must be caught where it parts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Random.h"
#include "match/Board.h"
#include "match/MatchRecord.h"
#include "match/TurnController.h"
#include "persistence/RecordCodec.h"
#include "support/MatchTestKit.h"

namespace {

using match::MatchRecord;
using match::Move;

// Reads a shipped document, builds the index of all boards under the prefix and returns a copy of
// the one asked for, since the index is local. Failures are recorded with EXPECT because ASSERT
// cannot be used in a function that returns a value. The caller then gets an empty board and goes
// on.
match::Board shippedBoard(const std::string& file, const std::string& prefix, int number) {
    std::ifstream in(std::string(FORTLINK_SOURCE_RESOURCES) + "/dat/" + file);
    std::stringstream text;
    text << in.rdbuf();
    auto document = persistence::decodeContent(text.str(), false);
    EXPECT_TRUE(document) << file;
    if (!document) return {};
    engine::Log log(false);
    match::BoardIndex index = match::buildBoardIndex(*document, prefix, "dat/" + file, log);
    EXPECT_EQ(index.count(number), 1u) << prefix << number;
    return index.count(number) ? index.at(number) : match::Board{};
}

// AllComputer has the controller play all seats, colour 1 included. FromSlots leaves the human
// seats to the move picker in playAndRecord.
enum class Seats { AllComputer, FromSlots };

// One match to play. The seed fixes the match's draws and, through a second generator, the moves
// picked for human seats.
struct Case {
    const char* name;
    MatchRecord::Kind kind;
    int board;
    const char* slots;
    int difficulty;
    Seats seats;
    std::uint64_t seed;
};

// Plays a match and records it. Seats that are not the computer's hand in moves picked by a
// generator of the test's own (so the match's draws are only the rules'): the mercenaries at the
// first chance, then attacks on linked enemy forts three times in four, else the end of the turn.
MatchRecord playAndRecord(const Case& c, const match::Board& board) {
    MatchRecord record;
    record.kind = c.kind;
    record.setup.mapNumber = c.board;
    record.setup.slots = matchtest::slotsOf(c.slots);
    record.setup.difficulty = c.difficulty;
    record.setup.speed = 2;

    match::SeededRandom seeded(c.seed);
    // The wrapper notes what the seeded generator hands out. It goes to the set-up as well as to
    // the controller, so the recorded draws begin with those made in placing the match.
    match::RecordingRandom rng(seeded);
    std::string error;
    std::optional<match::MatchState> made = c.kind == MatchRecord::Kind::Tutorial
                                                ? match::newBattleMatch(board, record.setup, rng, error)
                                                : match::newMatch(board, record.setup, rng, error);
    EXPECT_TRUE(made) << error;
    if (!made) return record;
    match::MatchState& state = *made;
    match::VirtualScheduler scheduler;
    match::TurnController controller(state, scheduler, rng, match::rulesOf(c.kind));
    if (c.seats == Seats::AllComputer) controller.playEverySeat();
    // Read after playEverySeat(), so that the seats it turns over to the computer are in the
    // record too.
    for (int colour = 1; colour <= state.colours; ++colour)
        if (controller.isComputerSeat(colour)) record.computerSeats.push_back(colour);
    // Has to be listening before start(), or an opening move could be missing from the record. It
    // fills the moves and hashes of record while the match runs.
    match::MoveRecorder recorder(state, record);
    controller.addListener(&recorder);
    controller.start();

    // Seed 45 gives 45 * 7 + 1 = 316 here. Drawing these choices from rng instead would put them
    // among the recorded draws, and a replay, which makes no such choices, would run out of step.
    engine::Random picker(c.seed * 7 + 1);
    const std::size_t moveLimit = 1500;
    // Ends at the end of the match, at 1500 moves or after 200000 steps, so a match that never
    // finishes still yields a record. Each step either hands in one human move or runs one
    // scheduled event.
    for (int steps = 0; steps < 200000 && !state.matchOver && record.moves.size() < moveLimit; ++steps) {
        // While the battle panel is up a human move would be refused, so the loop falls through to
        // the scheduler and lets the battle finish.
        if (state.humanTurn && !state.panelShowing) {
            // An empty refusal means the move is allowed. Once the mercenaries have been called
            // the refusal stays, so this branch does not repeat.
            if (!controller.refusal(Move::useMercenaries()) && state.currentColour == 1) {
                EXPECT_TRUE(controller.play(Move::useMercenaries()));
                continue;
            }
            std::vector<Move> attacks;
            for (const match::Fort& f : state.allForts())
                for (const int to : f.linkTable)
                    if (controller.canAttack(f.no, to)) attacks.push_back(Move::attack(f.no, to));
            const bool attack = !attacks.empty() && picker.uniform(0, 3) != 0;
            const Move move = attack ? attacks[static_cast<std::size_t>(
                                           picker.uniform(0, static_cast<int>(attacks.size()) - 1))]
                                     : Move::endTurn();
            EXPECT_TRUE(controller.play(move)) << moveText(move);
            continue;
        }
        // With no human to move and nothing scheduled, the match cannot go on.
        if (!scheduler.runNext()) break;
    }
    // The recorder and controller are locals and the recorder writes into record, so play is
    // stopped and the listener removed before the draws are copied and the record is returned.
    controller.stop();
    controller.removeListener(&recorder);
    record.draws = rng.draws();
    return record;
}

// The tests rely on the order: AChangedRecordIsCaughtWhereItParts takes the entry at index 3,
// which needs a human at colour 1 with computers to answer.
const Case cases[] = {
    {"two computers, map 6", MatchRecord::Kind::FreeMatch, 6, "computer,none,none,none,none", 1,
     Seats::AllComputer, 42},
    {"four computers, map 7, hard", MatchRecord::Kind::FreeMatch, 7, "computer,computer,computer,none,none",
     2, Seats::AllComputer, 43},
    {"six computers, map 13, easy", MatchRecord::Kind::FreeMatch, 13,
     "computer,computer,computer,computer,computer", 0, Seats::AllComputer, 44},
    {"a human against two computers, map 1, hard", MatchRecord::Kind::FreeMatch, 1,
     "computer,none,computer,none,none", 2, Seats::FromSlots, 45},
    {"two humans and a computer, map 3", MatchRecord::Kind::FreeMatch, 3, "player,computer,none,none,none", 1,
     Seats::FromSlots, 46},
    {"the tutorial's battle board and rules", MatchRecord::Kind::Tutorial, 1, "computer,none,none,none,none",
     1, Seats::FromSlots, 47},
};

match::Board boardOf(const Case& c) {
    return c.kind == MatchRecord::Kind::Tutorial ? shippedBoard("battle.json", "battle_", c.board)
                                                 : shippedBoard("maps.json", "map_", c.board);
}

TEST(Replay, PlayedMatchesReplayMoveForMoveFromTheirJsonRecord) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const match::Board board = boardOf(c);
        const MatchRecord played = playAndRecord(c, board);
        ASSERT_GT(played.moves.size(), 20u);
        ASSERT_EQ(played.hashes.size(), played.moves.size());
        const bool humans = c.seats == Seats::FromSlots;
        int mercenaries = 0, attacks = 0;
        // With humans in the match only colour 1's attacks count, which shows that the picker's
        // moves, and not just the computers', reached the record.
        for (const match::PlayedMove& m : played.moves) {
            mercenaries += m.move.kind == Move::Kind::UseMercenaries;
            attacks += m.move.kind == Move::Kind::Attack && (!humans || m.colour == 1);
        }
        EXPECT_GT(attacks, 0);
        // The match with a second human expects no mercenaries: colour 1's request is refused
        // there throughout. A lone human calls them once, and matches of computers alone have no
        // such move.
        EXPECT_EQ(mercenaries, humans && c.slots != std::string("player,computer,none,none,none") ? 1 : 0);

        std::string error;
        // Dumping to text and parsing it again tests the form that would be stored, not merely the
        // JSON object in memory.
        const auto back =
            match::matchRecordFromJson(nlohmann::json::parse(matchRecordToJson(played).dump()), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, played);

        // The record names its board by number, so the board itself is passed in beside it.
        const match::ReplayReport replay = match::replayMatch(board, *back);
        EXPECT_EQ(replay.problem, std::nullopt);
        EXPECT_EQ(replay.movesPlayed, played.moves.size());
        EXPECT_EQ(replay.finalHash, played.hashes.back());
    }
}

TEST(Replay, AChangedRecordIsCaughtWhereItParts) {
    const Case& c = cases[3];  // a human's moves and the computers' between them
    const match::Board board = boardOf(c);
    const MatchRecord played = playAndRecord(c, board);
    ASSERT_GT(played.moves.size(), 40u);
    const std::size_t mid = played.moves.size() / 2;
    // Looks from the middle onward for an attack by colour 1, since two of the faults below
    // rewrite a human's attack. The assertion after the loop stops the test if there is none,
    // before the index is used.
    std::size_t humanAttack = mid;
    while (humanAttack < played.moves.size() && (played.moves[humanAttack].colour != 1 ||
                                                 played.moves[humanAttack].move.kind != Move::Kind::Attack))
        ++humanAttack;
    ASSERT_LT(humanAttack, played.moves.size());

    // Each fault changes one thing, and says is a fragment the reported problem must contain. The
    // early end of turn expects no more than "move ", because it does not fix what the replay will
    // complain of.
    struct Fault {
        const char* name;
        void (*change)(MatchRecord&, std::size_t mid, std::size_t humanAttack);
        const char* says;
    } faults[] = {
        {"a hash", [](MatchRecord& r, std::size_t m, std::size_t) { r.hashes[m] ^= 1; }, "): state hash "},
        {"a human attack's target",
         [](MatchRecord& r, std::size_t, std::size_t h) {
             r.moves[h].move = Move::attack(r.moves[h].move.from, 999);
         },
         "cannot be played: There is no fort 999 on this board."},
        {"a human attack turned into an end of turn",
         [](MatchRecord& r, std::size_t, std::size_t h) { r.moves[h].move = Move::endTurn(); }, "move "},
        {"the draws cut short",
         [](MatchRecord& r, std::size_t, std::size_t) { r.draws.resize(r.draws.size() / 2); }, "past the"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        MatchRecord changed = played;
        f.change(changed, mid, humanAttack);
        const match::ReplayReport replay = match::replayMatch(board, changed);
        ASSERT_TRUE(replay.problem);
        EXPECT_NE(replay.problem->find(f.says), std::string::npos) << *replay.problem;
        // The replay must stop at the fault and not run on to the end of the record.
        EXPECT_LT(replay.movesPlayed, played.moves.size());
    }
    // The hash is the first thing that parts: the move before it is still replayed.
    MatchRecord changed = played;
    // Flipping the lowest bit is certain to give another value, whatever the hash was.
    changed.hashes[mid] ^= 1;
    // With 60 moves, mid is 30: moves 0 to 29 match and are counted, and the one at index 30 is
    // not.
    EXPECT_EQ(match::replayMatch(board, changed).movesPlayed, mid);
}

TEST(Replay, ARecordsJsonIsCheckedBeforeItIsTrusted) {
    // A default record makes valid JSON, as the last check of this test confirms. Each case
    // replaces a single field of it, so the refusal comes from that field.
    const nlohmann::json good = matchRecordToJson(MatchRecord{});
    struct Case {
        const char* field;
        nlohmann::json value;
        const char* says;
    } cases[] = {
        {"version", 2, "version 2"},
        {"kind", "campaign", "\"kind\""},
        {"setup", nlohmann::json{{"map", 6}, {"slots", {"computer"}}, {"difficulty", 1}, {"speed", 1}},
         "slots"},
        {"setup", nlohmann::json{{"map", 6}, {"difficulty", 5}, {"speed", 1}}, "difficulty"},
        {"computerSeats", {7}, "computerSeats"},
        {"moves", {{{"colour", 1}, {"move", "attack"}, {"from", 3}}}, "move 1: \"to\""},
        {"moves", {{{"colour", 1}, {"move", "surrender"}}}, "move 1: \"move\""},
        {"draws", {1.5}, "draws"},
        {"hashes", {"xyz"}, "hashes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        nlohmann::json j = good;
        j[c.field] = c.value;
        std::string error;
        EXPECT_FALSE(match::matchRecordFromJson(j, error));
        // The message must name the faulty field. Moves are counted from 1 in it, so the first
        // element is "move 1".
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // A document that is not an object at all must be refused through the return value as well.
    EXPECT_FALSE(match::matchRecordFromJson(nlohmann::json::array(), error));
    EXPECT_TRUE(match::matchRecordFromJson(good, error)) << error;
}

}  // namespace
