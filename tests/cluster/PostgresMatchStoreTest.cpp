// The PostgreSQL store on a real cluster: its schema and migration, the version check of every
// append (also between two nodes racing on one match), leases on the database's clock, the
// change signal, and what happens when PostgreSQL goes away and comes back.
#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <barrier>
#include <thread>

#include "PgTestCluster.h"
#include "engine/Log.h"
#include "server/PostgresMatchStore.h"

namespace {

using server::MatchStore;
using server::PostgresMatchStore;
using namespace std::chrono_literals;

MatchStore::NewMatch sampleMatch(const std::string& code) {
    return {code, R"({"map":7})", "00ff", {{1, "host", "h1"}, {2, "online", ""}, {3, "computer", ""}}};
}

// Waits until the signal's socket is readable, at most `ms`; the wait ends on the event itself.
bool signalArrives(PostgresMatchStore& store, int ms) {
    pollfd p{store.changeSignalFd(), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, ms) == 1;
}

std::vector<std::int64_t> drained(PostgresMatchStore& store) {
    std::vector<std::int64_t> ids;
    store.drainChanges([&](std::int64_t id) { ids.push_back(id); });
    return ids;
}

class PostgresStore : public testing::Test {
protected:
    void SetUp() override {
        std::optional<PgTestCluster> found = PgTestCluster::shared();
        if (!found) GTEST_SKIP() << "no PostgreSQL cluster (FORTLINK_TEST_PG_DIR): run through CTest";
        cluster.emplace(std::move(*found));
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        url = cluster->freshDatabase(lower);
        log.setEcho(false);
        log.setCapture(true);
    }
    void TearDown() override {
        if (cluster) cluster->dropDatabase();
    }
    std::unique_ptr<PostgresMatchStore> open(const std::string& node = "a") {
        return std::make_unique<PostgresMatchStore>(url, node, log);
    }

    std::optional<PgTestCluster> cluster;
    std::string url;
    engine::Log log;
};

TEST_F(PostgresStore, SchemaIsCreatedOnceAndANewerOneIsRefused) {
    {
        auto first = open();
        ASSERT_TRUE(first->ok()) << first->error();
        EXPECT_TRUE(log.contains("database schema 0 -> 1"));
    }
    log.clearCaptured();
    {
        auto again = open();
        ASSERT_TRUE(again->ok()) << again->error();
        EXPECT_FALSE(log.contains("database schema"));
    }
    {
        pqxx::connection admin(url);
        pqxx::work t(admin);
        t.exec("UPDATE fortlink_schema SET version = 7");
        t.commit();
    }
    auto newer = open();
    EXPECT_FALSE(newer->ok());
    EXPECT_NE(newer->error().find("schema is version 7, newer than the 1 this fortlink-server knows"),
              std::string::npos)
        << newer->error();
    EXPECT_EQ(newer->createMatch(sampleMatch("123456")).outcome, MatchStore::Created::Failed);
}

TEST_F(PostgresStore, NodesStartingTogetherMigrateOnce) {
    std::vector<std::unique_ptr<PostgresMatchStore>> stores(4);
    std::vector<std::thread> starts;
    std::vector<engine::Log> logs(4, engine::Log(false));
    for (int i = 0; i < 4; ++i)
        starts.emplace_back([&, i] { stores[i] = std::make_unique<PostgresMatchStore>(url, "n", logs[i]); });
    for (auto& t : starts) t.join();
    for (auto& s : stores) EXPECT_TRUE(s->ok()) << s->error();
    pqxx::connection admin(url);
    pqxx::read_transaction t(admin);
    EXPECT_EQ(t.exec("SELECT count(*) FROM fortlink_schema")[0][0].as<int>(), 1);
}

TEST_F(PostgresStore, AppendMovesTheVersionByOneAndRefusesAStaleOne) {
    auto store = open();
    ASSERT_TRUE(store->ok()) << store->error();
    const auto made = store->createMatch(sampleMatch("123456"));
    ASSERT_EQ(made.outcome, MatchStore::Created::Created);
    EXPECT_EQ(store->appendEvent(made.id, 0, "a"), MatchStore::Appended::Appended);
    EXPECT_EQ(store->appendEvent(made.id, 0, "b"), MatchStore::Appended::Conflict);
    EXPECT_EQ(store->appendEvent(made.id, 2, "b"), MatchStore::Appended::Conflict);
    EXPECT_EQ(store->appendEvent(made.id, 1, "c"), MatchStore::Appended::Appended);
    EXPECT_EQ(store->appendEvent(made.id + 99, 0, "x"), MatchStore::Appended::Conflict);

    const auto events = store->eventsAfter(made.id, 0);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 2u);
    EXPECT_EQ((*events)[0].seq, 1);
    EXPECT_EQ((*events)[0].body, "a");
    EXPECT_EQ((*events)[1].seq, 2);
    EXPECT_EQ((*events)[1].body, "c");
    EXPECT_EQ(store->eventsAfter(made.id, 1)->size(), 1u);
    EXPECT_FALSE(store->eventsAfter(made.id + 99, 0));

    const auto loaded = store->loadMatch(made.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->version, 2);
    EXPECT_EQ(loaded->code, "123456");
    EXPECT_EQ(loaded->setup, R"({"map":7})");
    EXPECT_EQ(loaded->seed, "00ff");
    ASSERT_EQ(loaded->seats.size(), 3u);
    EXPECT_EQ(loaded->seats[0].tokenHash, "h1");
    EXPECT_EQ(loaded->seats[2].kind, "computer");
    EXPECT_EQ(loaded->events.size(), 2u);
}

TEST_F(PostgresStore, FinishingFreesTheCodeAndLeavesTheUnfinishedList) {
    auto store = open();
    ASSERT_TRUE(store->ok()) << store->error();
    const auto first = store->createMatch(sampleMatch("111111"));
    ASSERT_EQ(first.outcome, MatchStore::Created::Created);
    EXPECT_EQ(store->createMatch(sampleMatch("111111")).outcome, MatchStore::Created::CodeTaken);
    const auto other = store->createMatch(sampleMatch("222222"));
    ASSERT_EQ(other.outcome, MatchStore::Created::Created);
    EXPECT_EQ(store->findUnfinishedByCode("111111"), first.id);

    ASSERT_EQ(store->appendEvent(first.id, 0, "won"), MatchStore::Appended::Appended);
    EXPECT_EQ(store->finishMatch(first.id, 0, "win"), MatchStore::Appended::Conflict);
    EXPECT_EQ(store->finishMatch(first.id, 1, "win"), MatchStore::Appended::Appended);
    EXPECT_EQ(store->appendEvent(first.id, 1, "late"), MatchStore::Appended::Conflict);
    EXPECT_FALSE(store->findUnfinishedByCode("111111"));
    EXPECT_EQ(store->loadMatch(first.id)->result, "win");
    EXPECT_TRUE(store->loadMatch(first.id)->finished);

    const auto open = store->loadUnfinished();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].id, other.id);
    EXPECT_EQ(store->createMatch(sampleMatch("111111")).outcome, MatchStore::Created::Created);
}

// Two nodes handed the same move at the same moment, over and over: each round exactly one
// append is applied, the other is told it lost, and the log has no gap and no double.
TEST_F(PostgresStore, TwoNodesAppendingAtOnceApplyExactlyOne) {
    auto a = open("a");
    auto b = open("b");
    ASSERT_TRUE(a->ok() && b->ok());
    const auto made = a->createMatch(sampleMatch("333333"));
    ASSERT_EQ(made.outcome, MatchStore::Created::Created);
    constexpr int rounds = 60;
    std::barrier sync(2);
    std::atomic<int> wins[2] = {0, 0};
    std::atomic<int> failures = 0;
    auto node = [&](PostgresMatchStore& store, int who) {
        for (int v = 0; v < rounds; ++v) {
            sync.arrive_and_wait();
            const auto r =
                store.appendEvent(made.id, v, "move " + std::to_string(v) + " by " + std::to_string(who));
            if (r == MatchStore::Appended::Appended)
                ++wins[who];
            else if (r != MatchStore::Appended::Conflict)
                ++failures;
            sync.arrive_and_wait();
        }
    };
    std::thread ta(node, std::ref(*a), 0);
    std::thread tb(node, std::ref(*b), 1);
    ta.join();
    tb.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(wins[0] + wins[1], rounds);
    const auto events = a->eventsAfter(made.id, 0);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), static_cast<std::size_t>(rounds));
    for (int i = 0; i < rounds; ++i) {
        EXPECT_EQ((*events)[i].seq, i + 1);
        EXPECT_EQ((*events)[i].body.rfind("move " + std::to_string(i) + " by ", 0), 0u) << (*events)[i].body;
    }
    EXPECT_EQ(a->loadMatch(made.id)->version, rounds);
}

// Groups of appends (the events of one pass of a node's loop): each answered as one append would
// be, and two nodes writing groups of the same matches in opposite orders at once never deadlock;
// every round each match takes exactly one of the two nodes' events.
TEST_F(PostgresStore, TwoNodesAppendingGroupsAtOnceApplyExactlyOneAMatch) {
    auto a = open("a");
    auto b = open("b");
    ASSERT_TRUE(a->ok() && b->ok());
    const std::int64_t one = a->createMatch(sampleMatch("444441")).id;
    const std::int64_t two = a->createMatch(sampleMatch("444442")).id;
    using A = MatchStore::Appended;
    EXPECT_EQ(a->appendEvents({{two, 0, "t1"}, {one, 3, "stale"}, {one, 0, "o1"}, {two, 1, "t2"}}),
              (std::vector<A>{A::Appended, A::Conflict, A::Appended, A::Appended}));
    constexpr int rounds = 30;
    std::barrier sync(2);
    std::atomic<int> failures = 0;
    auto node = [&](PostgresMatchStore& store, int who) {
        for (int r = 0; r < rounds; ++r) {
            sync.arrive_and_wait();
            const std::string tag = " by " + std::to_string(who);
            std::vector<MatchStore::Append> group = {{one, 1 + r, "one" + tag}, {two, 2 + r, "two" + tag}};
            if (who == 1) std::swap(group[0], group[1]);
            for (A answer : store.appendEvents(group)) failures += answer == A::Failed;
            sync.arrive_and_wait();
        }
    };
    std::thread ta(node, std::ref(*a), 0);
    std::thread tb(node, std::ref(*b), 1);
    ta.join();
    tb.join();
    EXPECT_EQ(failures, 0) << "no group failed (a deadlock fails one)";
    EXPECT_EQ(a->loadMatch(one)->version, 1 + rounds);
    EXPECT_EQ(a->loadMatch(two)->version, 2 + rounds);
}

TEST_F(PostgresStore, ALeaseIsOneNodesUntilItExpiresOrIsReleased) {
    auto a = open("a");
    auto b = open("b");
    ASSERT_TRUE(a->ok() && b->ok());
    const auto id = a->createMatch(sampleMatch("444444")).id;
    const auto before = std::chrono::system_clock::now();
    const auto held = a->takeLease(id, "a", 60s);
    EXPECT_TRUE(held.held);
    EXPECT_GT(held.expires, before + 50s);
    const auto refused = b->takeLease(id, "b", 60s);
    EXPECT_FALSE(refused.held);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(refused.expires - held.expires).count(),
              0);
    EXPECT_TRUE(a->takeLease(id, "a", 60s).held) << "the holder renews";
    a->releaseLease(id, "b");  // not b's to release: nothing changes
    EXPECT_FALSE(b->takeLease(id, "b", 60s).held);
    a->releaseLease(id, "a");
    EXPECT_TRUE(b->takeLease(id, "b", 60s).held);
    EXPECT_FALSE(a->takeLease(id, "a", 60s).held);

    // A lease that lapsed (its node stopped renewing) is taken over at once.
    b->takeLease(id, "b", 0ms);
    EXPECT_TRUE(a->takeLease(id, "a", 60s).held);
    EXPECT_FALSE(b->takeLease(id, "b", 60s).held);
    // Finishing a match lets its lease go.
    ASSERT_EQ(a->finishMatch(id, 0, "lose"), MatchStore::Appended::Appended);
    EXPECT_TRUE(b->takeLease(id, "b", 60s).held);
}

TEST_F(PostgresStore, AnAppendSignalsEveryListeningNodeWithTheMatchOnly) {
    auto a = open("a");
    auto b = open("b");
    ASSERT_TRUE(a->ok() && b->ok());
    ASSERT_GE(b->changeSignalFd(), 0);
    const auto one = a->createMatch(sampleMatch("555555")).id;
    const auto two = a->createMatch(sampleMatch("666666")).id;
    // A new match is heard of too, so every node knows its code and its host.
    std::vector<std::int64_t> heard;
    while (heard.size() < 2 && signalArrives(*b, 5000))
        for (std::int64_t id : drained(*b)) heard.push_back(id);
    EXPECT_EQ(heard, (std::vector<std::int64_t>{one, two}));

    ASSERT_EQ(a->appendEvent(two, 0, "x"), MatchStore::Appended::Appended);
    ASSERT_TRUE(signalArrives(*b, 5000));
    heard = drained(*b);
    while (heard.empty() && signalArrives(*b, 5000)) heard = drained(*b);
    EXPECT_EQ(heard, std::vector<std::int64_t>{two});

    // A refused append says nothing; a finish does.
    EXPECT_EQ(a->appendEvent(one, 5, "stale"), MatchStore::Appended::Conflict);
    ASSERT_EQ(a->finishMatch(one, 0, "win"), MatchStore::Appended::Appended);
    ASSERT_TRUE(signalArrives(*b, 5000));
    heard = drained(*b);
    while (heard.empty() && signalArrives(*b, 5000)) heard = drained(*b);
    EXPECT_EQ(heard, std::vector<std::int64_t>{one});
}

TEST(PostgresStoreAddress, APasswordNeverReachesALogLine) {
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"postgresql://fortlink:s3cret@127.0.0.1:5432/db", "postgresql://fortlink:***@127.0.0.1:5432/db"},
        {"postgresql://fortlink@127.0.0.1:5432/db", "postgresql://fortlink@127.0.0.1:5432/db"},
        {"postgresql://127.0.0.1:5432/db", "postgresql://127.0.0.1:5432/db"},
        {"postgres://u:p:q@h/db?x=1", "postgres://u:***@h/db?x=1"},
        {"postgresql://h/db?user=a@b", "postgresql://h/db?user=a@b"},
    };
    for (const auto& c : cases) EXPECT_EQ(PostgresMatchStore::redacted(c.url), c.shown) << c.url;

    engine::Log log(false);
    log.setCapture(true);
    PostgresMatchStore store("postgresql://fortlink:s3cret@127.0.0.1:1/none", "a", log);
    EXPECT_FALSE(store.ok());
    EXPECT_EQ(store.error().find("s3cret"), std::string::npos) << store.error();
    EXPECT_NE(store.error().find("cannot reach the database at postgresql://fortlink:***@127.0.0.1:1/none"),
              std::string::npos)
        << store.error();
}

// PostgreSQL stopped and started again under a store (a cluster of this test's own, so the other
// tests' cluster is not touched): calls fail at once while it is away and change nothing, the
// store reconnects by itself, and the signal comes back naming every open match, because what
// was said while nobody listened is lost.
TEST(PostgresStoreRestart, TheStoreReconnectsAndLosesNothing) {
    if (!PgTestCluster::installed()) GTEST_SKIP() << "the PostgreSQL server is not installed (postgresql-15)";
    PgTestCluster cluster = PgTestCluster::own("restart");
    ASSERT_TRUE(cluster.started()) << "scripts/pg-cluster.sh could not start a cluster";
    const std::string url = cluster.freshDatabase("restart");
    engine::Log log(false);
    log.setCapture(true);
    PostgresMatchStore a(url, "a", log);
    PostgresMatchStore b(url, "b", log);
    ASSERT_TRUE(a.ok() && b.ok()) << a.error();
    const auto one = a.createMatch(sampleMatch("777777")).id;
    const auto two = a.createMatch(sampleMatch("888888")).id;
    ASSERT_EQ(a.appendEvent(one, 0, "before"), MatchStore::Appended::Appended);
    drained(b);

    ASSERT_EQ(cluster.script("stop"), 0);
    EXPECT_EQ(a.appendEvent(one, 1, "while away"), MatchStore::Appended::Failed);
    EXPECT_EQ(a.appendEvent(one, 1, "while away"), MatchStore::Appended::Failed);
    EXPECT_FALSE(a.eventsAfter(one, 0));
    EXPECT_FALSE(a.takeLease(one, "a", 10s).held);
    EXPECT_TRUE(log.contains("match store: lost the database during appendEvent"));
    // The listener hears its connection close and lets it go.
    if (signalArrives(b, 5000)) drained(b);
    EXPECT_EQ(b.changeSignalFd(), -1);

    ASSERT_EQ(cluster.script("start"), 0);
    EXPECT_EQ(a.appendEvent(one, 1, "after"), MatchStore::Appended::Appended);
    EXPECT_TRUE(log.contains("match store: the database is back"));
    std::vector<std::int64_t> named = drained(b);
    EXPECT_EQ(named, (std::vector<std::int64_t>{one, two})) << b.error();
    EXPECT_GE(b.changeSignalFd(), 0);

    // A crash of PostgreSQL (no clean shutdown) keeps every commit it acknowledged.
    ASSERT_EQ(cluster.script("restart", "--crash"), 0);
    a.appendEvent(one, 2, "probe");  // may fail once: the old connection is found dead
    const auto events = a.eventsAfter(one, 0);
    ASSERT_TRUE(events);
    ASSERT_GE(events->size(), 2u);
    EXPECT_EQ((*events)[0].body, "before");
    EXPECT_EQ((*events)[1].body, "after");
    EXPECT_LE(events->size(), 3u);
    cluster.dropDatabase();
}

}  // namespace
