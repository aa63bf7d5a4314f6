// The game itself as the devices of an online match: headless fortlink processes, driven line by
// line, against the real fortlink-server on 127.0.0.1. They go through the lobby, the match
// screen and the result overlay as a player would.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "persistence/SqliteDb.h"
#include "support/GameProcess.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;
using durability::GameProcess;
using serverprocess::ServerProcess;

namespace {

struct ClientFolders {
    fs::path dir;
    ClientFolders() {
        dir = fs::temp_directory_path() / ("fortlink-clients-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ClientFolders() { fs::remove_all(dir); }
};

std::string gameResources() { return fs::path(FORTLINK_BINARY).parent_path() / "resources"; }

// The match as a device's history keeps it: result, winner and the colour marked as this device's.
struct KeptMatch {
    int rows = 0;
    std::string result;
    int winner = 0, you = 0;
};

KeptMatch keptMatch(const fs::path& documents) {
    persistence::SqliteDb db(documents / "trelmdatabase.db", persistence::SqliteDb::Access::ReadOnly);
    auto q = db.prepare("SELECT result, winner, seats FROM matchHistory");
    KeptMatch kept;
    while (q.next()) {
        ++kept.rows;
        kept.result = q.columnText(0);
        kept.winner = q.columnInt(1);
        for (const auto& seat : nlohmann::json::parse(q.columnText(2), nullptr, false))
            if (seat.is_object() && seat.value("you", false)) kept.you = seat.value("colour", 0);
    }
    return kept;
}

std::unique_ptr<GameProcess> device(const fs::path& documents, const ServerProcess& server) {
    fs::create_directories(documents);
    auto game = std::make_unique<GameProcess>(documents, gameResources(),
                                              std::vector<std::string>{"--server", server.wsUrl()});
    // The first start's leaderboard question, answered "No".
    EXPECT_EQ(game->send("wait 300"), "ok");
    EXPECT_EQ(game->send("alert 2"), "ok");
    return game;
}

}  // namespace

// At the normal difficulty, and at the expert's, whose decisions the screens play from the events.
TEST(GameClients, TwoGamesAndAComputerPlayAnOnlineMatchToTheResultWithTheDiceVerified) {
    ClientFolders folders;
    ServerProcess server(folders.dir / "server", {"--rate-limit", "1000"});
    ASSERT_TRUE(server.listening());
    for (const char* difficulty : {"1", "3"}) {
        SCOPED_TRACE(std::string("difficulty ") + difficulty);
        auto host = device(folders.dir / ("host" + std::string(difficulty)), server);
        auto guest = device(folders.dir / ("guest" + std::string(difficulty)), server);
        // At the expert's, two computer seats: the host and the friend cannot take every fort of
        // both before the first of them plays.
        const std::string kinds = std::string(difficulty) == "3" ? "online,computer,computer,none,none"
                                                                 : "online,computer,none,none,none";
        ASSERT_EQ(host->send("online host 7 " + kinds + " " + difficulty), "ok");
        ASSERT_EQ(host->send("online wait code 20"), "ok");
        const std::string code = host->dump()["lobby"]["code"];
        ASSERT_EQ(code.size(), 6u);
        ASSERT_EQ(guest->send("online join " + code), "ok");
        ASSERT_EQ(guest->send("online wait full 20"), "ok");
        ASSERT_EQ(host->send("online wait full 20"), "ok");
        ASSERT_EQ(host->send("online start"), "ok");
        ASSERT_EQ(host->send("online wait match 20"), "ok");
        ASSERT_EQ(guest->send("online wait match 20"), "ok");
        EXPECT_EQ(host->dump()["online"]["colour"], 1);
        EXPECT_EQ(guest->dump()["online"]["colour"], 2);

        auto hostPlays = std::async(std::launch::async, [&] { return host->send("online play-to-end 240"); });
        auto guestPlays =
            std::async(std::launch::async, [&] { return guest->send("online play-to-end 240"); });
        ASSERT_EQ(hostPlays.get(), "ok");
        ASSERT_EQ(guestPlays.get(), "ok");
        for (GameProcess* g : {host.get(), guest.get()}) {
            ASSERT_EQ(g->send("wait 3000"), "ok");  // the dice check's line follows the overlay
            const nlohmann::json d = g->dump();
            EXPECT_EQ(d["overlay"], "SceneResult");
            EXPECT_EQ(d["result"]["dice"], "Dice verified");
            ASSERT_TRUE(d.contains("online"));
            EXPECT_EQ(d["online"]["hashesAgree"], true) << d["online"].dump();
            EXPECT_EQ(d["online"]["shown"], d["online"]["events"]) << "every event was shown on the screen";
            // The expert's decisions are the server's, each played by the screen, none made here.
            const nlohmann::json& plans = d["online"]["plans"];
            EXPECT_EQ(plans["sent"].get<int>() > 0, std::string(difficulty) == "3") << plans;
            EXPECT_EQ(plans["played"], plans["sent"]);
            EXPECT_EQ(plans["ranDry"], false);
            // Under the result nothing of the match's controls is left to press.
            for (const nlohmann::json& b : d["match"]["buttons"])
                EXPECT_EQ(b.get<std::string>().rfind("btn_endturn", 0), std::string::npos) << b;
        }
        // Each device keeps the match in its history, won or lost as its own colour saw it.
        host->send("exit");
        guest->send("exit");
        host.reset();
        guest.reset();
        const KeptMatch atHost = keptMatch(folders.dir / ("host" + std::string(difficulty))),
                        atGuest = keptMatch(folders.dir / ("guest" + std::string(difficulty)));
        EXPECT_EQ(atHost.rows, 1);
        EXPECT_EQ(atGuest.rows, 1);
        EXPECT_EQ(atHost.you, 1);
        EXPECT_EQ(atGuest.you, 2);
        EXPECT_EQ(atHost.winner, atGuest.winner);
        EXPECT_EQ(atHost.result, atHost.winner == 1 ? "won" : "lost");
        EXPECT_EQ(atGuest.result, atGuest.winner == 2 ? "won" : "lost");
    }
}

// A device's program killed mid-match starts again on the same documents: it finds its seat in
// the record "Online", goes back to the match with the state as it now stands, and plays it out.
TEST(GameClients, AGameKilledMidMatchComesBackToItsSeatAndPlaysOn) {
    ClientFolders folders;
    ServerProcess server(folders.dir / "server", {"--rate-limit", "1000"});
    ASSERT_TRUE(server.listening());
    auto host = device(folders.dir / "host", server);
    auto guest = device(folders.dir / "guest", server);
    ASSERT_EQ(host->send("online host 7 online,computer,none,none,none"), "ok");
    ASSERT_EQ(host->send("online wait code 20"), "ok");
    const std::string code = host->dump()["lobby"]["code"];
    ASSERT_EQ(guest->send("online join " + code), "ok");
    ASSERT_EQ(guest->send("online wait code 20"), "ok");  // a headless game moves only while told to
    ASSERT_EQ(host->send("online wait full 20"), "ok");
    ASSERT_EQ(host->send("online start"), "ok");
    ASSERT_EQ(guest->send("online wait match 20"), "ok");
    ASSERT_EQ(host->send("online wait match 20"), "ok");
    // The host ends its first turn; the guest is killed on its own turn.
    ASSERT_EQ(host->send("online wait turn 20"), "ok");
    ASSERT_EQ(host->send("tap @btn_endturn_1"), "ok");
    ASSERT_EQ(host->send("wait 200"), "ok");
    ASSERT_EQ(guest->send("online wait turn 20"), "ok");
    guest->killNow();
    guest.reset();

    auto back = std::make_unique<GameProcess>(folders.dir / "guest", gameResources(),
                                              std::vector<std::string>{"--server", server.wsUrl()});
    ASSERT_EQ(back->send("online wait match 20"), "ok") << "back at the match from the kept seat";
    const nlohmann::json again = back->dump()["online"];
    EXPECT_EQ(again["colour"], 2);
    auto hostPlays = std::async(std::launch::async, [&] { return host->send("online play-to-end 240"); });
    auto backPlays = std::async(std::launch::async, [&] { return back->send("online play-to-end 240"); });
    ASSERT_EQ(hostPlays.get(), "ok");
    ASSERT_EQ(backPlays.get(), "ok");
    for (GameProcess* g : {host.get(), back.get()}) {
        ASSERT_EQ(g->send("wait 3000"), "ok");
        const nlohmann::json d = g->dump();
        EXPECT_EQ(d["result"]["dice"], "Dice verified");
        EXPECT_EQ(d["online"]["hashesAgree"], true) << d["online"].dump();
    }
    EXPECT_EQ(host->dump()["online"]["serverHash"], back->dump()["online"]["serverHash"]);
}
