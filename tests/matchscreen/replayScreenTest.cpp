// The replay of a finished match on the real game: its controls step through the match the
// rules played again (attacks with their dice on the battle panel, whole turns, the slider, the
// speeds), nothing of it writes the progress database or the saved match, and an exported match
// file checked by `fortlink simulate --replay` gives the match's own result. Screenshots of the
// history, a replay in the middle of its match and the story graph, as a phone and as a desktop
// show them, go to the build folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Simulate.h"
#include "matchscreen/SceneReplay.h"
#include "support/MatchWorld.h"
#include "support/PlayedMatch.h"
#include "support/ShotRun.h"

namespace {

namespace fs = std::filesystem;
using matchworld::MatchWorld;
using namespace playedmatch;

std::string bytesOf(const fs::path& file) { return engine::Files::readAll(file).value_or("<none>"); }

struct Finished {
    std::int64_t id = 0;
    persistence::HistorySummary row;
    match::MatchState end;
};

Finished finishAMatch(MatchWorld& w) {
    w.startMatch(6, "computer,computer,none,none,none", 1, 3, 5);
    play(w, Player::Greedy, 4);
    giveUp(w);
    EXPECT_TRUE(resultUp(w));
    Finished f{0, {}, w.state()};
    const auto list = w.app->database->historyList();
    EXPECT_EQ(list.size(), 1u);
    if (!list.empty()) {
        f.id = list.front().id;
        f.row = list.front();
    }
    return f;
}

match::SceneReplay* openReplay(MatchWorld& w, std::int64_t id) {
    w.app->s->gotoSceneReplay(id);
    w.run(800);
    return dynamic_cast<match::SceneReplay*>(w.rt->scenes.currentScene());
}

int simulate(const std::vector<std::string>& args, nlohmann::json& report) {
    std::ostringstream out, err;
    const int status = app::simulate(args, out, err);
    report = nlohmann::json::parse(out.str(), nullptr, false);
    return status;
}

TEST(ReplayScreen, ControlsStepThroughTheMatchAndNothingIsWritten) {
    MatchWorld w;
    const Finished f = finishAMatch(w);
    ASSERT_GT(f.id, 0);
    const fs::path docs = w.files.documentsDir();
    const std::string database = bytesOf(docs / persistence::Database::fileName);
    const std::string saved = bytesOf(docs / "Game.json");

    match::SceneReplay* r = openReplay(w, f.id);
    ASSERT_TRUE(r) << "the replay did not open";
    ASSERT_TRUE(r->watched()) << r->failure();
    const match::MatchTimeline& timeline = r->watched()->timeline;
    EXPECT_EQ(r->step(), 0u);
    EXPECT_EQ(timeline.turns(), f.row.turns);

    // The board as it was set up, then whole turns forward and back.
    for (const match::Fort& fort : r->watched()->start.allForts())
        EXPECT_EQ(r->shownState()->fort(fort.no).getFlag(), fort.getFlag());
    r->stepTurn(true);
    r->stepTurn(true);
    EXPECT_EQ(r->turn(), 2);
    r->stepTurn(false);
    EXPECT_EQ(r->turn(), 1);

    // One attack at a time: the panel shows that roll's dice.
    r->stepAttack(true);
    const std::size_t first = r->step();
    const match::TimelineStep& roll = timeline.at(first);
    ASSERT_EQ(roll.kind, match::TimelineStep::Kind::Attack);
    ASSERT_TRUE(r->battlePanel()->isUp());
    EXPECT_EQ(r->battlePanel()->dice().size(),
              roll.attack.attackerDice.size() + roll.attack.defenderDice.size());
    r->stepAttack(true);
    EXPECT_GT(r->step(), first);
    r->stepAttack(false);
    EXPECT_EQ(r->step(), first);

    // The slider's last turn ends on the board the match ended on.
    r->showTurn(timeline.turns());
    r->stepTurn(true);
    for (const match::Fort& fort : f.end.allForts()) {
        EXPECT_EQ(r->shownState()->fort(fort.no).getFlag(), fort.getFlag()) << "fort " << fort.no;
        EXPECT_EQ(r->shownState()->fort(fort.no).getNumber(), fort.getNumber()) << "fort " << fort.no;
    }

    // Played from the start at x16, one step every 50 ms.
    r->showTurn(1);
    r->cycleSpeed();
    r->cycleSpeed();
    EXPECT_EQ(r->speed(), 16);
    r->togglePlay();
    EXPECT_TRUE(r->playing());
    const std::size_t from = r->step();
    w.run(500);
    EXPECT_GE(r->step(), std::min(timeline.size() - 1, from + 8));
    r->togglePlay();
    EXPECT_FALSE(r->playing());
    r->cycleSpeed();
    EXPECT_EQ(r->speed(), 1);

    r->toggleStory();
    nlohmann::json dump;
    r->dump(dump);
    EXPECT_EQ(dump["replay"]["story"]["turn"], r->turn());

    ASSERT_TRUE(r->exportMatch());
    EXPECT_EQ(bytesOf(docs / persistence::Database::fileName), database) << "a replay writes no progress";
    EXPECT_EQ(bytesOf(docs / "Game.json"), saved) << "a replay writes no saved match";

    // The exported file, checked by the simulator, gives the match's own result.
    fs::path exported;
    for (const auto& e : fs::directory_iterator(docs))
        if (e.path().filename().string().rfind("fortlink-match-", 0) == 0) exported = e.path();
    ASSERT_FALSE(exported.empty());
    EXPECT_TRUE(w.log.contains("[replay] The match is saved as " + exported.string()));
    nlohmann::json report;
    EXPECT_EQ(simulate({"--replay", exported.string(), "--resources", FORTLINK_DEFAULT_RESOURCES}, report), 0)
        << report.dump();
    EXPECT_EQ(report["agrees"], true);
    EXPECT_EQ(report["stated"]["result"], "given up");
    EXPECT_EQ(report["replayed"]["turns"], f.row.turns);
    EXPECT_EQ(report["replayed"]["attacks"], f.row.attacks);

    // A file whose draws were changed no longer plays back as the match it says it is.
    nlohmann::json file = nlohmann::json::parse(bytesOf(exported));
    auto& draws = file["record"]["draws"];
    for (std::size_t i = draws.size() / 2; i < draws.size(); ++i) draws[i] = 1;
    const fs::path tampered = docs / "tampered.json";
    std::ofstream(tampered) << file.dump();
    EXPECT_EQ(simulate({"--replay", tampered.string(), "--resources", FORTLINK_DEFAULT_RESOURCES}, report),
              1);
    EXPECT_EQ(report["agrees"], false);
    EXPECT_TRUE(report["problem"].is_string());
    EXPECT_EQ(simulate({"--replay", (docs / "missing.json").string()}, report), 1);
    EXPECT_EQ(simulate({"--replay", exported.string(), "--map", "6"}, report), 2);
}

TEST(ReplayScreen, ADamagedHistoryRowOpensAReplayThatSaysSo) {
    MatchWorld w;
    const Finished f = finishAMatch(w);
    {
        persistence::SqliteDb raw(w.files.documentsPath(persistence::Database::fileName));
        raw.exec("UPDATE matchHistory SET record = CAST('broken' AS BLOB)");
    }
    match::SceneReplay* r = openReplay(w, f.id);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->watched());
    EXPECT_NE(r->failure().find("cannot be shown"), std::string::npos) << r->failure();
    EXPECT_TRUE(w.log.contains("[history] match " + std::to_string(f.id) + " cannot be read"));
}

// While an attack's dice are shown, the panel's portraits, dice and totals stand between the
// scores at the top and the controls' shade at the foot: every figure still reads.
TEST(ReplayScreen, TheBattlePanelLeavesTheScoresAndTheControlsClear) {
    MatchWorld w;
    const Finished f = finishAMatch(w);
    match::SceneReplay* r = openReplay(w, f.id);
    ASSERT_TRUE(r && r->watched());
    r->stepAttack(true);
    w.run(500);
    const match::BattlePanel* panel = r->battlePanel();
    ASSERT_TRUE(panel && panel->isUp());
    double scoresBottom = 0, controlsTop = 1e9;
    int scores = 0;
    engine::forEachShown(w.rt->display.stage(), [&](const engine::DisplayObject& o) {
        if (o.name == "score") {
            scoresBottom = std::max(scoresBottom, o.contentBounds().yMax);
            ++scores;
        }
        if (o.name == "replay_shade") controlsTop = o.contentBounds().yMin;
    });
    ASSERT_EQ(scores, 3) << "one score for each of the three sides";
    ASSERT_LT(controlsTop, 1e9);
    std::vector<std::pair<std::string, engine::Bounds>> parts;
    for (int side : {0, 1})
        if (auto* p = panel->portrait(side).get()) parts.emplace_back("portrait", p->contentBounds());
    for (const auto& die : panel->dice())
        if (auto* d = die.get()) parts.emplace_back("die", d->contentBounds());
    for (const auto& total : {panel->attackerTotal(), panel->defenderTotal()})
        if (auto* t = total.get()) parts.emplace_back("total", t->contentBounds());
    ASSERT_GE(parts.size(), 5u);
    for (const auto& [what, b] : parts) {
        EXPECT_GE(b.yMin, scoresBottom) << what << " covers the scores";
        EXPECT_LE(b.yMax, controlsTop) << what << " covers the controls";
    }
}

// The screens a player looks at, drawn by the real binary on both content shapes.
TEST(ReplayScreen, ScreenshotsOfTheHistoryTheReplayAndTheStory) {
    const fs::path out = fs::path(FORTLINK_DEFAULT_RESOURCES).parent_path() / "shots" / "history";
    fs::create_directories(out);
    for (const auto& [shape, options] : {std::pair<std::string, std::string>{"desktop-960x640", ""},
                                         {"phone-1136x640", "--device iPhone"}}) {
        SCOPED_TRACE(shape);
        shotrun::ShotRun run;
        std::string script = "wait-for SceneGame 5000\ntry alert 2\nwait 300\n";
        for (int turn = 0; turn < 4; ++turn)
            script += "wait-for btn_endturn_1 30000\ntap @btn_endturn_1\nwait 1200\n";
        script +=
            "wait-for btn_pause 30000\ntap @btn_pause\nwait-for ScenePause 2000\nwait 600\ntap "
            "@btn_restart\nwait 200\nalert 1\n"
            "wait-for SceneResult 2000\nwait 1500\ntap @image/history/result_story.png\nwait 100\n"
            "screenshot story.png\ndump story.json\ntap 480 300\nwait 100\ntap @result_menu\n"
            "wait-for SceneMenu 3000\nwait 600\ntap @image/history/btn_history.png\nwait-for SceneHistory "
            "3000\n"
            "wait 700\nscreenshot history.png\ndump history.json\ntap 480 194\nwait-for SceneReplay "
            "3000\nwait 700\n"
            "tap @image/history/rp_turn_forward.png\ntap @image/history/rp_turn_forward.png\n"
            "tap @image/history/rp_turn_forward.png\ntap @image/history/rp_step_forward.png\nwait 400\n"
            "screenshot replay.png\ndump replay.json\ntap @image/history/rp_story.png\nwait 100\n"
            "screenshot replay-story.png\ndump replay-story.json\n";
        ASSERT_TRUE(run.run(
            "--match 6 --slots computer,computer,none,none,none --speed 3 --seed 4 " + options, script))
            << run.log();
        const nlohmann::json story = run.dump("story.json"), history = run.dump("history.json"),
                             replay = run.dump("replay.json");
        EXPECT_TRUE(story["result"]["story"].is_object());
        EXPECT_EQ(history["history"]["rows"], 1);
        EXPECT_EQ(replay["replay"]["kind"], "attack");
        EXPECT_EQ(replay["replay"]["panel"], true);
        EXPECT_GE(replay["replay"]["turn"], 3);
        EXPECT_EQ(run.dump("replay-story.json")["replay"]["panel"], false)
            << "the dice stay beside the story";
        for (const char* name : {"story.png", "history.png", "replay.png", "replay-story.png"}) {
            ASSERT_TRUE(run.shot(name)) << name;
            fs::copy_file(run.root / name, out / (shape + "-" + name), fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace
