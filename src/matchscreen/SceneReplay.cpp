/*
 * Plays a stored match back on a board, step by step. The scene loads a history entry and turns
 * its record into a start state and a timeline; if that fails, it builds just the reason and a
 * close button. Otherwise the stepping buttons, the slider and the play timer lead to goTo, which
 * has the timeline rewrite the one shown state and then brings scores, portraits, dice, story and
 * labels into line with it. The step index is the shared position, and the turn number is derived
 * from it. Leaving the scene stops the timer and detaches the board from the state.
 */
#include "matchscreen/SceneReplay.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "match/MatchReplay.h"
#include "match/MatchRules.h"
#include "match/playerTableJson.h"
#include "presentation/frameNames.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace match {

namespace {

namespace names = presentation::frameNames;
constexpr engine::Color white{255, 255, 255, 255};
constexpr double controlScale = 0.8;
// The top bar with the portraits and their scores, and the controls' shade at the foot.
constexpr double scoresBottom = 100;
// Used twice: for the height of the shade and for the lower limit of the room goTo gives the dice,
// so a change here moves both.
constexpr double controlsHeight = 122;

}  // namespace

SceneReplay::SceneReplay(screens::ScreenContext& app, MatchSources& sources)
    : app(app),
      sources(sources),
      heads(app.rt.display, *app.sheets, *app.special),
      portraits(app, 21),
      scores(app, {}) {}

// Covers a scene destroyed while its listener is still registered; exit sets the handle to 0, so
// the listener is not removed twice.
SceneReplay::~SceneReplay() {
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
}

// Ends in one of two states: match is set and the whole screen is built, or problem holds the
// reason and buildFailure draws it. The methods that move through the match test match first,
// because the scene stays usable without one.
void SceneReplay::create(const engine::SceneParams& params) {
    const nlohmann::json& p = params.get();
    // An id that is missing or not an integer becomes 0, and the lookup below then decides what is
    // shown.
    const std::int64_t id =
        p.is_object() && p.contains("id") && p["id"].is_number_integer() ? p["id"].get<std::int64_t>() : 0;
    entry = app.database->historyEntry(id);
    if (!entry) {
        problem = "This match cannot be shown: its stored history is damaged.";
    } else if (entry->record.is_null()) {
        bool online = false;
        // One seat marked "you" is enough to take the match for an online one; this only picks the
        // wording of the message.
        for (const auto& seat : entry->summary.seats)
            online = online || (seat.is_object() && seat.value("you", false));
        problem =
            online ? "This online match has no moves to replay: its server kept them."
                   : "This match has no moves to replay: it was started in an earlier version of the game.";
    } else {
        std::string error;
        match = watchRecord(entry->record, sources.mapBoard, error);
        if (!match) problem = "This match cannot be shown: " + error;
    }
    // The layers are made before the failure check because buildFailure draws into boardLayer and
    // controlLayer as well.
    boardLayer = app.rt.display.newGroup(view());
    hudLayer = app.rt.display.newGroup(view());
    scores.setScoreLayer(hudLayer);
    panelLayer = app.rt.display.newGroup(view());
    storyLayer = app.rt.display.newGroup(view());
    controlLayer = app.rt.display.newGroup(view());
    if (!match) {
        app.U->prt("[replay] " + problem);
        buildFailure();
        return;
    }
    // The state must be set before buildBoard, which reads the map and the seats from it. goTo
    // comes last, as it uses the panel, scores and labels the two builders make.
    shown = match->start;
    buildBoard();
    buildControls();
    goTo(0, false);
}

void SceneReplay::buildFailure() {
    auto bg = app.rt.display.newImage(*boardLayer, "image/background.png");
    bg->x = app.contentWidth / 2.0;
    bg->y = app.contentHeight / 2.0;
    auto text = app.rt.display.newText(*controlLayer, {problem, app.front, 22 + app.frontSize, white});
    text->x = app.contentWidth / 2.0 + app.frontX;
    text->y = app.contentHeight / 2.0 + app.frontY;
    text->name = "replay_problem";
    // Shrinks a long message to leave 30 on either side: on a screen 960 wide, a text of 1200 gets
    // the scale 900 / 1200 = 0.75. A shorter one keeps its size.
    if (text->width > app.contentWidth - 60)
        text->xScale = text->yScale = (app.contentWidth - 60) / text->width;
    control("rp_close", 50, app.contentHeight - 46.0, [this] { back(); });
}

// Builds the board view on the shown state and registers it as an observer, so later rewrites of
// that state by goTo can reach the tokens. The empty touch handler means this scene does nothing
// when a fort is picked.
void SceneReplay::buildBoard() {
    const double W = app.contentWidth;
    BoardView::Options options;
    options.lift = 20;
    options.ownersAtBuild = true;
    // A generated board is painted on the way in (the loading scene); on a screen reached another
    // way (a replay from the history) its picture comes in once painted.
    app.boardPictures->request(shown->mapNumber);
    board = std::make_unique<BoardView>(app, *boardLayer, *shown, options, [](int) {});
    board->build(shown->mapNumber);
    shown->addObserver(board.get());

    auto scoreBar = app.frame(*hudLayer, "bar_1");
    scoreBar->x = W / 2;
    scoreBar->y = 50;
    auto top = app.frame(*hudLayer, "bar");
    top->x = W / 2;
    top->y = 21;
    // Portrait and score take their x from the same slot number, which keeps each score in line
    // with its face.
    auto addSeat = [&](int colour, const std::string& face, const std::string& eliminated, int slot) {
        portraits.add(*hudLayer, colour, face, eliminated, portraitX(W, slot));
        if (auto score = scores.addScore(colour, portraitX(W, slot))) score->name = "score";
    };
    // Colour 1 is added by hand at position 0 with the player's pictures; the loop adds the seats
    // held in the slots. An empty slot is skipped without moving the others, since each is placed
    // by its own slot number.
    addSeat(1, "player_0", "player_lose", 0);
    for (const Slot& slot : shown->players.slots) {
        if (slot.kind == SlotKind::None) continue;
        addSeat(slot.colour, slotPortraitFrame(slot),
                slot.kind == SlotKind::Player ? "player_lose" : "robot_lose", slot.slot);
    }
    panel = std::make_unique<BattlePanel>(app, *panelLayer, heads);
}

// Makes one button from two history pictures, the second named with "_1" for the pressed look. The
// picture name also becomes the button's name, and the click sound is played before the action
// runs.
engine::Ref<presentation::Button> SceneReplay::control(const std::string& picture, double x, double y,
                                                       std::function<void()> act) {
    presentation::ButtonOptions o;
    o.defaultSrc = app.rt.display.newImage(*controlLayer, names::historyPicture(picture));
    o.overSrc = app.rt.display.newImage(*controlLayer, names::historyPicture(picture + "_1"));
    o.x = x;
    o.y = y;
    o.trap = true;
    o.onRelease = [this, act = std::move(act)](const presentation::ButtonEvent&) {
        app.music->ui_correct();
        act();
    };
    auto b = app.ui->newButton(*controlLayer, std::move(o));
    b->xScale = b->yScale = controlScale;
    b->name = picture;
    return b;
}

void SceneReplay::buildControls() {
    const double W = app.contentWidth, y = app.contentHeight - 42.0, cx = W / 2;
    // A shade under the controls and the slider, so their figures read over any ground.
    auto shade =
        app.rt.display.newRect(*controlLayer, 0, app.contentHeight - controlsHeight, W, controlsHeight);
    shade->fill = {30, 20, 10, 120};
    shade->name = "replay_shade";
    control("rp_close", 46, y, [this] { back(); });
    control("rp_turn_back", cx - 190, y, [this] { stepTurn(false); });
    control("rp_step_back", cx - 110, y, [this] { stepAttack(false); });
    // Play and pause lie on the same spot and call the same method; updateTexts shows one of them
    // according to running.
    playButton = control("rp_play", cx - 20, y, [this] { togglePlay(); });
    pauseButton = control("rp_pause", cx - 20, y, [this] { togglePlay(); });
    pauseButton->isVisible = false;
    control("rp_step_forward", cx + 70, y, [this] { stepAttack(true); });
    control("rp_turn_forward", cx + 150, y, [this] { stepTurn(true); });
    speedButton = control("rp_speed", cx + 240, y, [this] { cycleSpeed(); });
    speedText = app.rt.display.newText(*controlLayer, {"x1", app.front, 24 + app.frontSize, white});
    speedText->x = cx + 240 + app.frontX;
    speedText->y = y - 2 + app.frontY;
    speedText->name = "replay_speed";
    control("rp_story", W - 126, y, [this] { toggleStory(); });
    control("rp_export", W - 50, y, [this] { exportMatch(); });
    buildSlider();
}

// Sets trackLeft and trackWidth, which updateTexts uses to place the knob and onSliderTouch uses
// to turn a touch into a turn. Both must agree on these values or the knob would not follow the
// finger.
void SceneReplay::buildSlider() {
    const double y = app.contentHeight - 96.0;
    track = app.rt.display.newImage(*controlLayer, names::historyPicture("rp_track"));
    track->x = app.contentWidth / 2.0 + 40;
    track->y = y;
    track->isHitTestable = true;
    track->name = "rp_track";
    // The fallback keeps the width above zero, because onSliderTouch divides by it.
    trackWidth = track->width > 0 ? track->width : 520;
    trackLeft = track->x - trackWidth / 2;
    track->addTouchListener([this](const engine::TouchEvent& e) { return onSliderTouch(e); });
    knob = app.rt.display.newImage(*controlLayer, names::historyPicture("rp_knob"));
    knob->y = y;
    knob->name = "rp_knob";
    turnText = app.rt.display.newText(*controlLayer, {"", app.front, 22 + app.frontSize, white});
    // Anchored at its right edge, so a longer text grows to the left, away from the track.
    turnText->anchorX = 1;
    turnText->x = trackLeft - 18 + app.frontX;
    turnText->y = y + app.frontY;
    turnText->name = "replay_turn";
    exportText = app.rt.display.newText(*controlLayer, {"", app.front, 16 + app.frontSize, white});
    exportText->x = app.contentWidth / 2.0 + app.frontX;
    exportText->y = y - 34 + app.frontY;
    exportText->name = "replay_export";
}

int SceneReplay::turn() const { return match ? match->timeline.at(at).turn : 0; }

// Every step is shown by putting its board back: stepping back is as cheap as stepping on.
void SceneReplay::goTo(std::size_t step, bool showPanel) {
    // The timeline must hold at least one step. A step past the end is cut to the last: with 40
    // steps, 99 becomes 39.
    if (!match || !shown) return;
    step = std::min(step, match->timeline.size() - 1);
    at = step;
    // Takes down the dice of the step being left; they are put up again below only for an attack,
    // when the caller asks for them and no story is open.
    panel->remove();
    const TimelineStep& s = match->timeline.at(step);
    match->timeline.showOn(step, *shown);
    refreshScores(*shown);
    scores.showScores(*shown);
    // A step without a colour leaves the portrait marked before as it was.
    if (s.colour > 0) portraits.markCurrent(s.colour);
    // The story stands where the panel would: one of them at a time.
    if (showPanel && !story && s.kind == TimelineStep::Kind::Attack) {
        // Its portraits and dice stand between the scores at the top and the controls' shade at
        // the foot, so every figure of the replay still reads while the dice are shown.
        panel->showRoll(*shown, s.attack,
                        BattlePanel::rowsBetween(scoresBottom, app.contentHeight - controlsHeight), true);
    }
    if (story) story->showTurn(std::max(1, s.turn));
    updateTexts();
}

// Brings the labels, the knob and the play and pause buttons into line with the position and with
// running, so it has to be called after either changes. Turn 0, before the first turn, is shown as
// turn 1.
void SceneReplay::updateTexts() {
    if (!match) return;
    const int turns = std::max(1, match->timeline.turns());
    if (auto* t = turnText.get())
        t->setText("Turn " + std::to_string(std::max(1, turn())) + " of " + std::to_string(turns));
    // Turn 1 lies at the left end and the last turn at the right: turn 6 of 11 gives 5 / 10, the
    // middle of the track. With a single turn the divisor is held at 1 and the knob stays at the
    // left.
    if (auto* k = knob.get())
        k->x = trackLeft + trackWidth * (std::max(1, turn()) - 1) / std::max(1, turns - 1);
    if (auto* s = speedText.get()) s->setText("x" + std::to_string(speed()));
    if (auto* b = playButton.get()) b->isVisible = !running;
    if (auto* b = pauseButton.get()) b->isVisible = running;
}

// The end is noticed one tick after the last step was shown, so that step stands for a full
// interval before the play button returns. The repeating timer has to be cancelled here, as it
// does not stop by itself.
void SceneReplay::tick() {
    if (!match || at + 1 >= match->timeline.size()) {
        running = false;
        app.rt.managedTimers.cancel(timer);
        updateTexts();
        return;
    }
    goTo(at + 1, true);
}

// Cancels before it starts, so two timers never drive the replay at once. When paused it just
// cancels, which lets cycleSpeed call it in either state. The delay is kept at 1 ms or more.
void SceneReplay::restartTimer() {
    app.rt.managedTimers.cancel(timer);
    if (!running) return;
    timer = app.rt.managedTimers.performWithDelay(
        std::max(1, stepMs / speed()), [this](int) { tick(); }, 0);
}

// Stepping or sliding does not touch running, so a replay that is playing goes on from wherever
// the viewer moved it.
void SceneReplay::togglePlay() {
    if (!match) return;
    if (!running && at + 1 >= match->timeline.size()) goTo(0, false);  // played out: from the start
    running = !running;
    restartTimer();
    updateTexts();
}

void SceneReplay::stepAttack(bool forward) {
    if (!match) return;
    goTo(forward ? match->timeline.nextAttack(at) : match->timeline.previousAttack(at), true);
}

// Forward goes to the start of the next turn, or to the last step when already in the last turn.
// Back goes first to the start of the current turn and only from there to the one before: if turn
// 5 starts at step 30, step 33 goes to 30, and a second press to the start of turn 4. In turn 1 or
// earlier, back goes to step 0.
void SceneReplay::stepTurn(bool forward) {
    if (!match) return;
    const int t = turn();
    const std::size_t start = match->timeline.turnStart(t);
    if (forward)
        goTo(t >= match->timeline.turns() ? match->timeline.size() - 1 : match->timeline.turnStart(t + 1),
             false);
    else
        goTo(at > start || t <= 1 ? (t <= 1 ? 0 : start) : match->timeline.turnStart(t - 1), false);
}

void SceneReplay::cycleSpeed() {
    // Wraps to the first speed after the last; the timer is restarted so that the new delay
    // applies at once.
    speedIndex = (speedIndex + 1) % speeds.size();
    restartTimer();
    updateTexts();
}

void SceneReplay::showTurn(int t) {
    if (!match) return;
    goTo(t <= 0 ? 0 : match->timeline.turnStart(t), false);
}

bool SceneReplay::onSliderTouch(const engine::TouchEvent& e) {
    if (!match) return true;
    // Focus ties this touch to the track, so a drag that slips off it still arrives here.
    if (e.phase == engine::TouchPhase::Began) app.rt.input.setFocus(e.target, e.id);
    const int turns = std::max(1, match->timeline.turns());
    // The touch is clamped to the track and rounded to the nearest turn: with 11 turns, a share of
    // 0.52 gives 1 + lround(5.2) = 6.
    const double share = std::clamp((e.x - trackLeft) / trackWidth, 0.0, 1.0);
    const int t = 1 + static_cast<int>(std::lround(share * (turns - 1)));
    // Moves within the same turn are ignored; otherwise each would throw the replay back to the
    // start of that turn.
    if (t != turn()) showTurn(t);
    return true;
}

// A second press destroys the graph. The dice do not come back at that moment, but with the next
// step that shows them.
void SceneReplay::toggleStory() {
    if (!match) return;
    if (story) {
        story.reset();
        return;
    }
    // Indexed directly by colour, so entry 0 stays unused. Each image key must begin with a
    // number, or std::stoi throws.
    std::vector<int> keys(MatchState::maxColours + 1, 0);
    for (int c = 1; c <= shown->colours; ++c)
        keys[static_cast<std::size_t>(c)] = std::stoi(shown->colourImageKey(c));
    story = std::make_unique<screens::StoryGraph>(app, *storyLayer, match->story, keys,
                                                  app.contentWidth / 2.0, app.contentHeight / 2.0 - 40);
    story->showTurn(std::max(1, turn()));
    if (panel) panel->remove();
}

// Offers the match as a download and, where that is not taken up, writes it to the documents
// folder. The outcome is logged, shown on screen and returned. The stored record is written as it
// is, whatever step is on show.
bool SceneReplay::exportMatch() {
    if (!entry) return false;
    const persistence::HistorySummary& s = entry->summary;
    nlohmann::json file = {{"fortlink", "match"},
                           {"version", 1},
                           {"summary", persistence::historySummaryToJson(s)},
                           {"record", entry->record}};
    // Spaces and colons are replaced because the stamp goes into a file name, where Windows allows
    // no colon: "12:30:05" becomes "12-30-05".
    std::string stamp = s.finished;
    std::replace(stamp.begin(), stamp.end(), ' ', '-');
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    const std::string name = "fortlink-match-" + std::to_string(s.id) + "-" + stamp + ".json";
    const std::string content = file.dump(1) + "\n";
    std::string said;
    bool ok = false;
    if (app.rt.system.offerDownload(name, content)) {
        ok = true;
        said = "The match is offered as a download: " + name;
    } else {
        const auto path = app.rt.files.documentsPath(name);
        // The write is tried only once the folder is known to exist; either failure gives the same
        // message.
        ok = app.rt.files.ensureDocumentsDir() && engine::Files::writeAtomically(path, content);
        said = ok ? "The match is saved as " + path.string()
                  : "The match could not be saved in " + app.rt.files.documentsDir().string();
    }
    app.U->prt("[replay] " + said);
    if (auto* t = exportText.get()) {
        t->setText(said);
        if (t->width > app.contentWidth - 40) t->xScale = t->yScale = (app.contentWidth - 40) / t->width;
    }
    return ok;
}

void SceneReplay::back() { app.s->gotoSceneHistory(); }

void SceneReplay::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    // The scene just left is removed, unless it has this scene's own name, which would remove the
    // scene being entered.
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    // Leaving the history cleared every managed timer, the tokens' pictures on their way too.
    if (board) board->drawOwners();
    keyListener = app.rt.input.addKeyListener([this](const engine::KeyEvent& e) {
        if (e.keyName != "back") return false;
        if (e.phase == engine::KeyEvent::Phase::Up) {
            // Acts on release, but the press is claimed too by returning true, so nothing else
            // handles half of the key stroke.
            app.music->ui_correct();
            back();
        }
        return true;
    });
}

void SceneReplay::exit() {
    if (keyListener) app.rt.input.removeKeyListener(keyListener);
    // Zero marks the listener as gone for the destructor.
    keyListener = 0;
    running = false;
    app.rt.managedTimers.cancel(timer);
    if (shown && board) shown->removeObserver(board.get());
    app.special->clear();
}

void SceneReplay::dump(nlohmann::json& out) const {
    nlohmann::json r = {{"problem", problem.empty() ? nlohmann::json() : nlohmann::json(problem)}};
    if (match) {
        const TimelineStep& s = match->timeline.at(at);
        r["step"] = at;
        r["steps"] = match->timeline.size();
        r["turn"] = turn();
        r["turns"] = match->timeline.turns();
        r["kind"] = s.kind == TimelineStep::Kind::Attack      ? "attack"
                    : s.kind == TimelineStep::Kind::Reinforce ? "reinforce"
                    : s.kind == TimelineStep::Kind::Turn      ? "turn"
                                                              : "start";
        r["colour"] = s.colour;
        r["playing"] = running;
        r["speed"] = speed();
        r["panel"] = panel && panel->isUp();
        if (s.kind == TimelineStep::Kind::Attack)
            r["dice"] = {{"attacker", s.attack.attackerDice}, {"defender", s.attack.defenderDice}};
        // Hashes are stored from turn 1 at index 0, so turn 0 reports the same one as turn 1. A
        // turn beyond the list leaves the field out.
        const auto t = static_cast<std::size_t>(std::max(0, turn() - 1));
        if (t < match->turnHashes.size()) r["turnHash"] = match->turnHashes[t];
        nlohmann::json forts = nlohmann::json::array();
        if (shown)
            for (const Fort& f : shown->allForts()) forts.push_back({f.getFlag(), f.getNumber()});
        r["forts"] = std::move(forts);
        // Stays null while no story is open, so the key is present either way.
        r["story"] = nullptr;
        if (story) story->dump(r["story"]);
    }
    out["replay"] = std::move(r);
}

}  // namespace match
