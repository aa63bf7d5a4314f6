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
    match::VirtualScheduler clock;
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
        store.reset();
        fs::remove_all(dir);
    }
    // A server start on the same file (the last one's memory gone).
    void open() {
        hub.reset();
        store = std::make_unique<server::SqliteMatchStore>(dir / "matches.db", log);
        MatchHub::Settings settings;
        settings.turnMs = 90000;
        hub = std::make_unique<MatchHub>(*store, hubBoards(), timers, log, settings);
        hub->restore();
    }
    MatchHub::Verdict say(HubPeer& peer, json msg) {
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
        rig.timers.clock.advance(89999);
        EXPECT_EQ(rig.hub->findMatch(m.id)->awaiting(), 2) << "not before 90 s";
        rig.timers.clock.advance(1);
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
