// The lease keeper over the PostgreSQL store: one node runs a match's clock, another takes it
// over when the first stops renewing, the first learns it lost it; and a node that cannot reach
// the store stops running the clock on its own, before anyone else may start it.
#include <gtest/gtest.h>

#include "PgTestCluster.h"
#include "engine/Log.h"
#include "server/LeaseKeeper.h"
#include "server/PostgresMatchStore.h"

namespace {

using namespace std::chrono_literals;
using server::LeaseKeeper;
using server::MatchStore;
using Ids = std::vector<std::int64_t>;

TEST(LeaseKeeper, OneNodeRunsAMatchAndAnotherTakesItOverWhenItLapses) {
    std::optional<PgTestCluster> cluster = PgTestCluster::shared();
    if (!cluster) GTEST_SKIP() << "no PostgreSQL cluster (FORTLINK_TEST_PG_DIR): run through CTest";
    const std::string url = cluster->freshDatabase("leasekeeper");
    engine::Log log(false);
    server::PostgresMatchStore storeA(url, "a", log), storeB(url, "b", log);
    ASSERT_TRUE(storeA.ok() && storeB.ok()) << storeA.error();
    const auto one = storeA.createMatch({"100001", "{}", "00", {}}).id;
    const auto two = storeA.createMatch({"100002", "{}", "00", {}}).id;
    EXPECT_EQ(storeB.unleasedMatches(), (Ids{one, two}));

    LeaseKeeper a(storeA, "a", 30s), b(storeB, "b", 30s);
    const auto t0 = LeaseKeeper::Clock::now();
    EXPECT_EQ(a.renew({one}, t0).gained, Ids{one});
    EXPECT_EQ(storeB.unleasedMatches(), Ids{two});
    const auto bFirst = b.renew(storeB.unleasedMatches(), t0);
    EXPECT_EQ(bFirst.gained, Ids{two});
    EXPECT_TRUE(b.renew({one}, t0).gained.empty()) << "a holds match one";
    EXPECT_TRUE(a.holds(one, t0 + 10s));
    EXPECT_FALSE(b.holds(one, t0 + 10s));
    EXPECT_TRUE(a.renew({}, t0 + 10s).gained.empty()) << "a renewal is no gain";

    // a stops renewing; its lease lapses on the database's clock.
    {
        pqxx::connection admin(url);
        pqxx::work t(admin);
        t.exec_params("UPDATE leases SET expires = now() - interval '1 second' WHERE match = $1", one);
        t.commit();
    }
    EXPECT_EQ(storeB.unleasedMatches(), Ids{one});
    EXPECT_EQ(b.renew(storeB.unleasedMatches(), t0 + 20s).gained, Ids{one});
    const auto aBack = a.renew({}, t0 + 20s);
    EXPECT_EQ(aBack.lost, Ids{one}) << "a hears that its match went to b";
    EXPECT_FALSE(a.holds(one, t0 + 20s));

    // A clean stop hands everything back at once.
    b.releaseAll();
    EXPECT_EQ(storeA.unleasedMatches(), (Ids{one, two}));
    cluster->dropDatabase();
}

// A store that answers every lease, until it is "away".
class StubStore : public MatchStore {
public:
    bool away = false;
    CreateResult createMatch(const NewMatch&) override { return {}; }
    Appended appendEvent(std::int64_t, std::int64_t, const std::string&) override { return Appended::Failed; }
    std::optional<std::vector<Event>> eventsAfter(std::int64_t, std::int64_t) override {
        return std::nullopt;
    }
    std::optional<StoredMatch> loadMatch(std::int64_t) override { return std::nullopt; }
    std::optional<std::int64_t> findUnfinishedByCode(const std::string&) override { return std::nullopt; }
    std::vector<StoredMatch> loadUnfinished() override { return {}; }
    Appended finishMatch(std::int64_t, std::int64_t, const std::string&) override { return Appended::Failed; }
    Lease takeLease(std::int64_t, const std::string&, std::chrono::milliseconds ttl) override {
        if (away) return {};
        return {true, std::chrono::system_clock::now() + ttl};
    }
    void releaseLease(std::int64_t, const std::string&) override {}
};

TEST(LeaseKeeper, ANodeCutOffFromTheStoreStopsTheClockBeforeTheLeaseLapses) {
    StubStore store;
    LeaseKeeper keeper(store, "a", 10s);
    const auto t0 = LeaseKeeper::Clock::now();
    EXPECT_EQ(keeper.renew({7}, t0).gained, Ids{7});
    store.away = true;
    EXPECT_TRUE(keeper.renew({}, t0 + 3s).lost.empty()) << "one missed renewal is not a loss";
    EXPECT_TRUE(keeper.holds(7, t0 + 7s));
    EXPECT_FALSE(keeper.holds(7, t0 + 8s)) << "the margin: let go before the lease's 10 s are out";
    EXPECT_EQ(keeper.renew({}, t0 + 8s).lost, Ids{7});
    store.away = false;
    EXPECT_EQ(keeper.renew({}, t0 + 9s).gained, Ids{}) << "a lost match is not taken back by itself";
    EXPECT_EQ(keeper.renew({7}, t0 + 9s).gained, Ids{7});
}

}  // namespace
