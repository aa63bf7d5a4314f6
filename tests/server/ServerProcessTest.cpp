// The real fortlink-server on 127.0.0.1 with real clients over WebSocket: whole matches, a
// client that goes and comes back, the server killed at its commits and started again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "online/OnlineSession.h"
#include "online/Protocol.h"
#include "server/Boards.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;
using online::Move;
using online::OnlineSession;
using serverprocess::ServerProcess;

namespace {

const server::Boards& processBoards() {
    static engine::Log log(false);
    static server::Boards boards(FORTLINK_SOURCE_RESOURCES, log);
    return boards;
}

struct DataFolder {
    fs::path dir;
    explicit DataFolder(const std::string& tag) {
        dir = fs::temp_directory_path() / ("fortlink-server-" + std::to_string(::getpid()) + "-" + tag + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DataFolder() { fs::remove_all(dir); }
};

// One device: a session, its token, and a plain way of playing (attack where stronger, else end
// the turn).
struct Device {
    std::unique_ptr<OnlineSession> session;
    std::string token, code;
    std::int64_t events = 0;

    Device() { reset(); }
    void reset() {
        OnlineSession::Callbacks callbacks;
        callbacks.seated = [this](const std::string& t, const std::string& c) {
            token = t;
            code = c;
        };
        callbacks.eventPlayed = [this](std::int64_t, const nlohmann::json&) { ++events; };
        session =
            std::make_unique<OnlineSession>([](int map) { return processBoards().board(map); }, callbacks);
    }
    // Plays a move when it is this device's turn and none is on its way.
    void play() {
        if (session->refusals() != refusalsSeen) {  // refused (too fast, say): try again
            refusalsSeen = session->refusals();
            sentAt = -1;
        }
        if (!session->myTurn() || sentAt == session->version()) return;
        const match::MatchState& s = session->match()->state();
        const int colour = session->colour();
        Move move;
        for (const match::Fort& f : s.allForts()) {
            if (f.getFlag() != colour || f.getNumber() < 2 || move.kind == Move::Kind::Attack) continue;
            for (int to : f.linkTable)
                if (s.fort(to).getFlag() != colour && s.fort(to).getNumber() <= f.getNumber()) {
                    move = Move::attack(f.no, to);
                    break;
                }
        }
        if (session->sendMove(move)) sentAt = session->version();
    }
    std::int64_t sentAt = -1;
    int refusalsSeen = 0;
};

// Polls every device until `done` or the time is up (the server answers in milliseconds; the
// limit only stops a broken run).
template <class Done>
bool pollUntil(std::vector<Device*> devices, Done done, int seconds = 60, bool autoplay = true) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        for (Device* d : devices) {
            d->session->poll(devices.size() == 1 ? 5 : 1);
            if (autoplay) d->play();
        }
    }
    return done();
}

nlohmann::json twoOnlineAndAComputer() {
    return {{"map", 7}, {"slots", {"online", "computer", "none", "none", "none"}}};
}

// Two expert seats: the host and the friend cannot take every fort of both before the first plays.
nlohmann::json twoOnlineAndTwoExperts() {
    return {{"map", 7},
            {"slots", {"online", "computer", "computer", "none", "none"}},
            {"difficulty", match::expertDifficulty}};
}

}  // namespace

// At the normal difficulty and at the expert's, whose seat the server's planner plays.
TEST(ServerProcess, TwoDevicesAndAComputerPlayAWholeMatchWithTheSameStateAndVerifiedDice) {
    DataFolder data("whole");
    ServerProcess server(data.dir, {"--rate-limit", "1000"});
    ASSERT_TRUE(server.listening());
    for (int difficulty : {1, match::expertDifficulty}) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        Device host, guest;
        std::string error;
        ASSERT_TRUE(host.session->host(
            server.wsUrl(),
            *online::MatchSetup::fromJson(
                difficulty == 1 ? twoOnlineAndAComputer() : twoOnlineAndTwoExperts(), error)));
        ASSERT_TRUE(pollUntil({&host}, [&] { return !host.code.empty(); }));
        ASSERT_TRUE(guest.session->join(server.wsUrl(), host.code));
        ASSERT_TRUE(pollUntil({&host, &guest}, [&] {
            return host.session->seats().size() >= 3 && host.session->seats()[1].state == "joined";
        }));
        host.session->start();
        ASSERT_TRUE(pollUntil(
            {&host, &guest},
            [&] {
                return host.session->stage() == OnlineSession::Stage::Over &&
                       guest.session->stage() == OnlineSession::Stage::Over;
            },
            20))
            << online::stageText(host.session->stage()) << " " << host.session->error() << " v"
            << host.session->version() << " awaiting " << host.session->awaiting() << " refusal "
            << host.session->lastRefusal() << "/" << guest.session->lastRefusal();
        for (Device* d : {&host, &guest}) {
            EXPECT_TRUE(d->session->hashesAgree());
            EXPECT_EQ(d->session->hashesChecked(), d->session->version() - 1) << "every event after the join";
            ASSERT_TRUE(d->session->diceVerified().has_value());
            EXPECT_TRUE(*d->session->diceVerified());
            EXPECT_FALSE(d->session->result().empty());
        }
        EXPECT_GT(host.session->version(), 10);
        EXPECT_EQ(host.session->match()->stateHash(), guest.session->match()->stateHash());
        int plans = 0;
        for (const nlohmann::json& e : host.session->events()) plans += e.contains("plans");
        EXPECT_EQ(plans > 0, difficulty == match::expertDifficulty)
            << "the planner's decisions came in events";
    }
}

TEST(ServerProcess, AnOldClientIsToldItsVersionIsNotSpokenAndAGarbageSenderIsClosed) {
    DataFolder data("version");
    ServerProcess server(data.dir);
    ASSERT_TRUE(server.listening());
    struct Raw {
        engine::WebSocket socket;
        std::vector<std::string> got;
        std::string closed;
        bool isClosed = false;
    };
    {
        Raw old;
        old.socket.open(server.wsUrl(), {[&] { old.socket.send(R"({"type":"join","v":0,"code":"123456"})"); },
                                         [&](const std::string& t) { old.got.push_back(t); },
                                         [&](const std::string& r) { old.closed = r, old.isClosed = true; }});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!old.isClosed && std::chrono::steady_clock::now() < end) old.socket.poll(5);
        ASSERT_FALSE(old.got.empty());
        EXPECT_EQ(nlohmann::json::parse(old.got[0])["code"], "version");
        EXPECT_TRUE(old.isClosed);
        EXPECT_EQ(old.closed, "version");
    }
    {
        Raw noisy;
        noisy.socket.open(server.wsUrl(),
                          {[&] {
                               for (int i = 0; i < 6; ++i) noisy.socket.send("{not json");
                               noisy.socket.send(std::string(online::maxFrameBytes + 10, ' '));
                           },
                           [&](const std::string& t) { noisy.got.push_back(t); },
                           [&](const std::string& r) { noisy.closed = r, noisy.isClosed = true; }});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!noisy.isClosed && std::chrono::steady_clock::now() < end) noisy.socket.poll(5);
        EXPECT_TRUE(noisy.isClosed);
        EXPECT_EQ(noisy.closed, "garbage");
        ASSERT_GE(noisy.got.size(), 5u);
        EXPECT_EQ(nlohmann::json::parse(noisy.got[0])["code"], "malformed");
    }
    {
        Raw big;
        big.socket.open(server.wsUrl(),
                        {[&] { big.socket.send(std::string(online::maxFrameBytes + 10, ' ')); },
                         [&](const std::string& t) { big.got.push_back(t); },
                         [&](const std::string& r) { big.closed = r, big.isClosed = true; }});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (big.got.empty() && !big.isClosed && std::chrono::steady_clock::now() < end) big.socket.poll(5);
        ASSERT_FALSE(big.got.empty());
        EXPECT_EQ(nlohmann::json::parse(big.got[0])["code"], "oversized");
    }
    {
        Raw flood;
        int errors = 0;
        flood.socket.open(
            server.wsUrl(),
            {[&] {
                 for (int i = 0; i < 200; ++i) flood.socket.send(R"({"type":"ping","v":1})");
             },
             [&](const std::string& t) { errors += nlohmann::json::parse(t)["code"] == "flood"; },
             [&](const std::string& r) { flood.closed = r, flood.isClosed = true; }});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!flood.isClosed && std::chrono::steady_clock::now() < end) flood.socket.poll(5);
        EXPECT_GE(errors, 1);
        EXPECT_EQ(flood.closed, "flood");
    }
}

// A device that loses its connection mid-match comes back to its seat with the whole state.
TEST(ServerProcess, ADeviceThatGoesAwayRejoinsItsSeatWithTheCurrentState) {
    DataFolder data("rejoin");
    ServerProcess server(data.dir);
    ASSERT_TRUE(server.listening());
    Device host, guest;
    std::string error;
    host.session->host(server.wsUrl(), *online::MatchSetup::fromJson(twoOnlineAndAComputer(), error));
    ASSERT_TRUE(pollUntil({&host}, [&] { return !host.code.empty(); }));
    guest.session->join(server.wsUrl(), host.code);
    ASSERT_TRUE(pollUntil({&host, &guest}, [&] { return host.session->version() >= 1; }));
    host.session->start();
    ASSERT_TRUE(pollUntil({&host, &guest}, [&] { return guest.session->version() >= 6; }));
    // The guest's program ends; the host sees the seat away and plays on.
    const std::string token = guest.token;
    guest.reset();
    ASSERT_TRUE(pollUntil(
        {&host}, [&] { return host.session->seats().size() > 1 && host.session->seats()[1].state == "away"; },
        60, false));
    guest.session->rejoin(server.wsUrl(), token);
    ASSERT_TRUE(
        pollUntil({&host, &guest}, [&] { return guest.session->stage() == OnlineSession::Stage::Playing; }));
    ASSERT_TRUE(
        pollUntil({&host, &guest}, [&] { return guest.session->version() == host.session->version(); }));
    EXPECT_EQ(guest.session->colour(), 2);
    EXPECT_EQ(guest.session->match()->stateHash(), host.session->match()->stateHash());
    EXPECT_TRUE(guest.session->hashesAgree());
}

// The real server's turn timer (one second here): an absent player's turns run out, and after the
// third in a row the computer plays the seat, so the match goes on without waiting, until the
// player comes back.
TEST(ServerProcess, AnAbsentPlayersTurnsRunOutAndAfterThreeTheComputerPlaysTheSeat) {
    DataFolder data("timer");
    ServerProcess server(data.dir, {"--turn-seconds", "1"});
    ASSERT_TRUE(server.listening());
    Device host, guest;
    std::string error;
    host.session->host(server.wsUrl(), *online::MatchSetup::fromJson(twoOnlineAndAComputer(), error));
    ASSERT_TRUE(pollUntil(
        {&host}, [&] { return !host.code.empty(); }, 20));
    guest.session->join(server.wsUrl(), host.code);
    ASSERT_TRUE(pollUntil(
        {&host, &guest}, [&] { return host.session->version() >= 1 && !guest.token.empty(); }, 20));
    const std::string token = guest.token;
    guest.reset();  // the friend's program ends before the match starts
    ASSERT_TRUE(pollUntil(
        {&host}, [&] { return host.session->seats().size() > 1 && host.session->seats()[1].state == "away"; },
        20, false));
    host.session->start();
    // Colour 2's timeouts. (The host's own one-second turns may run out too on a loaded machine;
    // that is the timer doing its work, and is left out of the count.)
    auto timeoutsOf2 = [&] {
        int n = 0;
        for (const nlohmann::json& e : host.session->events())
            n += e.value("t", "") == "timeout" && e.value("colour", 0) == 2;
        return n;
    };
    auto tookOver = [&] {
        for (const nlohmann::json& e : host.session->events())
            if (e.value("t", "") == "timeout" && e.value("colour", 0) == 2 && e.value("takeover", false))
                return true;
        return false;
    };
    // The host plays its turns; colour 2's run out on the server's clock (bounded: 3 s of turns).
    ASSERT_TRUE(pollUntil(
        {&host}, [&] { return tookOver() || host.session->stage() == OnlineSession::Stage::Over; }, 30));
    ASSERT_TRUE(tookOver()) << "the match ended first, after " << timeoutsOf2() << " timeouts";
    EXPECT_EQ(timeoutsOf2(), 3);
    ASSERT_TRUE(pollUntil(
        {&host}, [&] { return host.session->seats()[1].state == "computer"; }, 20, false));
    // From now on the computer plays colour 2 at once: the host's turn ends twice more with no
    // timeout of colour 2 in between (each end of the host's turn runs colour 2's and the
    // computer's turns).
    const std::size_t taken = host.session->events().size();
    auto hostEnds = [&] {
        int n = 0;
        const auto& events = host.session->events();
        for (std::size_t i = taken; i < events.size(); ++i) {
            const nlohmann::json& e = events[i];
            const bool byMove = e.value("t", "") == "move" && e["move"].value("kind", "") == "endTurn";
            n += e.value("colour", 0) == 1 && (byMove || e.value("t", "") == "timeout");
        }
        return n;
    };
    EXPECT_TRUE(pollUntil(
        {&host}, [&] { return hostEnds() >= 2 || host.session->stage() == OnlineSession::Stage::Over; }, 30));
    EXPECT_EQ(timeoutsOf2(), 3) << "no timer for a seat the computer plays";
    EXPECT_TRUE(host.session->hashesAgree());
    if (host.session->stage() == OnlineSession::Stage::Over) return;
    // The friend is back: the seat is theirs again.
    guest.session->rejoin(server.wsUrl(), token);
    ASSERT_TRUE(pollUntil(
        {&host, &guest},
        [&] {
            return guest.session->stage() == OnlineSession::Stage::Playing &&
                   host.session->seats()[1].state == "joined";
        },
        20, false))
        << online::stageText(guest.session->stage()) << " " << guest.session->error() << " "
        << host.session->seats()[1].state;
    bool returned = false;
    for (const nlohmann::json& e : host.session->events())
        returned = returned || e.value("t", "") == "return";
    EXPECT_TRUE(returned);
}

// The server killed at each of its commits during a short match, then started again on the same
// folder: the devices come back to their seats, every event they were sent is still in the log,
// none is there twice, and the match plays on.
TEST(ServerProcess, AServerKilledAtEveryCommitGoesOnFromItsLastBroadcast) {
    DataFolder data("kill");
    const fs::path arm = data.dir / "arm";
    const fs::path log = data.dir / "syncs";
    const std::int64_t shortMatch = 8;  // events: join, start, then moves
    // The scenario: host, join, start, and moves up to `shortMatch` events.
    auto scenario = [&](ServerProcess& server, Device& host, Device& guest) {
        std::string error;
        host.session->host(server.wsUrl(), *online::MatchSetup::fromJson(twoOnlineAndAComputer(), error));
        if (!pollUntil(
                {&host}, [&] { return !host.code.empty() || server.ended(); }, 20))
            return;
        if (host.code.empty()) return;
        guest.session->join(server.wsUrl(), host.code);
        pollUntil(
            {&host, &guest}, [&] { return host.session->version() >= 1 || server.ended(); }, 20);
        host.session->start();
        pollUntil(
            {&host, &guest}, [&] { return host.session->version() >= shortMatch || server.ended(); }, 20);
    };
    int points = 0;
    {
        fs::remove_all(data.dir / "count");
        ServerProcess server(data.dir / "count", {},
                             {{"LD_PRELOAD", FORTLINK_SYNC_SHIM},
                              {"FORTLINK_SYNC_ARM", arm.string()},
                              {"FORTLINK_SYNC_LOG", log.string()}});
        ASSERT_TRUE(server.listening());
        std::ofstream(arm.string()).put('1');
        Device host, guest;
        scenario(server, host, guest);
        ASSERT_GE(host.session->version(), shortMatch);
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) ++points;
        fs::remove(arm);
    }
    ASSERT_GT(points, 3);
    int pastItsCommits = 0;
    for (int at = 1; at <= points; ++at) {
        const fs::path dir = data.dir / ("at" + std::to_string(at));
        std::vector<nlohmann::json> seen;
        std::string hostToken, guestToken;
        std::int64_t hostSeen = 0;
        {
            ServerProcess server(dir, {},
                                 {{"LD_PRELOAD", FORTLINK_SYNC_SHIM},
                                  {"FORTLINK_SYNC_ARM", arm.string()},
                                  {"FORTLINK_SYNC_KILL_AT", std::to_string(at)}});
            ASSERT_TRUE(server.listening());
            std::ofstream(arm.string()).put('1');
            Device host, guest;
            scenario(server, host, guest);
            fs::remove(arm);
            // The counting run's last commits come from whatever was still in flight when its
            // scenario ended, so a later run may commit one less: a point it never reaches is a
            // kill after its last commit, done here. The devices only listen meanwhile: playing on
            // could finish the match, and a finished match takes no rejoin.
            if (!pollUntil(
                    {&host, &guest}, [&] { return server.ended(); }, 10, false)) {
                ++pastItsCommits;
                server.killNow();
            }
            // What the server sent before it died may still wait in the devices' sockets: read
            // it all (until each has heard the connection go) before counting what was heard.
            const auto heardTheEnd = [](Device& d) {
                const OnlineSession::Stage s = d.session->stage();
                return s == OnlineSession::Stage::Failed || s == OnlineSession::Stage::Over ||
                       s == OnlineSession::Stage::Idle;
            };
            pollUntil(
                {&host, &guest}, [&] { return heardTheEnd(host) && heardTheEnd(guest); }, 10, false);
            hostToken = host.token;
            guestToken = guest.token;
            hostSeen = host.session->version();
        }
        ServerProcess again(dir);
        ASSERT_TRUE(again.listening());
        if (hostToken.empty()) continue;  // killed before the match was created: nothing was promised
        Device host;
        host.session->rejoin(again.wsUrl(), hostToken);
        ASSERT_TRUE(pollUntil(
            {&host}, [&] { return host.session->stage() != OnlineSession::Stage::Connecting; }, 20, false));
        ASSERT_NE(host.session->stage(), OnlineSession::Stage::Failed)
            << "killed at " << at << ": " << host.session->error();
        // Everything broadcast is kept; at most the one event in flight was committed unheard.
        EXPECT_GE(host.session->version(), hostSeen) << "killed at " << at;
        EXPECT_LE(host.session->version(), hostSeen + 1) << "killed at " << at;
        EXPECT_TRUE(host.session->hashesAgree()) << "killed at " << at;
        if (!guestToken.empty()) {
            Device guest;
            guest.session->rejoin(again.wsUrl(), guestToken);
            ASSERT_TRUE(pollUntil(
                {&host, &guest}, [&] { return guest.session->version() == host.session->version(); }, 20,
                false));
            EXPECT_EQ(guest.session->colour(), 2);
            if (host.session->stage() == OnlineSession::Stage::Playing) {
                // The match plays on from there.
                const std::int64_t v = host.session->version();
                EXPECT_TRUE(pollUntil(
                    {&host, &guest}, [&] { return host.session->version() > v; }, 20))
                    << "killed at " << at;
            }
        }
    }
    // Only the counting run's in-flight tail may be missed; every other point is the shim's kill.
    EXPECT_LE(pastItsCommits, 2) << "of " << points << " commit points";
}
