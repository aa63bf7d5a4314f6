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

json threeSeats() {
    return {{"map", 7}, {"slots", {"online", "online", "computer", "none", "none"}}, {"difficulty", 2}};
}

// Joins by code; a node that has not heard of a match made on another node a moment ago says it
// knows no such code, and the join is tried again.
bool joinSoon(BotClient& bot, const std::string& code) {
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
        if (!bot.connected() && !bot.connect()) continue;
        bot.send({{"type", "join"}, {"code", code}});
        const auto answer = Clock::now() + std::chrono::seconds(3);
        while (Clock::now() < answer) {
            json msg = bot.receive();
            if (msg.value("type", "") == "state") return true;
            if (msg.value("type", "") == "error") break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Host and two friends seated (and the computer), the match started.
struct Table {
    std::vector<std::unique_ptr<BotClient>> bots;
    bool seated = false;

    Table(const std::vector<BotClient::Address>& where) {
        for (const auto& a : where) bots.push_back(std::make_unique<BotClient>(a));
        BotClient& host = *bots[0];
        if (!host.connect() || !host.create(threeSeats())) return;
        for (std::size_t i = 1; i < bots.size(); ++i)
            if (!joinSoon(*bots[i], host.code)) return;
        seated = host.start();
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
}

TEST(SeveralNodes, PlayersOnTwoNodesPlayOneMatchToItsResult) {
    ClusterRig rig("twonodes", {});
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
