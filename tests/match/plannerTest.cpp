// The expert's planner: its choices on small boards whose best move is known, its budget, and
// that a seeded match with it plays the same every time.
#include <gtest/gtest.h>

#include "match/AttackOdds.h"
#include "match/ExpertPlanner.h"
#include "match/MatchRules.h"
#include "match/TurnController.h"
#include "support/MatchTestKit.h"

using namespace match;
using matchtest::lineBoard;
using matchtest::makeBoard;
using matchtest::makeState;

namespace {

PlannedMove plan(MatchState& s, int colour, PlannerSettings settings = {}) {
    s.currentColour = colour;
    ExpertPlanner planner(settings);
    return planner.decide(s, RulesProfile::freeMatch());
}

// A long line of forts, owners taking turns, every fort with troops to attack with: many attacks
// to weigh at every step.
MatchState busyLine() {
    const int forts = 40;
    std::vector<int> owners, troops;
    for (int i = 0; i < forts; ++i) {
        owners.push_back(1 + i % 2);
        troops.push_back(2 + (i * 7) % 9);
    }
    return makeState(lineBoard(forts), "computer,none,none,none,none", owners, troops, 2);
}

}  // namespace

TEST(Planner, ACaptureThatJoinsTwoGroupsBeatsASaferOne) {
    // 1 (own, yield 3, 5 troops) links 2 (enemy, 3 troops), which links 3 (own, yield 3), and
    // 4 (enemy, 2 troops): taking 4 is the likelier capture, taking 2 joins 1 and 3 into one
    // group. Neither enemy fort ever attacks (sign 0), so only the groups tell them apart.
    const Board board = makeBoard({{3, {2, 4}}, {1, {1, 3}, 0}, {3, {2}}, {1, {1}, 0}, {1, {6}}, {1, {5}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 2, 1, 1, 1}, {5, 3, 1, 2, 1, 1});
    const PlannedMove move = plan(s, 2);
    EXPECT_EQ(move.from, 1);
    EXPECT_EQ(move.to, 2);
    EXPECT_LT(move.chance, AttackOdds::captureChance(5, 2));
    EXPECT_EQ(move.reason.kind, PlanReason::Kind::GainsYield);
    EXPECT_EQ(move.reason.amount, 4);  // the group of 3 becomes 3 + 1 + 3
}

TEST(Planner, EndingTheTurnBeatsAHopelessAttack) {
    // 2 troops against 10: the attack nearly always fails and leaves the fort at 1, open to 10.
    const Board board = makeBoard({{1, {2}}, {1, {1}}, {1, {4}}, {1, {3}}});
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 1, 2, 1}, {2, 10, 1, 1});
    const PlannedMove move = plan(s, 2);
    EXPECT_TRUE(move.endsTurn());
    EXPECT_EQ(move.reason.kind, PlanReason::Kind::EndTurn);
    // The same fort with 10 against 2 attacks.
    s.setNumber(1, 10);
    s.setNumber(2, 2);
    const PlannedMove strong = plan(s, 2);
    EXPECT_EQ(strong.from, 1);
    EXPECT_EQ(strong.to, 2);
}

TEST(Planner, TakesTheLastFortWhenItCan) {
    const Board board = lineBoard(4);
    MatchState s = makeState(board, "computer,none,none,none,none", {2, 2, 2, 1}, {1, 1, 6, 5});
    const PlannedMove move = plan(s, 2);
    EXPECT_EQ(move.from, 3);
    EXPECT_EQ(move.to, 4);
}

TEST(Planner, ItsWorkStaysWithinTheBudget) {
    for (PlannerSettings::Method method :
         {PlannerSettings::Method::Expectimax, PlannerSettings::Method::Playouts}) {
        SCOPED_TRACE(static_cast<int>(method));
        MatchState s = busyLine();
        int previous = 0;
        for (int budget : {1, 50, 400, 3000, 20000}) {
            SCOPED_TRACE(budget);
            PlannerSettings settings;
            settings.method = method;
            settings.nodeBudget = budget;
            const PlannedMove move = plan(s, 2, settings);
            // A playout is finished once begun, so the playouts may pass the budget by one.
            EXPECT_LE(move.work, budget + (method == PlannerSettings::Method::Playouts ? 100 : 0));
            EXPECT_GE(move.work, previous);  // a larger budget is used, not ignored
            previous = move.work;
        }
        EXPECT_GT(previous, 3000);
    }
}

TEST(Planner, SlicedOrWholeTheDecisionIsTheSame) {
    for (PlannerSettings::Method method :
         {PlannerSettings::Method::Expectimax, PlannerSettings::Method::Playouts}) {
        SCOPED_TRACE(static_cast<int>(method));
        MatchState s = busyLine();
        s.currentColour = 1;
        PlannerSettings settings;
        settings.method = method;
        ExpertPlanner whole(settings);
        const PlannedMove once = whole.decide(s, RulesProfile::freeMatch());
        ExpertPlanner sliced(settings);
        sliced.begin(s, RulesProfile::freeMatch());
        int slices = 1;
        while (!sliced.step(1)) ++slices;
        EXPECT_GT(slices, 3);
        EXPECT_EQ(sliced.result().from, once.from);
        EXPECT_EQ(sliced.result().to, once.to);
        EXPECT_EQ(sliced.result().work, once.work);
        EXPECT_DOUBLE_EQ(sliced.result().gain, once.gain);
        // A second decision on the same position is the same too: the playouts' stream starts
        // from the position, not from the decisions before.
        EXPECT_DOUBLE_EQ(whole.decide(s, RulesProfile::freeMatch()).gain, once.gain);
    }
}

TEST(Planner, HiddenNumbersAreNotRead) {
    // Fort 4 lies beyond colour 1's border: hidden on hard, its 10 troops must not change the
    // plan for colour 1 more than a fort of any other count there would.
    const Board board = makeBoard({{1, {2}}, {1, {1, 3}}, {1, {2, 4}}, {1, {3}}});
    MatchState a = makeState(board, "computer,none,none,none,none", {1, 2, 2, 2}, {6, 2, 3, 10}, 2);
    MatchState b = makeState(board, "computer,none,none,none,none", {1, 2, 2, 2}, {6, 2, 3, 1}, 2);
    for (MatchState* s : {&a, &b}) {
        s->currentColour = 1;
        applyVisibility(*s, 1, RulesProfile::freeMatch());
        ASSERT_FALSE(s->fort(4).numberShown());
    }
    ExpertPlanner planner;
    const PlannedMove seenA = planner.decide(a, RulesProfile::freeMatch(), 1);
    const PlannedMove seenB = planner.decide(b, RulesProfile::freeMatch(), 1);
    EXPECT_DOUBLE_EQ(seenA.gain, seenB.gain);
    // Reading every number (a computer's view), the two differ.
    EXPECT_NE(planner.decide(a, RulesProfile::freeMatch()).gain,
              planner.decide(b, RulesProfile::freeMatch()).gain);
}

namespace {

// A whole match with colour 2 played by the planner, every event as text.
std::vector<std::string> expertMatch(std::uint64_t seed) {
    const Board board = lineBoard(12, 2, 1.5);
    SeededRandom rng(seed);
    VirtualScheduler clock;
    NewMatchOptions options;
    options.slots = matchtest::slotsOf("computer,computer,none,none,none");
    options.difficulty = 2;
    options.speed = 3;
    std::string error;
    std::optional<MatchState> setup = newMatch(board, options, rng, error);
    EXPECT_TRUE(setup) << error;
    MatchState& s = *setup;
    TurnController controller(s, clock, rng);
    controller.playEverySeat();
    controller.setPlannerSeat(2, true);
    struct Recorder : MatchListener {
        std::vector<std::string> lines;
        int plans = 0;
        void attackResolved(const AttackReport& a) override {
            lines.push_back(std::to_string(a.colour) + ":" + std::to_string(a.from) + ">" +
                            std::to_string(a.to) + (a.reason && a.reason->plan ? " planned" : ""));
        }
        void planMade(const PlannedMove&) override { ++plans; }
        void matchEnded(const MatchResult& r) override { lines.push_back(std::string("end ") + r.result()); }
    } recorder;
    controller.addListener(&recorder);
    controller.start();
    clock.runUntilIdle([&] { return recorder.lines.size() > 5000; });
    EXPECT_GT(recorder.plans, 0);
    return recorder.lines;
}

}  // namespace

TEST(Planner, TheSameSeedPlaysTheSameExpertMatch) {
    const std::vector<std::string> first = expertMatch(11);
    EXPECT_EQ(first, expertMatch(11));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back().rfind("end ", 0), 0u);
    EXPECT_NE(std::find_if(first.begin(), first.end(),
                           [](const std::string& l) { return l.find(" planned") != std::string::npos; }),
              first.end());
    EXPECT_NE(first, expertMatch(12));
}

TEST(Planner, TheExpertDifficultyGivesEveryComputerSlotToThePlannerAndHidesNumbers) {
    const Board board = lineBoard(6);
    MatchState s = makeState(board, "computer,player,computer,none,none", {1, 2, 3, 4, 1, 2},
                             {3, 3, 3, 3, 3, 3}, expertDifficulty);
    VirtualScheduler clock;
    SeededRandom rng(1);
    TurnController controller(s, clock, rng);
    EXPECT_FALSE(controller.isPlannerSeat(1));
    EXPECT_TRUE(controller.isPlannerSeat(2));
    EXPECT_FALSE(controller.isPlannerSeat(3));  // another human
    EXPECT_TRUE(controller.isPlannerSeat(4));
    applyVisibility(s, 1, RulesProfile::freeMatch());
    EXPECT_TRUE(s.fort(2).numberShown());
    EXPECT_FALSE(s.fort(3).numberShown());
    // On hard the computers keep the weighted walk.
    MatchState hard =
        makeState(board, "computer,none,none,none,none", {1, 2, 1, 2, 1, 2}, {3, 3, 3, 3, 3, 3}, 2);
    TurnController hardController(hard, clock, rng);
    EXPECT_FALSE(hardController.isPlannerSeat(2));
}
