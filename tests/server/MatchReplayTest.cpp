/*
 * Runs one match twice in the same process and demands that both copies stay identical. The first
 * copy draws its dice from a seed while a recorder notes them; each event, with those draws and
 * any planner decisions added, then goes to the second copy, which can only replay them. The
 * events that both copies accept pile up in a log, and that log with the seed is what the dice
 * check reads. The tests drive this with a simple bot or hand-made events, compare state hashes,
 * and then alter one thing to see it refused.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Log.h"
#include "online/MatchReplay.h"
#include "server/Boards.h"

using online::MatchReplay;
using online::MatchSetup;
using online::Move;
using online::SeatKind;

namespace {

// A plain player for tests: attacks wherever it has more troops than the neighbour, else ends
// its turn.
Move replayBotMove(const match::MatchState& s, int colour) {
    // The first fitting attack in fort and link order wins, so the same state gives the same move.
    // The comparison is strict: a fort of 3 attacks a neighbour of 2 but not one of 3.
    for (const match::Fort& f : s.allForts()) {
        if (f.getFlag() != colour || f.getNumber() < 2) continue;
        for (int to : f.linkTable)
            if (s.fort(to).getFlag() != colour && s.fort(to).getNumber() < f.getNumber())
                return Move::attack(f.no, to);
    }
    return {};
}

const server::Boards& replayBoards() {
    // Built on the first call and shared from then on. The log comes first because the boards are
    // constructed with it, and statics are destroyed in reverse order.
    static engine::Log log(false);
    static server::Boards boards(FORTLINK_SOURCE_RESOURCES, log);
    return boards;
}

MatchSetup twoOnlineOneComputer() {
    MatchSetup setup;
    setup.map = 7;
    setup.slots = {SeatKind::Online, SeatKind::Computer, SeatKind::Online, SeatKind::None, SeatKind::None};
    return setup;
}

// The server's side and a client's side of one match: the server draws from the seed, the client
// plays the draws it was sent.
struct TwoSides {
    std::string seed = "00112233445566778899aabbccddeeff";
    // Members are initialised in the order they are declared: the stream needs the seed, and the
    // recorder needs the stream.
    online::SeedStream stream{seed};
    online::RecordingRandom recorder{stream};
    online::ScriptedRandom script;
    std::unique_ptr<MatchReplay> server, client;
    std::vector<nlohmann::json> log;

    explicit TwoSides(const MatchSetup& setup) {
        const match::Board* board = replayBoards().board(setup.map);
        EXPECT_NE(board, nullptr);
        std::string error;
        server = MatchReplay::start(*board, setup, online::rulesSlots(setup, {}), recorder, error);
        // Starting a match may draw too, so the recorder is emptied here into the start entry,
        // before the first event adds its own draws.
        nlohmann::json start = {
            {"t", "start"}, {"computers", nlohmann::json::array()}, {"draws", recorder.take()}};
        // Must come before the client starts, since its start takes its draws from this script.
        script.load(start["draws"].get<std::vector<int>>());
        client = MatchReplay::start(*board, setup, online::rulesSlots(setup, {}), script, error);
        log.push_back(start);
    }

    // Plays one event on both sides; the client must use exactly the draws it got, and the
    // decisions of the server's planner.
    void both(nlohmann::json event) {
        // Planning is on only while the server applies the event. The client is never switched to
        // planning, so it depends on the plans sent to it.
        server->planHere(true);
        ASSERT_EQ(server->applyEvent(event, recorder), "");
        server->planHere(false);
        // The key is left out when nothing was planned, so its presence marks an event in which
        // the planner decided something.
        if (nlohmann::json plans = server->takePlans(); !plans.empty()) event["plans"] = plans;
        event["draws"] = recorder.take();
        script.load(event["draws"].get<std::vector<int>>());
        ASSERT_EQ(client->applyEvent(event, script), "");
        EXPECT_FALSE(script.broken());
        EXPECT_TRUE(script.exhausted());
        // Reached only when both sides accepted the event, so a refused one never enters the log.
        log.push_back(event);
    }
};

}  // namespace

TEST(MatchReplay, AClientPlayingTheSentDrawsKeepsTheServersStateAndVerifiesTheDice) {
    TwoSides sides(twoOnlineOneComputer());
    ASSERT_TRUE(sides.server && sides.client);
    EXPECT_EQ(sides.server->stateHash(), sides.client->stateHash());
    int moves = 0;
    // The cap ends a match that never finishes; the check on over() after the loop then fails
    // instead of the test hanging.
    while (!sides.server->over() && moves < 4000) {
        const int colour = sides.server->awaiting();
        ASSERT_NE(colour, 0);
        const Move move = replayBotMove(sides.server->state(), colour);
        sides.both({{"t", "move"}, {"colour", colour}, {"move", online::moveJson(move)}});
        // A fatal assertion inside both() returns only from both(), so the loop has to stop
        // itself.
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(sides.server->stateHash(), sides.client->stateHash()) << "after move " << moves;
        ++moves;
    }
    ASSERT_TRUE(sides.server->over());
    EXPECT_TRUE(sides.client->over());
    EXPECT_GT(moves, 20) << "a whole match of three sides";
    EXPECT_EQ(sides.server->result().has_value(), true);
    const match::Board& board = *replayBoards().board(7);
    const MatchSetup setup = twoOnlineOneComputer();
    EXPECT_TRUE(online::diceVerified(board, setup, sides.seed, online::seedHash(sides.seed), sides.log));

    // One die changed anywhere, or another seed, and the check says so.
    std::vector<nlohmann::json> forged = sides.log;
    // A reference into the copy: the change below lands in forged, and sides.log stays whole for
    // the last check.
    nlohmann::json& draws = forged[forged.size() / 2]["draws"];
    ASSERT_FALSE(draws.empty());
    // The new value always differs from the old: 1 becomes 2, and 5 becomes 1.
    draws[0] = draws[0].get<int>() == 1 ? 2 : 1;
    EXPECT_FALSE(online::diceVerified(board, setup, sides.seed, online::seedHash(sides.seed), forged));
    EXPECT_FALSE(
        online::diceVerified(board, setup, "ff" + sides.seed, online::seedHash(sides.seed), sides.log));
}

TEST(MatchReplay, RefusesMovesTheRulesRefuse) {
    TwoSides sides(twoOnlineOneComputer());
    const match::MatchState& s = sides.server->state();
    const int colour = sides.server->awaiting();
    ASSERT_EQ(colour, 1);
    // 0 stands for "not found", which works because the board has no fort 0, as one of the cases
    // below confirms.
    int own = 0, enemy = 0, weak = 0;
    for (const match::Fort& f : s.allForts()) {
        if (f.getFlag() == colour && f.getNumber() >= 2 && !own) own = f.no;
        if (f.getFlag() == colour && f.getNumber() == 1 && !weak) weak = f.no;
        if (f.getFlag() != colour && !enemy) enemy = f.no;
    }
    // Forts of the same colour are left out, so the missing link is what the refusal has to name.
    int notLinked = 0;
    for (const match::Fort& f : s.allForts())
        if (f.no != own && !s.fort(own).linksTo(f.no) && f.getFlag() != colour) notLinked = f.no;
    struct Case {
        int colour;
        Move move;
        std::string why;
    };
    const std::string o = std::to_string(own), e = std::to_string(enemy), n = std::to_string(notLinked);
    // Some cases break more than one rule and so pin which reason is given first: colour 2 calling
    // the mercenaries hears about the turn, not that they are already spent.
    std::vector<Case> cases = {
        {2, Move::endTurn(), "It is not your turn."},
        {1, Move::attack(0, 1), "There is no fort 0 on this board."},
        {1, Move::attack(own, 999), "There is no fort 999 on this board."},
        {1, Move::attack(enemy, own), "Fort " + e + " is not yours."},
        {1, Move::attack(own, notLinked), "Fort " + o + " is not linked to fort " + n + "."},
        {1, Move::useMercenaries(), "The mercenaries have already been called this match."},
        {2, Move::useMercenaries(), "It is not your turn."},
    };
    // Added only if colour 1 has a fort with a single troop. The enemy fort need not be linked to
    // it; the troop count is still the expected reason.
    if (weak)
        cases.push_back({1, Move::attack(weak, enemy),
                         "Fort " + std::to_string(weak) + " needs at least 2 troops to attack."});
    const std::string before = sides.server->stateHash();
    for (const Case& c : cases)
        EXPECT_EQ(sides.server->refusal(c.colour, c.move), c.why) << match::moveText(c.move);
    // Asking for a refusal must leave the match untouched.
    EXPECT_EQ(sides.server->stateHash(), before);
}

TEST(MatchReplay, ATimedOutSeatTakenOverIsPlayedByTheComputer) {
    TwoSides sides(twoOnlineOneComputer());
    // Colour 1 times out with takeover: from then on colour 1's turns pass without waiting on it.
    sides.both({{"t", "timeout"}, {"colour", 1}, {"takeover", true}});
    EXPECT_TRUE(sides.server->isComputer(1));
    EXPECT_NE(sides.server->awaiting(), 1);
    EXPECT_EQ(sides.server->stateHash(), sides.client->stateHash());
    // The return is checked on the client, which knows of it only through the event.
    sides.both({{"t", "return"}, {"colour", 1}});
    EXPECT_FALSE(sides.client->isComputer(1));
}

// Expert computer seats: the server's planner decides, the event carries its decisions, and the
// client plays them without planning (an event without them, or with one changed, does not fit).
TEST(MatchReplay, AnExpertSeatIsPlannedByTheServerAndPlayedFromItsDecisionsByTheClient) {
    std::string error;
    EXPECT_FALSE(MatchSetup::fromJson(
        {{"map", 7}, {"slots", {"online", "computer", "none", "none", "none"}}, {"difficulty", 4}}, error));
    std::optional<MatchSetup> setup = MatchSetup::fromJson(
        {{"map", 7}, {"slots", {"online", "computer", "computer", "none", "none"}}, {"difficulty", 3}},
        error);
    ASSERT_TRUE(setup) << error;
    TwoSides sides(*setup);
    ASSERT_TRUE(sides.server && sides.client);
    int planned = 0, events = 0;
    nlohmann::json withPlans;
    // Unlike the test above, the match need not finish within the cap; the dice check below then
    // runs on the log of an unfinished match.
    while (!sides.server->over() && events < 400) {
        const int colour = sides.server->awaiting();
        ASSERT_NE(colour, 0);
        const Move move = replayBotMove(sides.server->state(), colour);
        sides.both({{"t", "move"}, {"colour", colour}, {"move", online::moveJson(move)}});
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(sides.server->stateHash(), sides.client->stateHash()) << "after event " << events;
        const nlohmann::json& last = sides.log.back();
        if (last.contains("plans")) {
            planned += static_cast<int>(last["plans"].size());
            // Kept as a copy, because last refers into the log, which grows with the next event.
            if (withPlans.is_null()) withPlans = last;
        }
        ++events;
    }
    EXPECT_GT(planned, 4) << "the expert seats played";
    EXPECT_TRUE(online::diceVerified(*replayBoards().board(7), *setup, sides.seed,
                                     online::seedHash(sides.seed), sides.log));

    // A fresh client on the log up to the first event with plans: without them it does not plan.
    auto upTo = [&](const nlohmann::json& changed) {
        // The same setup and seed give the same start, so this client can follow the recorded
        // events. Its constructor has already played the start, hence the loop from 1.
        TwoSides other(*setup);
        online::ScriptedRandom script;
        std::string why;
        for (std::size_t i = 1; i < sides.log.size(); ++i) {
            // Events before the first one with plans are replayed as recorded; that one is swapped
            // for the changed version, and its answer is returned.
            const nlohmann::json& e = sides.log[i] == withPlans ? changed : sides.log[i];
            script.load(e["draws"].get<std::vector<int>>());
            why = other.client->applyEvent(e, script);
            if (!why.empty() || sides.log[i] == withPlans) break;
        }
        return why;
    };
    ASSERT_FALSE(withPlans.is_null());
    // The unchanged event must pass first, so that the refusals below come from the edits alone.
    EXPECT_EQ(upTo(withPlans), "");
    nlohmann::json without = withPlans;
    without.erase("plans");
    EXPECT_EQ(upTo(without), "its plans do not fit the match");
    nlohmann::json extra = withPlans;
    extra["plans"].push_back(extra["plans"][0]);
    EXPECT_EQ(upTo(extra), "its plans do not fit the match");
    nlohmann::json unreadable = withPlans;
    unreadable["plans"][0]["why"] = "guesswork";
    EXPECT_EQ(upTo(unreadable), "its plans cannot be read");
}
