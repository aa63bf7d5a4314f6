/*
 * Checks the match store through its public calls, backed by a real database file in a folder made
 * for each test. The thread running through the tests is the version number: a new match stands at
 * 0, an accepted append raises it by one, and an append or a finish must name the version it was
 * based on or it comes back as Conflict. Further tests cover reopening the file, reuse of match
 * codes, leases, a file that cannot be opened and appends written as a group, where a second raw
 * connection provokes the failure.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "server/SqliteMatchStore.h"

namespace fs = std::filesystem;
using server::MatchStore;
using server::SqliteMatchStore;

namespace {

// Owns the directory of one test and deletes it on destruction. Declare it before the store:
// locals are destroyed in reverse order, so the store then goes first and the directory is removed
// after it.
struct StoreFolder {
    fs::path dir;
    StoreFolder() {
        // The process id and the test name together keep test processes running side by side out
        // of each other's folders. current_test_info() is null outside a running test, so this can
        // only be built inside a test body.
        dir = fs::temp_directory_path() / ("fortlink-store-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed leaves its folder behind, and a reused process id would bring its
        // old matches into this test.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~StoreFolder() { fs::remove_all(dir); }
    fs::path file() const { return dir / "matches.db"; }
};

MatchStore::NewMatch sampleMatch(const std::string& code) {
    return {code, R"({"map":7})", "ab12", {{1, "host", "h1"}, {2, "online", ""}, {3, "computer", ""}}};
}

}  // namespace

TEST(SqliteMatchStore, KeepsAMatchAndItsLogAcrossAReopen) {
    StoreFolder folder;
    engine::Log log(false);
    // Declared outside the block because the id is compared again after the first store is gone.
    std::int64_t id = 0;
    {
        // The inner block destroys this store before the second one opens the same file, so
        // everything checked below has to come from disk and not from memory.
        SqliteMatchStore store(folder.file(), log);
        ASSERT_TRUE(store.ok());
        MatchStore::CreateResult made = store.createMatch(sampleMatch("123456"));
        ASSERT_EQ(made.outcome, MatchStore::Created::Created);
        id = made.id;
        EXPECT_EQ(store.appendEvent(id, 0, R"({"t":"join"})"), MatchStore::Appended::Appended);
        EXPECT_EQ(store.appendEvent(id, 1, R"({"t":"start"})"), MatchStore::Appended::Appended);
    }
    SqliteMatchStore store(folder.file(), log);
    std::vector<MatchStore::StoredMatch> open = store.loadUnfinished();
    ASSERT_EQ(open.size(), 1u);
    const MatchStore::StoredMatch& m = open[0];
    EXPECT_EQ(m.id, id);
    EXPECT_EQ(m.code, "123456");
    EXPECT_EQ(m.setup, R"({"map":7})");
    EXPECT_EQ(m.seed, "ab12");
    // Two appends, made on versions 0 and 1, leave the match at version 2.
    EXPECT_EQ(m.version, 2);
    ASSERT_EQ(m.seats.size(), 3u);
    EXPECT_EQ(m.seats[0].tokenHash, "h1");
    EXPECT_EQ(m.seats[2].kind, "computer");
    ASSERT_EQ(m.events.size(), 2u);
    // Events are numbered from 1: the append made on version 0 became event 1.
    EXPECT_EQ(m.events[0].seq, 1);
    EXPECT_EQ(m.events[1].body, R"({"t":"start"})");
    EXPECT_EQ(store.findUnfinishedByCode("123456"), id);
}

// Optimistic concurrency: an append made on an old version changes nothing.
TEST(SqliteMatchStore, AppendsOnlyOnTheExpectedVersion) {
    StoreFolder folder;
    engine::Log log(false);
    SqliteMatchStore store(folder.file(), log);
    const std::int64_t id = store.createMatch(sampleMatch("000001")).id;
    struct Case {
        std::int64_t expected;
        MatchStore::Appended outcome;
    };
    // The order matters, since all cases run on one match. The first 0 is accepted and moves it to
    // version 1, so the second 0 is stale and 2 is ahead; 1 is then accepted and moves it to 2,
    // after which 1 is stale too. A negative version is refused like any other mismatch.
    const Case cases[] = {
        {0, MatchStore::Appended::Appended}, {0, MatchStore::Appended::Conflict},
        {2, MatchStore::Appended::Conflict}, {1, MatchStore::Appended::Appended},
        {1, MatchStore::Appended::Conflict}, {-1, MatchStore::Appended::Conflict},
    };
    for (const Case& c : cases) EXPECT_EQ(store.appendEvent(id, c.expected, "{}"), c.outcome) << c.expected;
    EXPECT_EQ(store.appendEvent(id + 100, 0, "{}"), MatchStore::Appended::Conflict) << "unknown match";
    std::optional<std::vector<MatchStore::Event>> all = store.eventsAfter(id, 0);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].seq, 2);
    // The second argument is exclusive: after 0 gives events 1 and 2, after 1 gives only event 2.
    std::optional<std::vector<MatchStore::Event>> later = store.eventsAfter(id, 1);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->size(), 1u);
    // An unknown match yields no list at all, while a known match without events yields an empty
    // one.
    EXPECT_FALSE(store.eventsAfter(id + 100, 0)) << "unknown match";
}

TEST(SqliteMatchStore, AFinishedMatchTakesNoEventAndFreesItsCode) {
    StoreFolder folder;
    engine::Log log(false);
    SqliteMatchStore store(folder.file(), log);
    const std::int64_t id = store.createMatch(sampleMatch("424242")).id;
    // A code is reserved for as long as the match using it is unfinished.
    EXPECT_EQ(store.createMatch(sampleMatch("424242")).outcome, MatchStore::Created::CodeTaken);
    ASSERT_EQ(store.appendEvent(id, 0, "{}"), MatchStore::Appended::Appended);
    // The append above moved the match to version 1, so a finish based on 0 is refused and leaves
    // the match open for the next line.
    EXPECT_EQ(store.finishMatch(id, 0, "win"), MatchStore::Appended::Conflict) << "stale version";
    EXPECT_EQ(store.finishMatch(id, 1, "win"), MatchStore::Appended::Appended);
    // Naming the version that the finish was accepted on does not help: a finished match refuses
    // events and a second finish alike.
    EXPECT_EQ(store.appendEvent(id, 1, "{}"), MatchStore::Appended::Conflict);
    EXPECT_EQ(store.finishMatch(id, 1, "win"), MatchStore::Appended::Conflict);
    EXPECT_TRUE(store.loadUnfinished().empty());
    EXPECT_FALSE(store.findUnfinishedByCode("424242"));
    // Finishing hides the match from the unfinished lookups but keeps its record, which can still
    // be loaded by id.
    std::optional<MatchStore::StoredMatch> done = store.loadMatch(id);
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->finished);
    EXPECT_EQ(done->result, "win");
    EXPECT_EQ(store.createMatch(sampleMatch("424242")).outcome, MatchStore::Created::Created);
}

// One node holds every lease and hears no signal.
TEST(SqliteMatchStore, GrantsEveryLeaseOnOneNode) {
    StoreFolder folder;
    engine::Log log(false);
    SqliteMatchStore store(folder.file(), log);
    const std::int64_t id = store.createMatch(sampleMatch("111111")).id;
    EXPECT_TRUE(store.takeLease(id, "a", std::chrono::seconds(5)).held);
    // A different holder asks straight after the first was given five seconds, and is granted the
    // lease as well.
    EXPECT_TRUE(store.takeLease(id, "b", std::chrono::seconds(5)).held);
    EXPECT_EQ(store.changeSignalFd(), -1);
}

TEST(SqliteMatchStore, AFolderItCannotOpenFailsEveryCall) {
    StoreFolder folder;
    engine::Log log(false);
    fs::create_directories(folder.dir / "matches.db");  // a folder where the file should be
    SqliteMatchStore store(folder.dir / "matches.db", log);
    // The constructor reports trouble through ok() and not by throwing; later calls then answer
    // Failed, which is distinct from the Conflict of a wrong version.
    EXPECT_FALSE(store.ok());
    EXPECT_EQ(store.createMatch(sampleMatch("222222")).outcome, MatchStore::Created::Failed);
    EXPECT_EQ(store.appendEvent(1, 0, "{}"), MatchStore::Appended::Failed);
    // This call has no failure outcome, so an empty list alone does not tell an unopened store
    // from one without matches.
    EXPECT_TRUE(store.loadUnfinished().empty());
}

// A group of appends is one transaction: a conflict in it spares the others, a failed statement
// keeps none of them.
TEST(SqliteMatchStore, AGroupIsWrittenWholeOrNotAtAll) {
    StoreFolder folder;
    engine::Log log(false);
    SqliteMatchStore store(folder.file(), log);
    const std::int64_t a = store.createMatch(sampleMatch("100001")).id;
    const std::int64_t b = store.createMatch(sampleMatch("100002")).id;
    const std::int64_t c = store.createMatch(sampleMatch("100003")).id;
    using A = MatchStore::Appended;
    // Match a appears twice: its second entry names version 1, which exists only because the first
    // entry was applied earlier in the same group. Match b is at 0, so 5 is a conflict.
    EXPECT_EQ(store.appendEvents({{a, 0, "a1"}, {b, 5, "stale"}, {c, 0, "c1"}, {a, 1, "a2"}}),
              (std::vector<A>{A::Appended, A::Conflict, A::Appended, A::Appended}));
    EXPECT_EQ(store.eventsAfter(a, 0)->size(), 2u);
    EXPECT_TRUE(store.eventsAfter(b, 0)->empty());
    // A statement that fails halfway through the group (a trigger planted beside the store).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file().c_str(), &other), SQLITE_OK);
    // A trigger belongs to the database and not to the connection that made it, so it also fires
    // for the store's own inserts. It aborts only on the body 'poison', so a group can get partway
    // before it fails.
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER poison BEFORE INSERT ON events WHEN NEW.body = 'poison' "
                           "BEGIN SELECT RAISE(ABORT, 'poisoned'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    // The entry for a comes before the failing one and the entry for c after it, yet both report
    // Failed.
    EXPECT_EQ(store.appendEvents({{a, 2, "a3"}, {b, 0, "poison"}, {c, 1, "c2"}}),
              (std::vector<A>{A::Failed, A::Failed, A::Failed}));
    EXPECT_EQ(store.eventsAfter(a, 0)->size(), 2u) << "nothing of a failed group is kept";
    EXPECT_EQ(store.eventsAfter(c, 0)->size(), 1u);
    // The same versions are accepted now, which shows that the failed group rolled back the
    // version numbers along with the events.
    EXPECT_EQ(store.appendEvents({{a, 2, "a3"}, {c, 1, "c2"}}), (std::vector<A>{A::Appended, A::Appended}));
    EXPECT_EQ(store.loadMatch(c)->version, 2);
}
