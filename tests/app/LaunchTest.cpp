// The launch options that stand in for what a phone's platform reports, end to end: the real
// binary, headless, with its own documents folder, read back through its dump.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct LaunchTest : ::testing::Test {
    support::TempDir scratch{"fortlink-launch"};
    const fs::path& root = scratch.path;
    fs::path documents = root / "documents";

    // Runs the game with the options and a script that runs `commands` once the menu is up, lets
    // the start-up requests answer, then dumps the state; returns the dump (null when the run
    // failed).
    json run(const std::string& options, const std::string& commands = "") {
        fs::path script = root / "launch.txt", dump = root / "dump.json", log = root / "run.log";
        std::ofstream(script) << "wait-for SceneMenu 2000\n"
                              << commands << "wait 5000\ndump " << dump.string() << "\nexit\n";
        fs::remove(dump);
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                          std::string(FORTLINK_BINARY) + "' --headless --script '" + script.string() +
                          "' --documents '" + documents.string() + "' " + options + " > '" + log.string() +
                          "' 2>&1";
        int status = std::system(cmd.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::ifstream in(log);
            std::stringstream text;
            text << in.rdbuf();
            ADD_FAILURE() << "the run failed:\n" << text.str();
            return nullptr;
        }
        std::ifstream in(dump);
        return json::parse(in, nullptr, false);
    }

    static bool hasAlert(const json& dump, const std::string& title) {
        if (!dump.is_object()) return false;
        for (const auto& a : dump["alerts"])
            if (a["title"] == title) return true;
        return false;
    }
};

TEST_F(LaunchTest, AppVersionIsTheVersionTheUpdateCheckCompares) {
    testsupport::LoopbackServer store(
        R"({"results":[{"version":"2.0","trackViewUrl":"https://store.test/app"}]})");
    const std::string common = "--device iPhone --setting lookupUrl=" + store.url() + " --app-version ";
    json older = run(common + "1.9");
    EXPECT_TRUE(hasAlert(older, "Upgrade")) << older.dump();
    json same = run(common + "2.0");
    ASSERT_TRUE(same.is_object());
    EXPECT_FALSE(hasAlert(same, "Upgrade")) << same.dump();
    EXPECT_EQ(store.seen().size(), 2u) << "both runs asked the store";
}

TEST_F(LaunchTest, NotificationLaunchDeliversTheStoredReminderOnce) {
    // A reminder left by an earlier run, long due.
    fs::create_directories(documents);
    std::ofstream(documents / "notifications.json")
        << R"({"badge":1,"pending":[{"alert":"There's a minor upgrade, you can upgrade now!","badge":1,)"
        << R"("custom":{"url":"https://store.test/app"},"fireAt":0}]})";
    const json none = json::array(), opened = json::array({"https://store.test/app"});

    json plain = run("--device iPhone");
    ASSERT_TRUE(plain.is_object());
    EXPECT_EQ(plain["openedAddresses"], none) << "an ordinary start leaves the reminder waiting";

    json fromReminder = run("--device iPhone --notification");
    ASSERT_TRUE(fromReminder.is_object());
    EXPECT_EQ(fromReminder["openedAddresses"], opened);
    EXPECT_EQ(fromReminder["services"]["badge"], 0);

    json again = run("--device iPhone --notification");
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["openedAddresses"], none) << "a reminder is delivered once";
}

TEST_F(LaunchTest, TargetStoreSettingIsTheStoreTheDeviceProfileIsWorkedOutFrom) {
    // Built for the amazon store, the desktop is an Amazon device: no leaderboard service, no
    // first-start question. Without a store named, it is a Google device and asks.
    json amazon = run("--setting targetStore=amazon");
    ASSERT_TRUE(amazon.is_object());
    EXPECT_EQ(amazon["alerts"], json::array()) << amazon.dump();
    json plain = run("");
    ASSERT_TRUE(plain.is_object());
    ASSERT_EQ(plain["alerts"].size(), 1u);
    EXPECT_NE(plain["alerts"][0]["message"].get<std::string>().find("Google Play Game Services"),
              std::string::npos);
}

TEST_F(LaunchTest, DesktopFirstStartQuestionIsAnsweredByTheScriptAndNotAskedAgain) {
    struct Case {
        const char* answer;
        bool loggedIn;
    };
    for (Case c : {Case{"alert 1\n", true}, Case{"alert 2\n", false}}) {
        SCOPED_TRACE(c.answer);
        fs::remove_all(documents);
        json first = run("", c.answer);
        ASSERT_TRUE(first.is_object());
        EXPECT_EQ(first["alerts"], json::array());
        EXPECT_EQ(first["services"]["loggedToGC"], c.loggedIn);
        json next = run("");
        ASSERT_TRUE(next.is_object());
        EXPECT_EQ(next["alerts"], json::array()) << "the question comes at the first start only";
        EXPECT_EQ(next["services"]["loggedToGC"], c.loggedIn);
    }
}

}  // namespace

// Without a display SDL would fall back to an invisible window that nobody can see or close.
TEST_F(LaunchTest, WindowModeWithoutADisplayExplainsAndStops) {
    fs::path log = root / "window.log";
    std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 20 '" +
        std::string(FORTLINK_BINARY) + "' --documents '" + documents.string() + "' > '" + log.string() +
        "' 2>&1";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("no display to open a window on"), std::string::npos) << text.str();
}

// A desktop window of a wide shape: the menu is laid out on the nearest area, kept at one scale,
// and the margins beside it show the menu's own background, never black.
TEST_F(LaunchTest, WideWindowKeepsOneScaleAndFillsItsMarginsWithTheMenuBackground) {
    const fs::path shot = root / "wide.png";
    json dump = run("--window 1400x640", "try alert 2\nwait 600\nscreenshot " + shot.string() + "\n");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["content"]["width"], 1136);
    EXPECT_EQ(dump["content"]["height"], 640);
    EXPECT_EQ(dump["content"]["scaleMode"], "letterbox");
    SDL_Surface* raw = IMG_Load(shot.string().c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(png->w, 1400);
    int dark = 0;
    for (int y = 0; y < png->h; y += 8)
        for (int x : {0, 60, 131, 1268, 1340, 1399}) {
            const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + 4 * x;
            dark += p[0] + p[1] + p[2] < 60;
        }
    SDL_FreeSurface(png);
    EXPECT_EQ(dark, 0) << "margin pixels left black";

    json phone = run("--device iPhone --window 1400x640");
    ASSERT_TRUE(phone.is_object());
    EXPECT_EQ(phone["content"]["scaleMode"], "zoomStretch") << "a phone keeps its stretch";
}
