#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/Log.h"
#include "match/Scheduler.h"
#include "online/Protocol.h"
#include "server/Boards.h"
#include "server/MatchHub.h"
#include "server/SqliteMatchStore.h"

namespace fs = std::filesystem;
using nlohmann::json;
using server::MatchHub;

namespace {

class HubPeer : public server::Peer {
public:
    explicit HubPeer(std::uint64_t n) : n(n) {}
    std::uint64_t id() const override { return n; }
    void send(std::string text) override { got.push_back(json::parse(text)); }
    void close(const std::string& reason) override { closedWith = reason; }

    // The last message of a type, or null.
    json last(const std::string& type) const {
        for (auto it = got.rbegin(); it != got.rend(); ++it)
            if ((*it)["type"] == type) return *it;
        return nullptr;
    }
    std::uint64_t n;
    std::vector<json> got;
    std::string closedWith;
};

class VirtualTimers : public server::ServerTimers {
public:
    Handle after(std::int64_t ms, std::function<void()> fn) override {
        return clock.after(static_cast<int>(ms), std::move(fn));
    }
    void cancel(Handle h) override { clock.cancel(h); }
    std::int64_t nowMs() const override { return clock.now(); }
    void endOfPass(std::function<void()> fn) override { passEnd.push_back(std::move(fn)); }
    // The event loop's pass is over: what waited for its end runs (the hub's group commit).
    void endPass() {
        while (!passEnd.empty()) {
            std::vector<std::function<void()>> due;
            due.swap(passEnd);
            for (auto& fn : due) fn();
        }
    }
    // The clock moves on, each timer that falls due running in a pass of its own.
    void advance(std::int64_t ms) {
        clock.advance(ms);
        endPass();
    }
    match::VirtualScheduler clock;
    std::vector<std::function<void()>> passEnd;
};

// The real store, with the groups it is handed written down, and a commit that can be made to fail.
class WatchedStore : public server::MatchStore {
public:
    explicit WatchedStore(server::MatchStore& inner) : inner(inner) {}
    CreateResult createMatch(const NewMatch& m) override { return inner.createMatch(m); }
    Appended appendEvent(std::int64_t match, std::int64_t expected, const std::string& body) override {
        return appendEvents({{match, expected, body}}).front();
    }
    std::vector<Appended> appendEvents(const std::vector<Append>& group) override {
        groups.push_back(group.size());
        if (failNext) {
            failNext = false;
            return std::vector<Appended>(group.size(), Appended::Failed);
        }
        return inner.appendEvents(group);
    }
    std::optional<std::vector<Event>> eventsAfter(std::int64_t match, std::int64_t after) override {
        return inner.eventsAfter(match, after);
    }
    std::optional<StoredMatch> loadMatch(std::int64_t match) override { return inner.loadMatch(match); }
    std::optional<std::int64_t> findUnfinishedByCode(const std::string& code) override {
        return inner.findUnfinishedByCode(code);
    }
    std::vector<StoredMatch> loadUnfinished() override { return inner.loadUnfinished(); }
    Appended finishMatch(std::int64_t match, std::int64_t expected, const std::string& result) override {
        return inner.finishMatch(match, expected, result);
    }
    Lease takeLease(std::int64_t match, const std::string& node, std::chrono::milliseconds ttl) override {
        return inner.takeLease(match, node, ttl);
    }
    void releaseLease(std::int64_t match, const std::string& node) override {
        inner.releaseLease(match, node);
    }

    server::MatchStore& inner;
    std::vector<std::size_t> groups;  // the size of each group appended
    bool failNext = false;
};

const server::Boards& hubBoards() {
    static engine::Log log(false);
    static server::Boards boards(FORTLINK_SOURCE_RESOURCES, log);
    return boards;
}

// A hub over a real SQLite file in a folder of its own, with a virtual clock.
struct HubRig {
    fs::path dir;
    engine::Log log{false};
    std::unique_ptr<server::SqliteMatchStore> store;
    std::unique_ptr<WatchedStore> watched;
    VirtualTimers timers;
    std::unique_ptr<MatchHub> hub;

    HubRig() {
        dir = fs::temp_directory_path() / ("fortlink-hub-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        open();
    }
    ~HubRig() {
        hub.reset();
        watched.reset();
        store.reset();
        fs::remove_all(dir);
    }
    // A server start on the same file (the last one's memory gone).
    void open() {
        hub.reset();
        store = std::make_unique<server::SqliteMatchStore>(dir / "matches.db", log);
        watched = std::make_unique<WatchedStore>(*store);
        MatchHub::Settings settings;
        settings.turnMs = 90000;
        hub = std::make_unique<MatchHub>(*watched, hubBoards(), timers, log, settings);
        hub->restore();
    }
    // One message in a pass of its own.
    MatchHub::Verdict say(HubPeer& peer, json msg) {
        const MatchHub::Verdict verdict = hear(peer, std::move(msg));
        timers.endPass();
        return verdict;
    }
    // One message of a pass that goes on.
    MatchHub::Verdict hear(HubPeer& peer, json msg) {
        msg["v"] = online::protocolVersion;
        return hub->received(peer, msg["type"], msg);
    }
    static json setup(std::vector<const char*> slots) {
        return {{"map", 7}, {"slots", slots}, {"difficulty", 1}};
    }
};

// The host makes a match with one online seat and a computer; a friend joins; the host starts.
struct StartedMatch {
    HubRig& rig;
    HubPeer host{1}, friendPeer{2};
    std::string code, hostToken, friendToken;
    std::int64_t id = 0;

    explicit StartedMatch(HubRig& rig) : rig(rig) {
        rig.say(host, {{"type", "create"},
                       {"setup", HubRig::setup({"online", "computer", "none", "none", "none"})}});
        json seated = host.last("seated");
        code = seated["code"];
        hostToken = seated["token"];
        id = seated["match"];
        rig.say(friendPeer, {{"type", "join"}, {"code", code}});
        friendToken = friendPeer.last("seated")["token"];
        rig.say(host, {{"type", "start"}});
    }
    std::int64_t version() const { return rig.hub->findMatch(id)->version(); }
    // The peer whose turn it is, and an end of that turn on the current version.
    HubPeer& awaited() { return rig.hub->findMatch(id)->awaiting() == 2 ? friendPeer : host; }
    json endTurn() const { return {{"type", "move"}, {"seq", version()}, {"move", {{"kind", "endTurn"}}}}; }
    std::size_t told() const {
        std::size_t n = 0;
        for (const HubPeer* p : {&host, &friendPeer})
            for (const json& msg : p->got) n += msg["type"] == "event";
        return n;
    }
};

}  // namespace

TEST(MatchHub, HostsJoinsAndStartsAMatchEveryoneSeesTheSameState) {
    HubRig rig;
    StartedMatch m(rig);
    ASSERT_TRUE(online::isMatchCode(m.code));
    EXPECT_EQ(m.friendPeer.last("seated")["colour"], 2);
    const json event = m.friendPeer.last("event");
    ASSERT_FALSE(event.is_null());
    EXPECT_EQ(event["event"]["t"], "start");
    EXPECT_EQ(event["hash"], m.host.last("event")["hash"]);
    EXPECT_EQ(event["awaiting"], 1);
    EXPECT_EQ(event["turnMs"], 90000);
    // The seed stays secret; only its hash was sent.
    const std::string seed = rig.hub->findMatch(m.id)->seed();
    for (const HubPeer* p : {&m.host, &m.friendPeer})
        for (const json& msg : p->got) EXPECT_EQ(msg.dump().find(seed), std::string::npos);
    EXPECT_EQ(m.host.last("state")["seedHash"], online::seedHash(seed));
}

// Every bad input is refused with a message to that client; the match is unharmed, nothing is
// written.
TEST(MatchHub, RefusesBadInputLeavingTheMatchUnharmed) {
    HubRig rig;
    StartedMatch m(rig);
    HubPeer stranger{3}, late{4};
    const std::int64_t v = m.version();
    const std::string hashBefore = rig.hub->findMatch(m.id)->stateHash();
    const std::string otherToken(64, 'a');
    struct Case {
        const char* what;
        HubPeer* peer;
        json msg;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"unknown type", &m.host, {{"type", "teleport"}}, "unknown"},
        {"move out of turn",
         &m.friendPeer,
         {{"type", "move"}, {"seq", v}, {"move", {{"kind", "endTurn"}}}},
         "refused"},
        {"attack the rules refuse",
         &m.host,
         {{"type", "move"}, {"seq", v}, {"move", {{"kind", "attack"}, {"from", 1}, {"to", 1}}}},
         "refused"},
        {"move that cannot be read",
         &m.host,
         {{"type", "move"}, {"seq", v}, {"move", {{"kind", "fly"}}}},
         "malformed"},
        {"move without seq", &m.host, {{"type", "move"}, {"move", {{"kind", "endTurn"}}}}, "malformed"},
        {"replayed old message",
         &m.host,
         {{"type", "move"}, {"seq", v - 1}, {"move", {{"kind", "endTurn"}}}},
         "stale"},
        {"forged token", &stranger, {{"type", "rejoin"}, {"token", otherToken}}, "token"},
        {"token of the wrong kind", &stranger, {{"type", "rejoin"}, {"token", 42}}, "token"},
        {"join a started match", &late, {{"type", "join"}, {"code", m.code}}, "full"},
        {"join with a bad code", &late, {{"type", "join"}, {"code", "12ab56"}}, "code"},
        {"move without a seat",
         &stranger,
         {{"type", "move"}, {"seq", v}, {"move", {{"kind", "endTurn"}}}},
         "unseated"},
        {"start by a guest", &m.friendPeer, {{"type", "start"}}, "host"},
        {"start twice", &m.host, {{"type", "start"}}, "start"},
        {"a second seat",
         &m.host,
         {{"type", "create"}, {"setup", HubRig::setup({"online", "none", "none", "none", "none"})}},
         "seated"},
        {"set-up of a board that does not exist",
         &late,
         {{"type", "create"},
          {"setup", {{"map", 999}, {"slots", {"online", "none", "none", "none", "none"}}}}},
         "setup"},
        {"set-up without opponents",
         &late,
         {{"type", "create"}, {"setup", HubRig::setup({"none", "none", "none", "none", "none"})}},
         "setup"},
    };
    for (const Case& c : cases) {
        c.peer->got.clear();
        const MatchHub::Verdict verdict = rig.say(*c.peer, c.msg);
        EXPECT_NE(verdict, MatchHub::Verdict::Taken) << c.what;
        const json error = c.peer->last("error");
        ASSERT_FALSE(error.is_null()) << c.what;
        EXPECT_EQ(error["code"], c.code) << c.what;
        EXPECT_FALSE(error["message"].get<std::string>().empty()) << c.what;
    }
    EXPECT_EQ(m.version(), v) << "nothing was written";
    EXPECT_EQ(rig.hub->findMatch(m.id)->stateHash(), hashBefore);
    EXPECT_EQ(rig.store->eventsAfter(m.id, 0)->size(), static_cast<std::size_t>(v));
    EXPECT_EQ(rig.hub->matchCount(), 1u);
}

TEST(MatchHub, AFullLobbyRefusesAJoinAndAWaitingSeatCanGoToTheComputer) {
    HubRig rig;
    HubPeer host{1}, a{2}, b{3};
    rig.say(host,
            {{"type", "create"}, {"setup", HubRig::setup({"online", "online", "none", "none", "none"})}});
    const std::string code = host.last("seated")["code"];
    rig.say(a, {{"type", "join"}, {"code", code}});
    EXPECT_EQ(rig.say(host, {{"type", "start"}}), MatchHub::Verdict::Refused) << "colour 3 still waits";
    rig.say(host, {{"type", "seat"}, {"colour", 3}, {"kind", "computer"}});
    EXPECT_EQ(rig.say(b, {{"type", "join"}, {"code", code}}), MatchHub::Verdict::Refused);
    EXPECT_EQ(b.last("error")["code"], "full");
    EXPECT_EQ(rig.say(host, {{"type", "start"}}), MatchHub::Verdict::Taken);
    const json seats = host.last("seats")["seats"];
    EXPECT_EQ(seats[2]["state"], "computer");
}

// A killed server comes back with every match where its last broadcast left it.
TEST(MatchHub, ARestartedServerGoesOnFromTheLastCommittedEvent) {
    HubRig rig;
    StartedMatch m(rig);
    rig.say(m.host, {{"type", "move"}, {"seq", m.version()}, {"move", {{"kind", "endTurn"}}}});
    const std::string hash = m.host.last("event")["hash"];
    const std::int64_t version = m.version();
    rig.open();
    HubPeer back{7};
    rig.say(back, {{"type", "rejoin"}, {"token", m.friendToken}});
    const json state = back.last("state");
    ASSERT_FALSE(state.is_null());
    EXPECT_EQ(state["hash"], hash);
    EXPECT_EQ(state["version"], version);
    EXPECT_EQ(state["events"].size(), static_cast<std::size_t>(version));
}

// The turn timer ends an absent player's turn; after three in a row the computer plays the seat
// until its player comes back.
TEST(MatchHub, TimedOutTurnsHandTheSeatToTheComputerUntilItsPlayerReturns) {
    HubRig rig;
    StartedMatch m(rig);
    // The host plays; the friend (colour 2) is away.
    rig.hub->left(m.friendPeer);
    EXPECT_EQ(m.host.last("seats")["seats"][1]["state"], "away");
    int timeouts = 0;
    for (int round = 0; round < 10 && timeouts < 3; ++round) {
        const server::ServerMatch* match = rig.hub->findMatch(m.id);
        if (match->phase() != server::ServerMatch::Phase::Playing) break;
        if (match->awaiting() == 1) {
            rig.say(m.host, {{"type", "move"}, {"seq", m.version()}, {"move", {{"kind", "endTurn"}}}});
            continue;
        }
        ASSERT_EQ(match->awaiting(), 2);
        rig.timers.advance(89999);
        EXPECT_EQ(rig.hub->findMatch(m.id)->awaiting(), 2) << "not before 90 s";
        rig.timers.advance(1);
        ++timeouts;
        EXPECT_EQ(m.host.last("event")["event"]["t"], "timeout");
    }
    ASSERT_EQ(timeouts, 3);
    EXPECT_EQ(m.host.last("event")["event"]["takeover"], true);
    EXPECT_TRUE(rig.hub->findMatch(m.id)->seats()[1].takenOver);
    // Now colour 2's turns pass without a timer: after the host's turn it is the host's again.
    if (rig.hub->findMatch(m.id)->phase() == server::ServerMatch::Phase::Playing) {
        EXPECT_EQ(rig.hub->findMatch(m.id)->awaiting(), 1);
        HubPeer back{9};
        rig.say(back, {{"type", "rejoin"}, {"token", m.friendToken}});
        EXPECT_EQ(m.host.last("event")["event"]["t"], "return");
        EXPECT_FALSE(rig.hub->findMatch(m.id)->seats()[1].takenOver);
    }
}

// The moves of one pass are committed together, in one group, and nobody hears of any of them
// before the group is on the disk; a group the store does not take fails every move in it and
// leaves every match as the disk has it.
TEST(MatchHub, CommitsThePassesMovesAsOneGroupBeforeAnyoneHearsOfThem) {
    HubRig rig;
    std::vector<std::unique_ptr<StartedMatch>> started;
    for (int i = 0; i < 3; ++i) started.push_back(std::make_unique<StartedMatch>(rig));
    auto clearAll = [&] {
        for (auto& m : started) m->host.got.clear(), m->friendPeer.got.clear();
        rig.watched->groups.clear();
    };
    auto onDisk = [&](const StartedMatch& m) { return rig.store->eventsAfter(m.id, 0)->size(); };

    clearAll();
    std::vector<std::size_t> before;
    for (auto& m : started) {
        before.push_back(onDisk(*m));
        EXPECT_EQ(rig.hear(m->awaited(), m->endTurn()), MatchHub::Verdict::Taken);
    }
    for (std::size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(started[i]->told(), 0u) << "told before the pass ended";
        EXPECT_EQ(onDisk(*started[i]), before[i]);
    }
    rig.timers.endPass();
    EXPECT_EQ(rig.watched->groups, std::vector<std::size_t>{3}) << "one group for the pass";
    for (std::size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(onDisk(*started[i]), before[i] + 1);
        EXPECT_EQ(started[i]->told(), 2u) << "the host and the friend";
        EXPECT_EQ(started[i]->host.last("event")["seq"], started[i]->version());
    }

    // A failed group: every asker told to try again, nobody told of a move, memory as the disk.
    clearAll();
    std::vector<std::string> hashes;
    std::vector<std::int64_t> versions;
    std::vector<HubPeer*> askers;
    for (auto& m : started) {
        hashes.push_back(rig.hub->findMatch(m->id)->stateHash());
        versions.push_back(m->version());
        askers.push_back(&m->awaited());
        rig.hear(*askers.back(), m->endTurn());
    }
    rig.watched->failNext = true;
    rig.timers.endPass();
    EXPECT_EQ(rig.watched->groups, std::vector<std::size_t>{3});
    for (std::size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(started[i]->told(), 0u);
        ASSERT_FALSE(askers[i]->last("error").is_null());
        EXPECT_EQ(askers[i]->last("error")["code"], "storage");
        EXPECT_EQ(started[i]->version(), versions[i]);
        EXPECT_EQ(rig.hub->findMatch(started[i]->id)->stateHash(), hashes[i]);
    }
    // The same moves again are taken.
    for (auto& m : started) EXPECT_EQ(rig.say(m->awaited(), m->endTurn()), MatchHub::Verdict::Taken);
    for (std::size_t i = 0; i < started.size(); ++i) EXPECT_EQ(started[i]->version(), versions[i] + 1);

    // A second message for a match whose event waits: the event is committed and told first.
    StartedMatch& m = *started[0];
    clearAll();
    HubPeer& asker = m.awaited();
    const json move = m.endTurn();
    rig.hear(asker, move);
    rig.hear(asker, move);  // the same message again, as a replay
    rig.timers.endPass();
    ASSERT_EQ(asker.got.size() >= 2, true);
    std::vector<std::string> order;
    for (const json& msg : asker.got)
        if (msg["type"] == "event" || msg["type"] == "error") order.push_back(msg["type"]);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "error"}));
    EXPECT_EQ(asker.last("error")["code"], "stale");
    EXPECT_EQ(rig.watched->groups, std::vector<std::size_t>{1}) << "the replay wrote nothing";
}

// A generated board travels as its map number: the server makes the same board from it (every
// device does), plays a match on it and restores it after a restart; a number past the
// generated range is refused with the map named.
TEST(MatchHub, AMatchOnAGeneratedBoardIsPlayedAndRestoredFromItsNumber) {
    HubRig rig;
    HubPeer host{1}, friendPeer{2};
    json setup = HubRig::setup({"online", "computer", "none", "none", "none"});
    setup["map"] = 248213;  // M-48213
    rig.say(host, {{"type", "create"}, {"setup", setup}});
    const json seated = host.last("seated");
    ASSERT_FALSE(seated.is_null()) << host.last("error").dump();
    rig.say(friendPeer, {{"type", "join"}, {"code", seated["code"]}});
    rig.say(host, {{"type", "start"}});
    const std::int64_t id = seated["match"];
    const std::string hash = rig.hub->findMatch(id)->stateHash();
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(host.last("state")["setup"]["map"], 248213);
    rig.open();
    ASSERT_NE(rig.hub->findMatch(id), nullptr) << "restored after a restart";
    EXPECT_EQ(rig.hub->findMatch(id)->stateHash(), hash);

    HubPeer other{3};
    setup["map"] = 200000;  // M-0: no such board
    rig.say(other, {{"type", "create"}, {"setup", setup}});
    EXPECT_EQ(other.last("error")["code"], "setup");
    EXPECT_NE(other.last("error")["message"].get<std::string>().find("200000"), std::string::npos);
}
