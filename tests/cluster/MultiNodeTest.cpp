// Several real fortlink-server nodes sharing one PostgreSQL database, the players' bots connected
// to different nodes (or through nginx), every part a real process on 127.0.0.1: a match played
// to its result across nodes, a node killed in the middle, PostgreSQL restarted in the middle,
// one move handed to two nodes at once, and a bounded soak with a node restarted.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

#include "BotClient.h"
#include "ClusterRig.h"

namespace {

using cluster::BotClient;
using cluster::ClusterRig;
using cluster::RigOptions;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A host, a friend and the computer.
json twoSeats() {
    return {{"map", 7}, {"slots", {"online", "computer", "none", "none", "none"}}, {"difficulty", 2}};
}
// A host, two friends and the computer.
json threeSeats() {
    return {{"map", 7}, {"slots", {"online", "online", "computer", "none", "none"}}, {"difficulty", 2}};
}

// Joins by code; a node that has not heard of a match made on another node a moment ago says it
// knows no such code, and the join is tried again.
bool joinSoon(BotClient& bot, const std::string& code) {
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < until) {
        if (!bot.connected() && !bot.connect()) continue;
        bot.send({{"type", "join"}, {"code", code}});
        const auto answer = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < answer) {
            json msg = bot.receive();
            if (cluster::typeOf(msg) == "state") return true;
            if (cluster::typeOf(msg) == "error") break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Host and two friends seated (and the computer), the match started.
struct Table {
    std::vector<std::unique_ptr<BotClient>> bots;
    bool seated = false;

    explicit Table(const std::vector<BotClient::Address>& where) {
        for (const auto& a : where) bots.push_back(std::make_unique<BotClient>(a));
        BotClient& host = *bots[0];
        if (!host.connect() || !host.create(where.size() == 2 ? twoSeats() : threeSeats())) return;
        for (std::size_t i = 1; i < bots.size(); ++i)
            if (!joinSoon(*bots[i], host.code)) return;
        // A friend who joined on another node reaches the host's node through the store's signal;
        // the host starts once it has heard of every seat taken.
        const auto until = Clock::now() + std::chrono::seconds(20);
        const auto joins = static_cast<std::int64_t>(bots.size() - 1);
        while (Clock::now() < until && !seated) {
            while (Clock::now() < until && host.replica.version() < joins) host.receive(50);
            if (!host.start()) continue;
            while (Clock::now() < until && !seated) {
                json msg = host.receive(50);
                if (cluster::typeOf(msg) == "error") break;
                seated = host.replica.rules() != nullptr;
            }
        }
    }
    // Every bot plays on its own thread until the match ends for it or the deadline passes.
    void playAll(Clock::time_point until) {
        std::vector<std::thread> players;
        for (auto& b : bots) players.emplace_back([&b, until] { b->playToEnd(until); });
        for (auto& t : players) t.join();
    }
};

// What every test checks at the end: each client saw the match end, with the dice verified; its
// copy of the log is the database's, event for event; no hash it was told differs from its own
// copy's, and every two clients were told the same hash for the same event.
void expectOneTrueMatch(ClusterRig& rig, const std::vector<std::unique_ptr<BotClient>>& bots) {
    ASSERT_FALSE(bots.empty());
    const std::vector<json> stored = rig.storedLog(bots[0]->match);
    ASSERT_FALSE(stored.empty());
    for (const auto& b : bots) {
        SCOPED_TRACE("colour " + std::to_string(b->colour) + ", at event " +
                     std::to_string(b->replica.version()) + " of " + std::to_string(stored.size()) +
                     ", awaiting " + std::to_string(b->replica.awaiting()) + ", " +
                     std::to_string(b->errors.size()) + " refusals" +
                     (b->errors.empty() ? "" : " (last: " + b->errors.back() + ")") + ", " +
                     std::to_string(b->connections) + " connections (logs in " + rig.logs() + ")");
        EXPECT_TRUE(b->ended);
        EXPECT_TRUE(b->faults.empty()) << b->faults.front();
        EXPECT_TRUE(b->replica.diceVerified(b->seed, b->seedHash))
            << "the dice do not match the revealed seed";
        ASSERT_EQ(b->replica.log().size(), stored.size());
        for (std::size_t i = 0; i < stored.size(); ++i)
            EXPECT_EQ(b->replica.log()[i], cluster::publicOf(stored[i])) << "event " << i + 1;
        EXPECT_EQ(b->replica.hash(), bots[0]->replica.hash());
        for (const auto& [seq, hash] : b->liveHashes)
            for (const auto& other : bots) {
                auto it = other->liveHashes.find(seq);
                if (it != other->liveHashes.end()) {
                    EXPECT_EQ(it->second, hash) << "event " << seq;
                }
            }
    }
    EXPECT_EQ(rig.unfinishedMatches(), 0);
    rig.keepLogs = ::testing::Test::HasFailure();
}

TEST(SeveralNodes, PlayersOnTwoNodesPlayOneMatchToItsResult) {
    ClusterRig rig("twonodes", {});
    if (!rig.missing().empty()) GTEST_SKIP() << rig.missing();
    ASSERT_TRUE(rig.ok()) << "the cluster did not start; logs in " << rig.logs();
    // The host and one friend on node 1, the other friend on node 2.
    Table table({rig.node(1).address(), rig.node(2).address(), rig.node(1).address()});
    ASSERT_TRUE(table.seated);
    table.playAll(Clock::now() + std::chrono::seconds(60));
    expectOneTrueMatch(rig, table.bots);
    std::size_t heardOnTwo = table.bots[1]->liveHashes.size();
    EXPECT_GT(heardOnTwo, 10u) << "the friend on node 2 heard the match's events as they came";
}

}  // namespace

namespace {

// Runs every bot of every table on its own thread until its match ends or the deadline passes,
// while `meanwhile` does what the test does to the cluster.
template <typename Meanwhile>
void playWhile(std::vector<Table*> tables, Clock::time_point until, Meanwhile&& meanwhile) {
    std::vector<std::thread> players;
    for (Table* t : tables)
        for (auto& b : t->bots) players.emplace_back([&b, until] { b->playToEnd(until); });
    meanwhile();
    for (auto& t : players) t.join();
}

// Waits (bounded) until the match's stored log satisfies `enough`.
template <typename Enough>
bool storedSoon(ClusterRig& rig, std::int64_t match, Enough&& enough, int seconds = 30) {
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
        if (enough(rig.storedLog(match))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int countOf(const std::vector<json>& log, const std::string& t, int colour) {
    int n = 0;
    for (const json& e : log) n += e.value("t", "") == t && e.value("colour", 0) == colour;
    return n;
}

}  // namespace

// The node that runs the match's clock is killed outright mid-match. Its players' connections
// drop; they connect again to nginx's one address, land on the other node and rejoin their seats;
// the absent player's turns go on running out there (the other node took the lease over), until
// the computer plays that seat; the match ends, and nothing was lost or doubled on the way.
TEST(SeveralNodes, ANodeKilledMidMatchIsTakenOverThroughNginx) {
    ClusterRig rig("killed", {2, 1, 2, true, false});
    if (!rig.missing().empty()) GTEST_SKIP() << rig.missing();
    ASSERT_TRUE(rig.ok()) << "the cluster did not start; logs in " << rig.logs();
    Table table({rig.front(), rig.front(), rig.front()});
    ASSERT_TRUE(table.seated);
    BotClient& away = *table.bots[2];
    away.absent = true;
    const std::int64_t id = table.bots[0]->match;
    std::string killed;
    std::size_t atKill = 0;
    playWhile({&table}, Clock::now() + std::chrono::seconds(90), [&] {
        // Once the absent seat's first turn has run out, its timer's node goes.
        ASSERT_TRUE(
            storedSoon(rig, id, [&](const auto& log) { return countOf(log, "timeout", away.colour) >= 1; }));
        // (A renewal late on a busy machine can leave the lease free for a moment.)
        const auto asked = Clock::now() + std::chrono::seconds(10);
        while ((killed = rig.leaseHolder(id)).empty() && Clock::now() < asked)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(killed == "node1" || killed == "node2") << killed;
        atKill = rig.storedLog(id).size();
        rig.node(killed == "node1" ? 1 : 2).stop(SIGKILL);
    });
    expectOneTrueMatch(rig, table.bots);
    const std::vector<json> log = rig.storedLog(id);
    int timeoutsAfter = 0;
    bool takenOver = false;
    for (std::size_t i = atKill; i < log.size(); ++i) {
        timeoutsAfter += log[i].value("t", "") == "timeout";
        takenOver = takenOver || log[i].value("takeover", false);
    }
    EXPECT_GE(timeoutsAfter, 1) << "the surviving node ran the absent seat's timer";
    // The others may take the absent seat's last fort before its third turn runs out; then there
    // is no seat left for the computer to take.
    const bool awayBeaten = table.bots[0]->replica.rules()->state().fortsOf(away.colour).empty();
    EXPECT_TRUE(takenOver || countOf(log, "timeout", away.colour) >= 3 || awayBeaten)
        << "the computer took the absent seat";
    int reconnected = 0;
    for (const auto& b : table.bots) reconnected += b->connections > 1;
    EXPECT_GE(reconnected, 1) << "someone was on the killed node " << killed;
}

// PostgreSQL is stopped and started under the nodes mid-match, once cleanly and once as a crash:
// the nodes reconnect by themselves, the players see a pause at most (a move refused meanwhile
// is sent again), and the match ends with every event in the database that anyone was told of.
TEST(SeveralNodes, PostgresRestartedMidMatchLosesNothing) {
    ClusterRig rig("pgrestart", {2, 60, 10, false, true});
    if (!rig.missing().empty()) GTEST_SKIP() << rig.missing();
    ASSERT_TRUE(rig.ok()) << "the cluster did not start; logs in " << rig.logs();
    Table table({rig.node(1).address(), rig.node(2).address(), rig.node(1).address()});
    ASSERT_TRUE(table.seated);
    const std::int64_t id = table.bots[0]->match;
    std::size_t before = 0;
    playWhile({&table}, Clock::now() + std::chrono::seconds(90), [&] {
        ASSERT_TRUE(storedSoon(rig, id, [](const auto& log) { return log.size() >= 20; }));
        ASSERT_EQ(rig.postgres().script("restart"), 0);
        ASSERT_TRUE(storedSoon(rig, id, [](const auto& log) { return log.size() >= 60; }));
        ASSERT_EQ(rig.postgres().script("restart", "--crash"), 0);
        before = rig.storedLog(id).size();
    });
    expectOneTrueMatch(rig, table.bots);
    EXPECT_GT(rig.storedLog(id).size(), before) << "the match went on after the second restart";
}

// One player's seat open on both nodes, and the same move sent through both at the same moment,
// turn after turn: each time exactly one is applied; the other node either had heard of it
// already or found the version moved on, and said the move came too late.
TEST(SeveralNodes, TheSameMoveOnTwoNodesAtOnceIsAppliedOnce) {
    ClusterRig rig("samemove", {});
    if (!rig.missing().empty()) GTEST_SKIP() << rig.missing();
    ASSERT_TRUE(rig.ok()) << "the cluster did not start; logs in " << rig.logs();
    Table table({rig.node(1).address(), rig.node(2).address()});
    ASSERT_TRUE(table.seated);
    BotClient& here = *table.bots[0];
    BotClient there(rig.node(2).address());
    ASSERT_TRUE(there.connect());
    there.token = here.token;
    ASSERT_TRUE(there.send({{"type", "rejoin"}, {"token", here.token}}));
    ASSERT_FALSE(there.await("state", 10000).is_null());

    constexpr int rounds = 8;
    int played = 0;
    // The friend only ends its turns, so the match lasts the rounds the test needs.
    table.bots[1]->passive = true;
    std::thread other([&] { table.bots[1]->playToEnd(Clock::now() + std::chrono::seconds(60)); });
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (played < rounds && Clock::now() < until) {
        // Both connections hear the match up to the host's turn.
        while (Clock::now() < until && !(here.replica.awaiting() == here.colour &&
                                         there.replica.version() == here.replica.version())) {
            if (here.replica.awaiting() != here.colour || here.replica.version() > there.replica.version())
                here.receive(20);
            if (there.replica.version() < here.replica.version() || there.replica.awaiting() != here.colour)
                there.receive(20);
            if (here.ended) break;
        }
        if (here.ended) break;
        const std::int64_t v = here.replica.version();
        std::barrier both(2);
        auto sendEndTurn = [&](BotClient& c) {
            both.arrive_and_wait();
            c.send({{"type", "move"}, {"seq", v}, {"move", {{"kind", "endTurn"}}}});
        };
        std::thread a(sendEndTurn, std::ref(here)), b(sendEndTurn, std::ref(there));
        a.join();
        b.join();
        ++played;
        while (Clock::now() < until && (here.replica.version() <= v || there.replica.version() <= v)) {
            if (here.replica.version() <= v) here.receive(20);
            if (there.replica.version() <= v) there.receive(20);
        }
    }
    table.bots[1]->ended = true;  // the friend stops with us
    other.join();
    // The refusal of the last round's second copy may still be on its way.
    const auto settle = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < settle &&
           here.errors.size() + there.errors.size() < static_cast<std::size_t>(played)) {
        here.receive(20);
        there.receive(20);
    }
    EXPECT_EQ(played, rounds);
    const std::vector<json> log = rig.storedLog(here.match);
    EXPECT_EQ(countOf(log, "move", here.colour), played) << "one end of turn applied per round";
    int refused = 0;
    for (const auto& code : here.errors) refused += code == "stale";
    for (const auto& code : there.errors) refused += code == "stale";
    std::string codes;
    for (const auto& code : here.errors) codes += " " + code;
    for (const auto& code : there.errors) codes += " " + code;
    EXPECT_EQ(refused, played) << "the other copy of each move was refused as too late; refusals:" << codes;
    for (BotClient* c : {&here, &there}) {
        EXPECT_TRUE(c->faults.empty()) << c->faults.front();
        for (std::size_t i = 0; i < c->replica.log().size() && i < log.size(); ++i)
            EXPECT_EQ(c->replica.log()[i], cluster::publicOf(log[i])) << "event " << i + 1;
    }
}

// A bounded soak: several matches at once across both nodes through nginx, and node 1 stopped and
// started again while they run. Every match ends and none is left unfinished.
TEST(SeveralNodes, ASoakWithANodeRestartedEndsEveryMatch) {
    ClusterRig rig("soak", {2, 2, 2, true, false});
    if (!rig.missing().empty()) GTEST_SKIP() << rig.missing();
    ASSERT_TRUE(rig.ok()) << "the cluster did not start; logs in " << rig.logs();
    constexpr int matches = 6;
    std::vector<std::unique_ptr<Table>> tables;
    for (int i = 0; i < matches; ++i) {
        tables.push_back(std::make_unique<Table>(std::vector<BotClient::Address>{rig.front(), rig.front()}));
        ASSERT_TRUE(tables.back()->seated) << "match " << i;
    }
    std::vector<Table*> all;
    for (auto& t : tables) all.push_back(t.get());
    playWhile(all, Clock::now() + std::chrono::seconds(120), [&] {
        ASSERT_TRUE(
            storedSoon(rig, tables[0]->bots[0]->match, [](const auto& log) { return log.size() >= 10; }));
        rig.node(1).stop(SIGTERM);
        ASSERT_TRUE(rig.node(1).start()) << "node 1 did not come back";
    });
    for (auto& t : tables) {
        SCOPED_TRACE("match " + std::to_string(t->bots[0]->match));
        expectOneTrueMatch(rig, t->bots);
    }
    EXPECT_EQ(rig.unfinishedMatches(), 0);
}
