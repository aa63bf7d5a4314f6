// Set-up, reinforcement, groups, scores, hidden numbers, dice and the end-of-match table.
#include <gtest/gtest.h>

#include <numeric>

#include "match/MatchRules.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;
using matchtest::slotsOf;

namespace {

// Sums the troops over the forts one colour owns. The split between single forts is random, so the
// set-up tests below can only check this sum and the range of each fort. A colour that owns no
// fort gives 0.
int troopsOf(const MatchState& s, int colour) {
    int n = 0;
    for (const Fort& f : s.allForts())
        if (f.getFlag() == colour) n += f.getNumber();
    return n;
}

}  // namespace

// Only slots that are not "none" take a colour, counting up from 2 in slot order, because colour 1
// has no slot. In the first row slots 2, 4 and 5 get colours 2, 3 and 4, so the match has 4
// colours. A colour's image key is its slot number plus one: colour 3 sits in slot 4 and gets "5",
// not "3".
TEST(MatchSetup, SlotWalkGivesColoursInSlotOrderAndImageKeysBySlot) {
    struct Case {
        const char* slots;
        int colours;
        std::vector<int> slotColours;
        std::vector<std::string> keysOfColours2Up;
        // True as soon as one slot is a "player". The same value decides the bonus checked below:
        // mercenaryReady starts true only when this is false.
        bool multiplayer;
    } cases[] = {
        {"none,computer,none,player,computer", 4, {0, 2, 0, 3, 4}, {"3", "5", "6"}, true},
        {"computer,computer,computer,computer,computer",
         6,
         {2, 3, 4, 5, 6},
         {"2", "3", "4", "5", "6"},
         false},
        {"none,none,none,none,computer", 2, {0, 0, 0, 0, 2}, {"6"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        SeededRandom rng(7);
        NewMatchOptions options;
        options.mapNumber = 7;
        options.slots = slotsOf(c.slots);
        std::string madeError;
        std::optional<MatchState> made = newMatch(lineBoard(12), options, rng, madeError);
        ASSERT_TRUE(made) << madeError;
        const MatchState& s = *made;
        EXPECT_EQ(s.colours, c.colours);
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(s.players.slots[k - 1].slot, k);
            EXPECT_EQ(s.players.slots[k - 1].colour, c.slotColours[k - 1]);
            EXPECT_EQ(s.players.slots[k - 1].types, slotKindText(s.players.slots[k - 1].kind));
        }
        EXPECT_EQ(s.colourImageKey(1), "1");
        // The list starts at colour 2, so entry i belongs to colour i + 2. Colour 1 is checked on
        // its own above because its key is "1" whatever the slots hold.
        for (std::size_t i = 0; i < c.keysOfColours2Up.size(); ++i)
            EXPECT_EQ(s.colourImageKey(static_cast<int>(i) + 2), c.keysOfColours2Up[i]);
        EXPECT_EQ(s.isMultiplayer, c.multiplayer);
        EXPECT_EQ(s.mercenaryReady, !c.multiplayer);
        EXPECT_EQ(s.currentColour, 1);
        EXPECT_EQ(s.matchType, "0");
        // Runs to 6 rather than to s.colours: the reserve and race entries of colours that are not
        // in the match must hold valid values too.
        for (int colour = 1; colour <= 6; ++colour) {
            EXPECT_EQ(s.reserve[colour], 0);
            EXPECT_GE(s.raceTable[colour], 1);
            EXPECT_LE(s.raceTable[colour], 6);
        }
    }
}

namespace {

// Everything a match is made of, field by field, including what play changes and the kept groups.
void expectSameMatch(const MatchState& a, const MatchState& b) {
    EXPECT_EQ(a.mapNumber, b.mapNumber);
    EXPECT_EQ(a.matchType, b.matchType);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.currentColour, b.currentColour);
    EXPECT_EQ(a.isMultiplayer, b.isMultiplayer);
    EXPECT_EQ(a.mercenaryReady, b.mercenaryReady);
    EXPECT_EQ(a.difficulty, b.difficulty);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.battleTime, b.battleTime);
    EXPECT_EQ(a.reserve, b.reserve);
    EXPECT_EQ(a.raceTable, b.raceTable);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.holdFactor, b.holdFactor);
    EXPECT_EQ(a.humanTurn, b.humanTurn);
    EXPECT_EQ(a.battleRunning, b.battleRunning);
    EXPECT_EQ(a.panelShowing, b.panelShowing);
    EXPECT_EQ(a.matchOver, b.matchOver);
    EXPECT_EQ(a.scanPosition, b.scanPosition);
    EXPECT_EQ(a.attacker, b.attacker);
    EXPECT_EQ(a.defender, b.defender);
    EXPECT_EQ(a.linksSymmetric(), b.linksSymmetric());
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        EXPECT_EQ(a.luck.of(c), b.luck.of(c)) << "colour " << c;
        EXPECT_EQ(a.fortCountOf(c), b.fortCountOf(c)) << "colour " << c;
        // The yield is worked out from the groups a state keeps, so groups left over from an
        // earlier match would show up here even when every plain field agrees.
        EXPECT_EQ(bestGroupYield(a, c), bestGroupYield(b, c)) << "colour " << c;
        EXPECT_EQ(a.colourImageKey(c), b.colourImageKey(c)) << "colour " << c;
    }
    // The loop below asks both states for the same fort numbers, so a difference in count has to
    // stop the comparison first. This ASSERT returns from the helper only; the calling test goes
    // on.
    ASSERT_EQ(a.fortCount(), b.fortCount());
    for (int no = 1; no <= a.fortCount(); ++no) {
        const Fort& x = a.fort(no);
        const Fort& y = b.fort(no);
        EXPECT_EQ(x.no, y.no);
        EXPECT_EQ(x.yield, y.yield) << "fort " << no;
        EXPECT_EQ(x.kind, y.kind) << "fort " << no;
        EXPECT_EQ(x.sign, y.sign) << "fort " << no;
        EXPECT_EQ(x.linkTable, y.linkTable) << "fort " << no;
        EXPECT_EQ(x.x, y.x) << "fort " << no;
        EXPECT_EQ(x.y, y.y) << "fort " << no;
        EXPECT_EQ(x.getFlag(), y.getFlag()) << "fort " << no;
        EXPECT_EQ(x.getNumber(), y.getNumber()) << "fort " << no;
        EXPECT_EQ(x.numberShown(), y.numberShown()) << "fort " << no;
    }
}

}  // namespace

TEST(MatchSetup, AMatchSetUpOnAPlayedStateIsTheMatchANewStateGets) {
    // The simulator sets every match up on the state of the one before: nothing of the old match
    // (owners, troops, hidden numbers, luck, the turn, a larger or smaller board) may show through.
    NewMatchOptions options;
    options.mapNumber = 4;
    options.slots = slotsOf("computer,computer,none,none,none");
    options.difficulty = 2;
    Board oneWay = lineBoard(9, 2, 1.5);
    // The forts vector counts from 0 and fort numbers from 1, so index 3 is fort 4. Fort 5 still
    // lists fort 4, which makes the board one-way between them and lets linksSymmetric() differ
    // from the value that the 14-fort line before it left behind.
    oneWay.forts[3].linkTable = {3};  // fort 4 lists only fort 3
    MatchState reused;
    SeededRandom first(3);
    ASSERT_EQ(newMatchInto(reused, lineBoard(14), options, first), std::nullopt);
    // These lines move the old match away from its freshly set-up state. refreshScores comes last
    // so that the scores left behind are computed from the changed owners and reserve, and would
    // be wrong for the next match if they survived.
    reused.setFlag(2, 3);
    reused.setNumber(5, 9);
    reused.setNumberShown(6, false);
    reused.reserve[1] = 7;
    reused.luck.record(2, 0.25, true);
    reused.scanPosition = 4;
    reused.matchOver = true;
    reused.attacker = 1;
    refreshScores(reused);
    // The reused state goes from 14 forts down to 9 and then up to 20, so both shrinking and
    // growing the board are covered. The second pass starts from what the first one set up.
    for (const Board& board : {oneWay, lineBoard(20, 3)}) {
        SCOPED_TRACE(board.fortCount());
        // Two generators with the same seed, one for each way of setting up. Sharing one would
        // give the second match different draws, and the comparison would fail for no fault of the
        // set-up.
        SeededRandom a(11), b(11);
        options.mapNumber += 1;
        ASSERT_EQ(newMatchInto(reused, board, options, a), std::nullopt);
        std::string freshError;
        std::optional<MatchState> fresh = newMatch(board, options, b, freshError);
        ASSERT_TRUE(fresh) << freshError;
        expectSameMatch(reused, *fresh);
        EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000));  // and both drew as many numbers
    }
}

// Owners and troops are random, so this checks rules that must hold for any seed, over 40 seeds a
// case. The quotas equal three troops per fort shared among the colours: 12 * 3 / 6 = 6, 20 * 3 /
// 3 = 20 and 40 * 3 / 2 = 60.
TEST(MatchSetup, OwnerDrawAndTroopQuotaHoldOnEveryDraw) {
    struct Case {
        int forts;
        const char* slots;
        int quota;
    } cases[] = {
        {12, "computer,computer,computer,computer,computer", 6},  // two forts each, 6 troops each
        {20, "computer,computer,none,none,none", 20},
        {40, "computer,none,none,none,none", 60},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(std::to_string(c.forts) + " forts, seed " + std::to_string(seed));
            SeededRandom rng(seed);
            NewMatchOptions options;
            options.slots = slotsOf(c.slots);
            std::string madeError;
            std::optional<MatchState> made = newMatch(lineBoard(c.forts), options, rng, madeError);
            ASSERT_TRUE(made) << madeError;
            const MatchState& s = *made;
            for (int colour = 1; colour <= s.colours; ++colour) {
                const int owned = s.fortCountOf(colour);
                EXPECT_GE(owned, 2);
                // Six colours with at least two forts each use up all 12, so here the lower bound
                // is also the exact count.
                if (c.forts == 12) {
                    EXPECT_EQ(owned, 2);
                }
                // The quota gives way to two limits: at least one troop in each owned fort and at
                // most ten. With 2 forts and a quota of 6 the total is min(max(2, 6), 20) = 6;
                // with 5 forts and a quota of 60 it is min(60, 50) = 50.
                EXPECT_EQ(troopsOf(s, colour), std::min(std::max(owned, c.quota), owned * 10));
            }
            for (const Fort& f : s.allForts()) {
                EXPECT_GE(f.getNumber(), 1);
                EXPECT_LE(f.getNumber(), 10);
            }
        }
    }
}

TEST(MatchSetup, TroopDistributionStopsWhenAColoursFortsAreFull) {
    // Colour 1 owns 2 of 14 forts: its quota of 21 cannot fit in 2 forts of 10.
    std::vector<int> owners(14, 2);
    owners[0] = owners[1] = 1;
    MatchState s = makeState(lineBoard(14), "computer,none,none,none,none", owners, std::vector<int>(14, 1));
    SeededRandom rng(3);
    // Every fort already holds one troop. Colour 1 stops at 20 because its two forts have no room
    // left; a loop that waited for the quota of 21 would not end. Colour 2 has 12 forts and room
    // for 120, so it reaches 21 exactly.
    distributeTroops(s, rng);
    EXPECT_EQ(s.fort(1).getNumber(), 10);
    EXPECT_EQ(s.fort(2).getNumber(), 10);
    EXPECT_EQ(troopsOf(s, 2), 21);
}

// Each colour needs two forts. Five computers and colour 1 make six colours, which need 12 forts
// and find 11; one computer makes two colours, which need 4 and find 3. The messages must name the
// map and the fort count, so a bad board can be found from the text alone.
TEST(MatchSetup, BoardTooSmallForTheColoursIsRefusedWithAReason) {
    struct Case {
        int forts;
        const char* slots;
    } cases[] = {{11, "computer,computer,computer,computer,computer"}, {3, "computer,none,none,none,none"}};
    for (const Case& c : cases) {
        SeededRandom rng(1);
        NewMatchOptions options;
        options.mapNumber = 9;
        options.slots = slotsOf(c.slots);
        std::string madeError;
        std::optional<MatchState> made = newMatch(lineBoard(c.forts), options, rng, madeError);
        EXPECT_FALSE(made);
        EXPECT_NE(madeError.find("map 9"), std::string::npos) << madeError;
        EXPECT_NE(madeError.find(std::to_string(c.forts) + " forts"), std::string::npos) << madeError;
    }
    SeededRandom rng(1);
    NewMatchOptions none;
    none.slots = slotsOf("none,none,none,none,none");
    std::string noneError;
    EXPECT_FALSE(newMatch(lineBoard(12), none, rng, noneError));
    EXPECT_NE(noneError.find("at least one opponent"), std::string::npos) << noneError;
    match::Board broken = lineBoard(12);
    // Fort 4 now links to a fort that a 12-fort board does not have. Size and slots are fine here,
    // so only a check of the links themselves can refuse this board.
    broken.forts[3].linkTable.push_back(13);
    NewMatchOptions two;
    two.slots = slotsOf("computer,none,none,none,none");
    std::string madeError;
    std::optional<MatchState> made = newMatch(broken, two, rng, madeError);
    EXPECT_FALSE(made);
    EXPECT_NE(madeError.find("links to fort 13"), std::string::npos) << madeError;
}

TEST(MatchSetup, ABattleBoardStartsFromItsBornRecords) {
    match::Board board = lineBoard(4);
    const int nations[] = {1, 2, 2, 1}, troops[] = {5, 3, 1, 10};
    // Born takes the owner first and the troops second. Entry i describes fort i + 1, which is why
    // the checks below read both arrays at no - 1.
    for (int i = 0; i < 4; ++i) board.forts[i].born = Born{nations[i], troops[i]};
    NewMatchOptions options;
    options.mapNumber = 1;
    options.slots = slotsOf("computer,none,none,none,none");
    // The script holds exactly two values, and exhausted() at the end confirms that both were
    // taken. Owners and troops must therefore come from the born records and not from draws. The
    // values 4 and 0 return as the hold factors of colours 1 and 2, in that order.
    matchtest::ScriptedRandom rng({4, 0});  // the hold factors of colours 1 and 2, nothing else
    std::string madeError;
    std::optional<MatchState> made = newBattleMatch(board, options, rng, madeError);
    ASSERT_TRUE(made) << madeError;
    const MatchState& s = *made;
    EXPECT_EQ(s.matchType, "1");
    for (int no = 1; no <= 4; ++no) {
        EXPECT_EQ(s.fort(no).getFlag(), nations[no - 1]);
        EXPECT_EQ(s.fort(no).getNumber(), troops[no - 1]);
    }
    EXPECT_EQ(s.holdFactor[1], 4);
    EXPECT_EQ(s.holdFactor[2], 0);
    EXPECT_EQ(s.raceTable[2], 2);
    EXPECT_TRUE(rng.exhausted());

    // One computer slot gives the match colours 1 and 2 only, so owner 3 at index 2, which is fort
    // 3, has to be refused, and the message must name that fort. The generator passed along has no
    // values scripted.
    board.forts[2].born = Born{3, 1};  // a colour the slots do not have
    matchtest::ScriptedRandom none;
    std::string refusedError;
    std::optional<MatchState> refused = newBattleMatch(board, options, none, refusedError);
    EXPECT_FALSE(refused);
    EXPECT_NE(refusedError.find("fort 3"), std::string::npos) << refusedError;
}

TEST(Groups, OnlyTheLargestConnectedGroupCounts) {
    // Forts 1 (yield 3) and 2 (yield 2) are linked; fort 3 (yield 4) stands alone; fort 4 is an
    // enemy fort between 3 and 5, so 3 and 5 (yield 4 and 4) are not one group.
    match::Board board = makeBoard({{3, {2}}, {2, {1}}, {4, {4}}, {1, {3, 5}}, {4, {4}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 1, 1, 2, 2}, {1, 1, 1, 1, 1});
    const std::vector<int> own = s.fortsOf(1);
    // Forts 1 and 2 together yield 3 + 2 = 5, which beats the lone fort 3 with 4. Adding up all of
    // the colour's forts would wrongly give 9.
    EXPECT_EQ(largestGroupYield(s, 1, own), 5);
    EXPECT_EQ(groupYield(s, 1, own), 5);
    EXPECT_EQ(groupYield(s, 3, own), 4);
    EXPECT_EQ(groupYield(s, 4, own), 5);  // grown from an enemy fort: fort 3 lists it and joins
    // Forts 4 and 5 are linked and yield 1 + 4 = 5. The next line passes an empty fort list, which
    // must give 0.
    EXPECT_EQ(largestGroupYield(s, 2, s.fortsOf(2)), 5);
    EXPECT_EQ(largestGroupYield(s, 3, {}), 0);
    refreshScores(s);
    EXPECT_EQ(s.scores[1], 5);
    EXPECT_EQ(s.scores[2], 5);
}

TEST(Groups, AFortJoinsThroughItsOwnLinkList) {
    // Fort 2 lists fort 1, but fort 1 does not list fort 2: growing from 1, fort 2 joins (its own
    // list names the group); growing from 2, fort 1 does not.
    match::Board board = makeBoard({{3, {}}, {2, {1}}, {1, {}}, {1, {}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 1, 2, 2}, {1, 1, 1, 1});
    const std::vector<int> own = s.fortsOf(1);
    EXPECT_EQ(groupYield(s, 1, own), 5);
    EXPECT_EQ(groupYield(s, 2, own), 2);
    // With one-way links the sum depends on where growth starts, 5 from fort 1 and 2 from fort 2.
    // The largest group has to be the better of the two, so a single growth from an arbitrary fort
    // is not enough.
    EXPECT_EQ(largestGroupYield(s, 1, own), 5);
}

TEST(Reinforce, ReserveBeyondTheRoomStaysAndCountsInTheScore) {
    // Colour 1: forts 1 and 2 linked (yields 3 and 2), 9 and 8 troops: room 3. Reserve 2 + 5 = 7.
    match::Board board = makeBoard({{3, {2}}, {2, {1}}, {1, {}}, {1, {}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 1, 2, 2}, {9, 8, 1, 1});
    s.reserve[1] = 2;
    SeededRandom rng(5);
    ReinforceReport r = reinforce(s, 1, rng, RulesProfile::freeMatch());
    EXPECT_EQ(r.gained, 5);
    // placed holds one entry per troop, and the room of 1 + 2 limits it to 3. Of the 7 troops
    // available, 4 stay in the reserve.
    EXPECT_EQ(r.placed.size(), 3u);
    EXPECT_EQ(r.reserve, 4);
    EXPECT_EQ(s.reserve[1], 4);
    EXPECT_TRUE(r.cue);
    EXPECT_EQ(s.fort(1).getNumber(), 10);
    EXPECT_EQ(s.fort(2).getNumber(), 10);
    refreshScores(s);
    // The score is the yield of the largest group plus the reserve: 5 + 4 = 9.
    EXPECT_EQ(s.scores[1], 9);

    // Now every fort is full: each end of turn adds the yield to the reserve and moves nothing.
    for (int turn = 1; turn <= 2; ++turn) {
        ReinforceReport full = reinforce(s, 1, rng, RulesProfile::freeMatch());
        EXPECT_TRUE(full.placed.empty());
        // The reserve carries over from turn to turn: 4 + 5 = 9 after the first pass and 4 + 10 =
        // 14 after the second. The cue still plays although nothing is placed, because troops are
        // waiting.
        EXPECT_EQ(full.reserve, 4 + 5 * turn);
        EXPECT_TRUE(full.cue);
    }
}

// Three linked forts of yield 2 give 6 troops. The room is 1 in fort 1, 9 in fort 2 and none in
// fort 3, so all 6 fit and the reserve ends at 0. Forts 1 and 2 then hold 9 + 1 + 6 = 16 between
// them, however the picks fall.
TEST(Reinforce, PlacesOneTroopPerPickAndNoFortPastTen) {
    match::Board board = lineBoard(6, 2);
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 1, 1, 2, 2, 2}, {9, 1, 10, 1, 1, 1});
    SeededRandom rng(11);
    ReinforceReport r = reinforce(s, 1, rng, RulesProfile::freeMatch());
    EXPECT_EQ(r.gained, 6);
    EXPECT_EQ(r.placed.size(), 6u);
    EXPECT_EQ(r.reserve, 0);
    for (int no : r.placed) EXPECT_NE(no, 3) << "fort 3 was full";
    EXPECT_EQ(s.fort(1).getNumber() + s.fort(2).getNumber(), 16);
    EXPECT_LE(s.fort(1).getNumber(), 10);
}

TEST(Reinforce, NothingToPlaceAndNoReservePlaysNoCueExceptInTheTutorial) {
    match::Board board = makeBoard({{0, {}}, {0, {}}, {1, {}}, {1, {}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {1, 1, 2, 2}, {10, 10, 1, 1});
    // Both yields are 0 and both forts are full, so there is no troop to place and no fort to
    // pick. An empty script is therefore enough for both calls.
    matchtest::ScriptedRandom none;
    EXPECT_FALSE(reinforce(s, 1, none, RulesProfile::freeMatch()).cue);
    EXPECT_TRUE(reinforce(s, 1, none, RulesProfile::tutorial()).cue);
}

TEST(Visibility, HardDifficultyShowsOnlyOwnFortsAndTheirNeighbours) {
    // Line 1-2-3-4-5-6; colour 1 holds 1 and 2.
    MatchState s =
        makeState(lineBoard(6), "computer,none,none,none,none", {1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, 2);
    // The last argument of makeState above is the difficulty, and 2 is the one that hides numbers.
    // Colour 1 sees its own forts 1 and 2 and the neighbour 3; forts 4 to 6 stay hidden.
    applyVisibility(s, 1, RulesProfile::freeMatch());
    const bool expected[] = {true, true, true, false, false, false};
    for (int no = 1; no <= 6; ++no) EXPECT_EQ(s.fort(no).numberShown(), expected[no - 1]) << "fort " << no;

    // A capture of fort 3 during a human turn shows its neighbour 4.
    s.humanTurn = true;
    s.setFlag(3, 1);
    applyVisibilityFromFort(s, 3, RulesProfile::freeMatch());
    EXPECT_TRUE(s.fort(4).numberShown());
    EXPECT_FALSE(s.fort(5).numberShown());

    // During a computer's turn nothing is shown.
    s.humanTurn = false;
    applyVisibilityFromFort(s, 4, RulesProfile::freeMatch());
    EXPECT_FALSE(s.fort(5).numberShown());

    // Normal difficulty and the tutorial hide nothing.
    MatchState normal =
        makeState(lineBoard(6), "computer,none,none,none,none", {1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, 1);
    applyVisibility(normal, 1, RulesProfile::freeMatch());
    MatchState tutorial =
        makeState(lineBoard(6), "computer,none,none,none,none", {1, 1, 2, 2, 2, 2}, {1, 1, 1, 1, 1, 1}, 2);
    applyVisibility(tutorial, 1, RulesProfile::tutorial());
    for (int no = 1; no <= 6; ++no) {
        EXPECT_TRUE(normal.fort(no).numberShown());
        EXPECT_TRUE(tutorial.fort(no).numberShown());
    }
}

TEST(Dice, EasyDifficultyReducesTheFacesOfEveryColourButOne) {
    // Halving the drawn face, rounding down and adding one gives this table: 6 becomes 4, 5
    // becomes 3 and 1 stays 1. It applies only at difficulty 0, for colours other than 1, and with
    // the last argument true.
    const int easy[] = {1, 2, 2, 3, 3, 4};
    for (int drawn = 1; drawn <= 6; ++drawn) {
        EXPECT_EQ(countedFace(drawn, 2, 0, true), easy[drawn - 1]) << drawn;
        EXPECT_EQ(countedFace(drawn, 5, 0, true), easy[drawn - 1]) << drawn;
        EXPECT_EQ(countedFace(drawn, 1, 0, true), drawn);
        EXPECT_EQ(countedFace(drawn, 2, 1, true), drawn);
        EXPECT_EQ(countedFace(drawn, 2, 2, true), drawn);
        EXPECT_EQ(countedFace(drawn, 2, 0, false), drawn);  // the tutorial's dice
    }
    matchtest::ScriptedRandom rng({6, 5, 4, 1, 6});
    // Five dice for colour 3 at difficulty 0. The drawn 6, 5, 4, 1, 6 count as 4, 3, 3, 1, 4, and
    // the total of 15 is taken from these reduced faces, not from the 22 drawn.
    DiceRoll roll = rollDice(rng, 5, 3, 0, true);
    EXPECT_EQ(roll.faces, (std::vector<int>{4, 3, 3, 1, 4}));
    EXPECT_EQ(roll.total, 15);
}

// Slot 1 plays colour 2 and slot 2 plays colour 3 in these rows. A single-player match ends once
// colour 1 has no fort; a multiplayer match goes on until one colour owns everything, and the kind
// of the owner's slot then decides between Win and Lose. When colour 1 takes all in a multiplayer
// match, the delay follows the slot order: 0 with the human slot first, 2000 with the computer
// first.
TEST(MatchEnd, TheSlotTableDecidesInSingleAndMultiplayerMatches) {
    struct Case {
        const char* name;
        const char* slots;
        std::vector<int> owners;  // of forts 1..4
        bool ends;
        // The outcome and delay of rows that do not end are only fillers; the loop leaves such
        // rows before comparing them.
        MatchOutcome outcome;
        int delay;
    } cases[] = {
        {"single: colour 1 takes all",
         "computer,computer,none,none,none",
         {1, 1, 1, 1},
         true,
         MatchOutcome::Win,
         2000},
        {"single: a computer takes all",
         "computer,computer,none,none,none",
         {3, 3, 3, 3},
         true,
         MatchOutcome::Lose,
         0},
        {"single: colour 1 has none left",
         "computer,computer,none,none,none",
         {2, 3, 3, 2},
         true,
         MatchOutcome::Lose,
         0},
        {"single: still open", "computer,computer,none,none,none", {1, 2, 3, 2}, false, MatchOutcome::Win, 0},
        {"multi: colour 1 out, play goes on",
         "player,computer,none,none,none",
         {2, 3, 3, 2},
         false,
         MatchOutcome::Win,
         0},
        {"multi: a human slot takes all",
         "player,computer,none,none,none",
         {2, 2, 2, 2},
         true,
         MatchOutcome::Win,
         0},
        {"multi: a computer takes all",
         "player,computer,none,none,none",
         {3, 3, 3, 3},
         true,
         MatchOutcome::Lose,
         0},
        {"multi: colour 1 takes all, human slot first",
         "player,computer,none,none,none",
         {1, 1, 1, 1},
         true,
         MatchOutcome::Win,
         0},
        {"multi: colour 1 takes all, computer slot first",
         "computer,player,none,none,none",
         {1, 1, 1, 1},
         true,
         MatchOutcome::Win,
         2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchState s = makeState(lineBoard(4), c.slots, c.owners, {1, 1, 1, 1});
        // Colour 2 is given the turn whoever owns the forts, so the nowturn check shows that a
        // free match reports the current colour and not the winner.
        s.currentColour = 2;
        auto decision = evaluateMatchEnd(s, RulesProfile::freeMatch());
        ASSERT_EQ(decision.has_value(), c.ends);
        if (!c.ends) continue;
        EXPECT_EQ(decision->outcome, c.outcome);
        EXPECT_EQ(decision->delayMs, c.delay);
        EXPECT_EQ(decision->nowturn, 2);
    }
}

TEST(MatchEnd, TheTutorialNamesTheWinnerInNowturn) {
    const RulesProfile tutorial = RulesProfile::tutorial();
    MatchState lost = makeState(lineBoard(4), "computer,none,none,none,none", {2, 2, 2, 2}, {1, 1, 1, 1});
    lost.currentColour = 2;
    auto l = evaluateMatchEnd(lost, tutorial);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->outcome, MatchOutcome::Lose);
    EXPECT_EQ(l->nowturn, 2);
    MatchState won = makeState(lineBoard(4), "computer,none,none,none,none", {1, 1, 1, 1}, {1, 1, 1, 1});
    // No current colour is set for this match, and nowturn must still be 1, the owner of all four
    // forts. The delay is 0 here, while the same win in a single-player free match waits 2000.
    auto w = evaluateMatchEnd(won, tutorial);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->outcome, MatchOutcome::Win);
    EXPECT_EQ(w->delayMs, 0);
    EXPECT_EQ(w->nowturn, 1);
    MatchState open = makeState(lineBoard(4), "computer,none,none,none,none", {1, 2, 2, 2}, {1, 1, 1, 1});
    EXPECT_FALSE(evaluateMatchEnd(open, tutorial));
}

TEST(RandomSource, SameSeedSameDrawsAndEveryValueOfTheRangeComes) {
    SeededRandom a(42), b(42), c(43);
    std::vector<int> da, db, dc;
    // Seven counters let a face index its own entry. Entry 0 must stay untouched, which shows that
    // no draw fell below the range.
    int seen[7] = {};
    for (int i = 0; i < 600; ++i) {
        da.push_back(a.range(1, 6));
        db.push_back(b.range(1, 6));
        dc.push_back(c.range(1, 6));
        ++seen[da.back()];
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    // An even spread gives about 100 of each face in 600 draws, so 60 leaves a wide margin. The
    // seeds are fixed, so the result does not change from one test run to the next.
    for (int v = 1; v <= 6; ++v) EXPECT_GT(seen[v], 60) << v;
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(a.range(3, 3), 3);
}
