/*
 * Runs short command scripts through the engine's script runner and checks the exit code, the
 * error text and what the commands did to the runtime. A fixture builds a menu scene on a virtual
 * clock, feeds text to runText and gathers its output in string streams; scene and listener
 * callbacks write back into the fixture, where the tests read the results. Further tests drive the
 * line-by-line protocol, start the real binary through a pipe, and draw a small scene with SDL to
 * compare pixels of the saved PNG. Scene changes are requested first and settled after, so a
 * script meets the new scene already in place.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "RuntimeFixture.h"
#include "engine/ScriptRunner.h"
#include "engine/sdl/SdlAssets.h"
#include "engine/sdl/SurfaceTarget.h"

namespace {

using enginetest::ScriptedScene;

// The scene factories and tap listener capture this, so a fixture has to stay where it was built.
// The runner is given nullptr in place of a screenshot function; the pixel test at the end builds
// its own runner with a real one.
struct ScriptFixture : enginetest::RuntimeFixture {
    std::vector<std::string> events;
    int taps = 0;
    engine::ScriptRunner runner{rt, nullptr};
    std::ostringstream out, err;
    ScriptFixture() {
        auto sheet = std::make_shared<engine::ImageSheet>(
            "image/ui.png", 512, 512,
            std::vector<engine::ImageSheet::Frame>{{"btn_start", 0, 0, 200, 80},
                                                   {"btn_option", 200, 0, 100, 100}});
        // This factory runs when the scene is wanted, not here. Sheet frames are numbered from 1,
        // so newImage with 1 shows btn_start and with 2 btn_option. The shared_ptr copies in the
        // lambdas keep the sheet alive after the constructor returns.
        rt.scenes.registerScene("SceneMenu", [this, sheet] {
            return std::make_unique<ScriptedScene>(events, [this, sheet](engine::Scene& s) {
                auto start = rt.display.newImage(s.view(), sheet, 1);
                start->x = 480;
                start->y = 500;
                // Scripts tap this button by name, so the expected 480, 500 shows that "tap
                // @btn_start" aims at the object's own position.
                start->addTapListener([this](const engine::TapEvent& e) {
                    ++taps;
                    EXPECT_NEAR(e.x, 480, 1e-9);
                    EXPECT_NEAR(e.y, 500, 1e-9);
                    rt.scenes.showOverlay("SceneOptions");
                    return true;
                });
                // Present in the scene but invisible: "tap @btn_option" has to fail as not on
                // screen, which several scripts rely on.
                auto hidden = rt.display.newImage(s.view(), sheet, 2);
                hidden->isVisible = false;
            });
        });
        rt.scenes.registerScene("SceneOptions", [this] { return std::make_unique<ScriptedScene>(events); });
        rt.scenes.gotoScene("SceneMenu");
        // Finishes the scene change before any script runs. The clock still reads 0 afterwards,
        // which the tests comparing now() with exact times depend on.
        rt.settle();
    }
    // Both streams keep their text from one call to the next, so a test that compares err exactly
    // after several runs also proves that the earlier ones wrote no error.
    int run(const std::string& text) { return runner.runText(text, "t.script", out, err); }
};

TEST(ScriptRunner, BadLinesStopTheRunWithTheirLineNumber) {
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"wait 10\n# a comment\njump 3\n", "t.script:3: unknown command 'jump 3'"},
        {"tap 10 ten\n", "t.script:1: 'ten' is not a number"},
        {"drag 1 2 inf 4\n", "t.script:1: 'inf' is not a number"},
        {"tap nan 5\n", "t.script:1: 'nan' is not a number"},
        {"wait 5\nwait -4\n", "t.script:2: '-4' is not a duration in ms"},
        {"\n\ntap @btn_option\n", "t.script:3: nothing named 'btn_option' is on screen"},
        {"alert 1\n", "t.script:1: no alert is on screen"},
        {"wait-for SceneOptions 100\n", "t.script:1: 'SceneOptions' did not come up within 100 ms"},
        {"key home\n", "t.script:1: unknown key 'home' (only back)"},
        {"dump /nonexistent-dir/x/d.json\n", "t.script:1: cannot write /nonexistent-dir/x/d.json"},
        // Each "try" is a call of its own: nesting has a limit, told before any of it runs.
        {"try try try try try try try try try wait 5\n", "t.script:1: try is nested 9 deep; at most 8"},
        // Each command's argument count, against its usage line.
        {"try\n", "t.script:1: usage: try COMMAND"},
        {"tap\n", "t.script:1: usage: tap X Y | tap @NAME"},
        {"tap @\n", "t.script:1: usage: tap X Y | tap @NAME"},
        {"tap 1 2 3\n", "t.script:1: usage: tap X Y | tap @NAME"},
        {"press 1\n", "t.script:1: usage: press X Y"},
        {"release 1 2 3\n", "t.script:1: usage: release X Y"},
        {"drag 1 2 3\n", "t.script:1: usage: drag X1 Y1 X2 Y2 [MS]"},
        {"wait-for SceneOptions\n", "t.script:1: usage: wait-for NAME MS"},
        {"alert\n", "t.script:1: usage: alert N"},
        {"suspend now\n", "t.script:1: usage: suspend"},
        {"screenshot\n", "t.script:1: usage: screenshot FILE.png"},
        {"dump a b\n", "t.script:1: usage: dump [FILE]"},
    };
    // A new fixture for each case keeps err down to that case's message and stops clock time or
    // touches from one script reaching the next.
    for (const auto& c : cases) {
        ScriptFixture f;
        EXPECT_EQ(f.run(c.script), 1) << c.script;
        EXPECT_EQ(f.err.str(), c.message + "\n");
    }
}

TEST(ScriptRunner, TapOnANamedFrameAndTryOnAMissingOne) {
    ScriptFixture f;
    // The hidden button makes the first tap fail, and try lets the script go on to the next line.
    // The second tap opens an overlay through the listener, so wait-for has to recognise overlay
    // names as well as scenes.
    EXPECT_EQ(f.run("try tap @btn_option\ntap @btn_start\nwait-for SceneOptions 100\n"), 0) << f.err.str();
    EXPECT_EQ(f.taps, 1);
    EXPECT_EQ(f.rt.scenes.overlayName(), "SceneOptions");
}

TEST(ScriptRunner, WaitAdvancesTheVirtualClockInFrames) {
    ScriptFixture f;
    int fired = 0;
    // A count of 0 repeats without end. Firings fall at 16, 32 and so on up to 992, which is 62
    // within 1000 ms; the clock must still stop at exactly 1000 though that is not a whole number
    // of 16 ms steps.
    f.rt.timers.performWithDelay(
        16, [&](int) { ++fired; }, 0);
    EXPECT_EQ(f.run("wait 1000\n"), 0);
    EXPECT_EQ(f.rt.clock.now(), 1000);
    EXPECT_EQ(fired, 62);
}

TEST(ScriptRunner, DragMovesAFrameAtATimeAndPressMoveReleaseAreOneTouch) {
    ScriptFixture f;
    // Rectangles are placed by their top left corner, so this one covers y 0 to 400 and leaves the
    // start button around y 500 uncovered.
    auto area = f.rt.display.newRect(f.rt.scenes.currentScene()->view(), 0, 0, 960, 400);
    std::vector<std::string> phases;
    std::vector<double> xs;
    area->addTouchListener([&](const engine::TouchEvent& e) {
        phases.push_back(engine::phaseName(e.phase));
        xs.push_back(e.x);
        return true;
    });
    // 160 ms at 16 ms a frame gives 10 moves, and 160 units over 10 moves is 16 each: the first
    // move is at 100 + 16 = 116 and the last event at 260.
    ASSERT_EQ(f.run("drag 100 100 260 100 160\n"), 0) << f.err.str();
    EXPECT_EQ(f.rt.clock.now(), 160);
    ASSERT_EQ(phases.size(), 12u);  // began, 10 moves (one a frame), ended
    EXPECT_EQ(phases.front(), "began");
    EXPECT_EQ(phases[1], "moved");
    EXPECT_EQ(phases.back(), "ended");
    EXPECT_DOUBLE_EQ(xs[1], 116);
    EXPECT_DOUBLE_EQ(xs.back(), 260);
    phases.clear();
    ASSERT_EQ(f.run("press 10 10\nmove 20 20\nrelease 20 20\nrelease 20 20\n"), 0);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved",
                                                "ended"}));  // a release with no touch down reaches nobody
}

TEST(ScriptRunner, AlertIsAnsweredByButtonNumber) {
    ScriptFixture f;
    int answer = 0;
    f.rt.alerts.show("Attention!", "Are you sure that you want to exit the game?", {"Return", "Exit"},
                     [&](int b) { answer = b; });
    // Buttons are numbered from 1. A number out of range must leave the alert open and unanswered,
    // or the "alert 2" that follows would find nothing to answer.
    EXPECT_EQ(f.run("alert 3\n"), 1);
    EXPECT_EQ(f.err.str(), "t.script:1: the alert has 2 buttons, not 3\n");
    EXPECT_EQ(f.run("alert 2\n"), 0);
    EXPECT_EQ(answer, 2);
}

// A scene that answers "tap here" itself; it refuses "tap here twice".
struct TalkingScene : enginetest::ScriptedScene {
    using ScriptedScene::ScriptedScene;
    // The result has three meanings: nullopt passes the words on to the next handler, true means
    // done, and false fails the line with the text left in error. The empty check comes first
    // because w[0] is read right after it.
    std::optional<bool> scriptCommand(const std::vector<std::string>& w, std::string& error) override {
        if (w.empty() || w[0] != "tap" || w.size() < 2 || w[1] != "here") return std::nullopt;
        if (w.size() > 2) {
            error = "only once";
            return false;
        }
        events.push_back(name() + ":tapped here");
        return true;
    }
};

TEST(ScriptRunner, TheCurrentSceneAnswersItsOwnWordsBeforeTheGameAndTheBuiltIns) {
    ScriptFixture f;
    int gameAnswers = 0;
    f.rt.scriptCommands.add("tap",
                            [&](const std::vector<std::string>& w, std::string&) -> std::optional<bool> {
                                // Declining with nullopt lets "tap 480 500" fall through to the
                                // built-in tap.
                                if (w.size() < 2 || w[1] != "here") return std::nullopt;
                                ++gameAnswers;
                                return true;
                            });
    f.rt.scenes.registerScene("SceneTalk", [&f] { return std::make_unique<TalkingScene>(f.events); });

    // Not current: the game's command answers.
    EXPECT_EQ(f.run("tap here\n"), 0) << f.err.str();
    EXPECT_EQ(gameAnswers, 1);

    // From here the scene is asked first. "tap here" stops at it, so gameAnswers stays at 1, while
    // "tap 480 500" is declined by scene and game alike and reaches the built-in.
    f.rt.scenes.gotoScene("SceneTalk");
    f.rt.settle();
    EXPECT_EQ(f.run("tap here\ntap 480 500\n"), 0) << f.err.str();
    EXPECT_EQ(gameAnswers, 1);
    EXPECT_EQ(std::count(f.events.begin(), f.events.end(), "SceneTalk:tapped here"), 1);
    // The game's handler looks no further than the second word and would accept this line, so the
    // exit code of 1 shows that a scene's refusal ends the search.
    EXPECT_EQ(f.run("tap here twice\n"), 1);
    EXPECT_EQ(f.err.str(), "t.script:1: only once\n");
}

TEST(ScriptRunner, ProtocolAnswersEveryLineAndGoesOnAfterAnError) {
    ScriptFixture f;
    f.rt.addDumpHook([](nlohmann::json& j) { j["match"] = {{"turn", 1}}; });
    // Four commands give five lines: ok, the error, the dump's JSON, the dump's own ok, and ok for
    // exit. The JSON has to fit on one line for the getline calls to stay in step. The failed
    // "fly" does not change the return value of 0.
    std::istringstream in("wait 20\nfly\ndump\nexit\nwait 10\n");
    std::ostringstream out;
    EXPECT_EQ(f.runner.runProtocol(in, out), 0);
    std::istringstream lines(out.str());
    std::string l1, l2, l3, l4, l5, rest;
    std::getline(lines, l1);
    std::getline(lines, l2);
    std::getline(lines, l3);
    std::getline(lines, l4);
    std::getline(lines, l5);
    std::getline(lines, rest);
    EXPECT_EQ(l1, "ok");
    EXPECT_EQ(l2, "error: unknown command 'fly'");
    auto dump = nlohmann::json::parse(l3);
    EXPECT_EQ(dump["scene"], "SceneMenu");
    EXPECT_EQ(dump["time"], 20);
    EXPECT_EQ(dump["match"]["turn"], 1);  // the game's own part of the dump
    EXPECT_EQ(l4, "ok");
    EXPECT_EQ(l5, "ok");
    EXPECT_TRUE(rest.empty());  // nothing runs after exit
    EXPECT_TRUE(f.rt.system.exitRequested());
}

TEST(ScriptRunner, BinaryReportsTheFailingLineAndExitsNonZero) {
    support::TempDir dir{"fortlink-engine"};
    auto script = dir.path / "bad.script";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the binary starts.
    std::ofstream(script) << "wait 16\nwait 16\nwiggle\n";
    // popen reads standard output alone; 2>&1 brings the error message into the same pipe.
    std::string cmd = std::string(FORTLINK_BINARY) + " --headless --documents " +
                      (dir.path / "docs").string() + " --script " + script.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    // pclose waits for the process and returns a wait status, from which WEXITSTATUS takes the
    // exit code. Reading to the end first keeps the child from writing into a closed pipe.
    int status = pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find(script.string() + ":3: unknown command 'wiggle'"), std::string::npos) << output;
}

// The real software renderer on a surface: a tiny scene drawn, saved and read back.
TEST(Screenshot, TinySceneIsDrawnAtOnePixelPerUnit) {
    support::TempDir dir{"fortlink-engine"};
    std::filesystem::create_directories(dir.path / "res/image");
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 0, 0, 255, 255));
    ASSERT_EQ(IMG_SavePNG(pic, (dir.path / "res/image/blue.png").string().c_str()), 0);
    SDL_FreeSurface(pic);

    engine::Log log(false);
    engine::Files files(dir.path / "res", dir.path / "docs");
    engine::ContentArea content;
    engine::sdl::SdlAssets assets(files, log, content, 1.0);
    engine::SilentAudioDevice silent;
    engine::Runtime rt(log, files, assets, silent, {});
    // A target of the content area's own size, with assets at scale 1.0, makes scene coordinates
    // and pixel coordinates the same, which the checks below rely on.
    engine::sdl::SurfaceTarget screen(assets, content.width, content.height);
    ASSERT_TRUE(screen.ok());

    auto& stage = rt.display.scenesLayer();
    auto red = rt.display.newRect(stage, 10, 10, 100, 50);
    red->fill = {255, 0, 0, 255};
    auto blue = rt.display.newImage(stage, "image/blue.png");
    EXPECT_EQ(blue->width, 40);
    blue->x = 500;
    blue->y = 300;
    blue->xScale = 2;  // 80 x 20 around (500, 300)
    auto faded = rt.display.newRect(stage, 700, 100, 50, 50);
    faded->fill = {255, 255, 255, 255};
    faded->alpha = 0.5;
    // Added after the red square and overlapping it, so it would cover pixel (15, 15) if invisible
    // objects were drawn.
    auto hidden = rt.display.newRect(stage, 10, 10, 20, 20);
    hidden->fill = {0, 255, 0, 255};
    hidden->isVisible = false;
    // A mask whose bright part is the middle 20 x 20 of a 40 x 40 picture, over a 200 x 200 square.
    SDL_Surface* maskPic = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    // Dark and bright parts are equally opaque, so it is brightness, not alpha, that decides what
    // the mask lets through.
    SDL_FillRect(maskPic, nullptr, SDL_MapRGBA(maskPic->format, 0, 0, 0, 255));
    SDL_Rect bright{10, 10, 20, 20};
    SDL_FillRect(maskPic, &bright, SDL_MapRGBA(maskPic->format, 255, 255, 255, 255));
    ASSERT_EQ(IMG_SavePNG(maskPic, (dir.path / "res/image/mask.png").string().c_str()), 0);
    SDL_FreeSurface(maskPic);
    auto masked = rt.display.newGroup(stage);
    masked->x = 200;
    masked->y = 400;
    masked->setMask(engine::Mask{"image/mask.png", 0, 0, 2, 2});  // shows 180..220 x 380..420
    auto under = rt.display.newRect(*masked, -100, -100, 200, 200);
    under->fill = {0, 255, 255, 255};
    auto label = rt.display.newText(stage, {"Fortlink", "", 32, engine::Color{255, 255, 0, 255}});
    label->x = 480;
    label->y = 550;
    EXPECT_GT(label->width, 60);

    engine::ScriptRunner runner(rt, [&](const std::string& file, std::string& error) {
        return screen.screenshot(rt.display.stage(), file, error);
    });
    std::ostringstream out, err;
    auto shot = (dir.path / "shot.png").string();
    ASSERT_EQ(runner.runText("screenshot " + shot + "\n", "s", out, err), 0) << err.str();
    // A file that takes no bytes is an error, not "ok".
    std::ostringstream fullOut, fullErr;
    // On Linux /dev/full opens normally and fails on writing, so the error shows up only if the
    // result of the write itself is checked.
    EXPECT_EQ(runner.runText("screenshot /dev/full\n", "s", fullOut, fullErr), 1);
    EXPECT_NE(fullErr.str().find("cannot write /dev/full: No space left on device"), std::string::npos)
        << fullErr.str();

    SDL_Surface* raw = IMG_Load(shot.c_str());
    ASSERT_NE(raw, nullptr);
    // RGBA32 names a byte order, not a word layout, so px can read red, green and blue from the
    // first three bytes on any machine.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(png->w, 960);
    EXPECT_EQ(png->h, 640);
    auto px = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than 4 * width.
        const Uint8* p = static_cast<const Uint8*>(png->pixels) + y * png->pitch + 4 * x;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(15, 15), (std::array<int, 3>{255, 0, 0}));  // hidden green square not drawn over red
    // The rectangle spans 10 to 110 by 10 to 60, so (109, 59) is its last pixel and (111, 61) lies
    // just outside.
    EXPECT_EQ(px(109, 59), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(px(111, 61), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(462, 300), (std::array<int, 3>{0, 0, 255}));  // scaled picture reaches x 460..540
    EXPECT_EQ(px(455, 300), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(200, 400), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(px(218, 418), (std::array<int, 3>{0, 255, 255}));
    EXPECT_EQ(px(224, 400), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(px(150, 400), (std::array<int, 3>{0, 0, 0}));  // inside the square, outside the mask
    EXPECT_EQ(px(200, 424), (std::array<int, 3>{0, 0, 0}));
    // The middle of the 50 x 50 square at (700, 100). Half of 255 is 127.5; the tolerance allows
    // for rounding in the blend.
    auto mid = px(725, 125);
    EXPECT_NEAR(mid[0], 128, 2);  // half-transparent white over black
    bool yellow = false;
    // Where the strokes fall depends on the font and their edges are blended, so one clearly
    // yellow pixel near the label's place is enough. The low blue limit rules out white.
    for (int x = 400; x < 560 && !yellow; ++x)
        for (int y = 530; y < 570 && !yellow; ++y)
            if (auto c = px(x, y); c[0] > 200 && c[1] > 200 && c[2] < 60) yellow = true;
    EXPECT_TRUE(yellow) << "the label is drawn in its colour";
    SDL_FreeSurface(png);
}

}  // namespace
