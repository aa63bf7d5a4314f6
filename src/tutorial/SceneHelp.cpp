/*
 * Plays the tutorial battle: a two-sided match drawn with the match's own views and led by a
 * TutorialScript. create() builds the state, the picture layers, the controller and the script,
 * enter() sets them going, and destroy() takes them down. Fort touches and End Turn become moves
 * for the TurnController, which reports back through turnStarted(), attackResolved() and the other
 * listener methods. The script works the scene through its requests, such as showStep() and
 * scriptedFortTap(); its taps share touchFort() and tapEndTurn() with the player's, so the
 * script's lock holds for both.
 */
#include "tutorial/SceneHelp.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "match/playerTableJson.h"
#include "presentation/TextBox.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"
#include "tutorial/TutorialSetup.h"

namespace tutorial {

namespace {

// Distance of the hand from a fort's centre; placeHand() also uses it as the distance below End
// Turn.
constexpr double handAbove = 30;
// Half the instruction box (680) and the hand's own half width past its centre.
constexpr double handBesideText = 380;
// Side of the square tap targets over the two forts and End Turn.
constexpr double stepAreaSize = 50;
constexpr int handPeriodMs = 1000;
constexpr int markRise = 20;
constexpr int markRiseMs = 500;
constexpr match::ShieldLook shieldLook{1000, 0.5};

using match::portraitX;

using engine::timed;

}  // namespace

SceneHelp::SceneHelp(screens::ScreenContext& app, const match::MatchSources& sources)
    : app(app),
      sources(sources),
      scheduler(app.rt.managedTimers),
      heads(app.rt.display, *app.sheets, *app.special),
      portraits(app, currentPortraitDrop),
      hud(app, {scoreBarSlideMs, scoreBarLift}) {}

// The same teardown as the scene event, in case that has not run; on a second pass the lesson and
// the controller are already null.
SceneHelp::~SceneHelp() { destroy(); }

// ---- Scene events ----------------------------------------------------------------------

void SceneHelp::create(const engine::SceneParams& sceneParams) {
    const nlohmann::json& params = sceneParams.get();
    // Without a whole-number "num" the member keeps the value it had.
    if (params.is_object() && params.contains("num") && params["num"].is_number_integer())
        num = params["num"].get<int>();
    // When this fails, the board, controller and lesson stay null. enter() then sees the missing
    // state and goes to the map, and the handlers that can still run test for null.
    if (!buildState()) return;
    auto& d = app.rt.display;
    // The layers are made from back to front: board, scores, bar, steps, text, battle panel.
    boardLayer = d.newGroup(view());
    scoreLayer = d.newGroup(view());
    barLayer = d.newGroup(view());
    stepLayer = d.newGroup(view());
    textLayer = d.newGroup(view());
    panelLayer = d.newGroup(view());
    hud.setScoreLayer(scoreLayer);

    // The order matters: buildLesson() places its tap targets by the End Turn button from
    // buildBars() and by the fort positions from buildBoard().
    buildBars();
    buildBoard();
    buildLesson();
    panel = std::make_unique<match::BattlePanel>(app, *panelLayer, heads);

    // The controller works on the state, scheduler and generator owned by this scene, so destroy()
    // drops it while they are still there.
    controller =
        std::make_unique<match::TurnController>(*state, scheduler, rng, match::RulesProfile::tutorial());
    controller->addListener(this);
    state->addObserver(board.get());
    // Made last, so the handlers above may run before there is a script; that is why they test
    // `lesson`.
    lesson = std::make_unique<TutorialScript>(static_cast<TutorialScript::Actions&>(*this), scheduler);
}

bool SceneHelp::buildState() {
    // Read like the match does, but the tutorial's panel time is fixed by its rules profile.
    const int speed = app.database->getappHelp("speed").value_or(1);
    // A seed from the sources makes the run repeatable; otherwise the clock gives one. It is set
    // before tutorialState() gets the generator.
    rng.reseed(sources.seed ? sources.seed() : match::SeededRandom::clockSeed());
    std::optional<match::Board> board = readBattleBoard(app.rt, 1);
    if (!board) return false;
    state = tutorialState(*board, num, speed, rng, app.rt.log);
    if (!state) return false;
    return true;
}

void SceneHelp::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    // The scene we came from is removed, but not when it has this scene's own name: that would
    // remove the scene being entered.
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    if (!state) {
        app.s->gotoSceneMap();
        return;
    }
    app.s->game = "SceneGame";
    app.s->SCENE_NUMBER = num;
    app.s->PLayer_NUMBER = 2;
    app.s->GAME_Type = "1";
    // Paired with stopListening() in exit(), so it runs on each entry, before the `started` test.
    hud.listen();
    // The lesson starts once per scene object: a later entry listens again but starts neither the
    // controller nor the script anew.
    if (started) return;
    started = true;
    // The owners are drawn now rather than at creation: the chooser's clean-up on its way out
    // stops every managed timer, the tokens' picture changes among them.
    board->drawOwners();
    controller->start();
    lesson->start();
    portraits.markCurrent(1);
    app.music->bg_6();
}

void SceneHelp::exit() {
    hud.stopListening();
    // Null when create() stopped early, although exit() still runs.
    if (controller) controller->stop();
    app.special->clear();
}

void SceneHelp::destroy() {
    // The script and the controller hold timers on the scheduler; they go before it does.
    lesson.reset();
    // The view is taken off the state's observers while both exist; neither needs it when create()
    // stopped at buildState().
    if (state && board) state->removeObserver(board.get());
    if (controller) controller->removeListener(this);
    controller.reset();
}

// ---- Building ---------------------------------------------------------------------------

void SceneHelp::buildBars() {
    const double W = app.contentWidth;
    auto bar1 = app.frame(*scoreLayer, "bar_1");
    bar1->x = W / 2;
    bar1->y = 50;
    topBar = app.frame(*barLayer, "bar");
    topBar->minTouchSide = app.ui->minimumTouchSide();  // the thin bar's toggle, a fingertip high
    topBar->x = W / 2;
    topBar->y = 21;
    topBar->name = "bar";
    hud.setTopBar(topBar);
    // Places count from 0 and colours from 1: colour 1 (the player) stands at place 0, colour 2
    // (the robot) at place 1.
    buildPortrait(1, "player_0", portraitX(W, 0));
    buildPortrait(2, "robot_1", portraitX(W, 1));

    presentation::ButtonOptions e = presentation::framePair(app, *barLayer, "btn_endturn_1");
    e.x = W - 150;
    e.y = 40;
    e.trap = true;  // End Turn takes its taps: the step-4 watch never sees them
    e.onTap = [this](const engine::TapEvent&) { tapEndTurn(); };
    endTurn = app.ui->newButton(*barLayer, std::move(e));
    endTurn->name = "btn_endturn_1";

    mercenaries = match::MatchHud::mercenaryButton(app, *barLayer, [this] { pressMercenaries(); });

    auto marker = app.frame(*barLayer, "specialHelp");
    marker->isVisible = false;
    marker->name = "specialHelp";
    hud.setMarker(marker);
}

void SceneHelp::buildPortrait(int colour, const std::string& face, double x) {
    portraits.add(*barLayer, colour, face, "", x);

    auto score = hud.addScore(colour, x);
    score->name = "score_" + std::to_string(colour);
}

void SceneHelp::buildBoard() {
    // The design board as it is: no lift, no fog; the owners are drawn when the lesson starts.
    match::BoardView::Options options;
    options.ringTurnMs = ringTurnMs;
    // A real touch is reported to the script before it can turn into a move. Scripted taps call
    // touchFort() directly, so they are not reported as touches. The script is tested because the
    // board is built before it.
    board = std::make_unique<match::BoardView>(app, *boardLayer, *state, options, [this](int no) {
        if (lesson) lesson->fortTouchBegan();
        touchFort(no);
    });
    board->build(num);
}

void SceneHelp::buildLesson() {
    auto& d = app.rt.display;
    const double W = app.contentWidth, H = app.contentHeight;
    // Pictures exist for steps 1 and 2, while the tap targets below cover steps 1 to 3.
    for (int i = 0; i < 2; ++i) {
        auto pic = d.newImage(*stepLayer, "map/help_" + std::to_string(i + 1) + ".png");
        pic->x = W / 2;
        pic->y = H / 2;
        pic->isVisible = false;
        pic->name = "help_" + std::to_string(i + 1);
        stepPictures[static_cast<std::size_t>(i)] = pic;
    }
    // Positions are read once, here: fort 1, fort 2 and End Turn, for steps 1, 2 and 3. A missing
    // button leaves the third at the origin.
    const engine::Point centres[3] = {fortScreenPosition(1), fortScreenPosition(2),
                                      endTurn ? engine::Point{endTurn->x, endTurn->y} : engine::Point{}};
    for (int i = 0; i < 3; ++i) {
        // The rectangle is given by its corner, so half the side is taken off: a fort at (300,
        // 200) gets a target starting at (275, 175).
        auto area = d.newRect(*stepLayer, centres[i].x - stepAreaSize / 2, centres[i].y - stepAreaSize / 2,
                              stepAreaSize, stepAreaSize);
        // The target stays invisible for good; showStep() and hideStep() switch just its hit
        // testing, which lets it take touches unseen.
        area->isVisible = false;
        area->isHitTestable = false;
        area->name = "stepArea_" + std::to_string(i + 1);
        area->minTouchSide = app.ui->minimumTouchSide();  // the lesson's small target, a fingertip wide
        // Returning true keeps the touch from the fort or button underneath, so a tap here reaches
        // the script and is not also played as a direct one.
        area->addTouchListener([this, i](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Ended && lesson) lesson->stepAreaTapped(i + 1);
            return true;
        });
        stepAreas[static_cast<std::size_t>(i)] = area;
    }
    // The box sits 50 left of the middle, which leaves room for the hand at its right end.
    textBackground = app.frame(*textLayer, "help_bg");
    textBackground->x = W / 2 - 50;
    textBackground->y = H - 75;
    presentation::TextBoxOptions box;
    box.font = app.front;
    box.size = 32 + app.frontSize;
    box.width = 680;
    box.height = 128;
    text = presentation::newTextBox(d, *textLayer, box);
    text->x = W / 2 - 50 + app.frontX;
    text->y = H - 75 + app.frontY;
    text->name = "instruction";
    hand = app.frame(*textLayer, "btn_help");
    hand->name = "btn_help";

    // Step 4's screen-wide watch lies over everything and passes every touch on: a touch that a
    // control takes for itself (End Turn) never ends here, anything else does.
    tapWatch = d.newRect(view(), 0, 0, W, H);
    tapWatch->isVisible = false;
    tapWatch->isHitTestable = false;
    tapWatch->name = "tapWatch";
    tapWatch->addTouchListener([this](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended && lesson) lesson->otherTapEnded();
        return false;
    });
    // The tap watch was added to the view after the layers, so the battle panel has to be raised
    // over it again.
    if (auto* p = panelLayer.get()) p->toFront();
}

// ---- The script's requests ----------------------------------------------------------------

void SceneHelp::showStep(const TutorialStep& step) {
    // The references are tested before use throughout these requests, since a display object may
    // be gone by the time the script asks.
    if (auto* t = text.get()) presentation::setTextBoxText(app.rt.display, *t, step.text);
    // Picture and target follow the step number: step 2 shows help_2 and arms the target on fort
    // 2, step 3 shows no picture and arms the one on End Turn, and from step 4 on both sets are
    // off.
    for (int i = 0; i < 2; ++i)
        if (auto* p = stepPictures[static_cast<std::size_t>(i)].get()) p->isVisible = step.number == i + 1;
    for (int i = 0; i < 3; ++i)
        if (auto* a = stepAreas[static_cast<std::size_t>(i)].get()) a->isHitTestable = step.number == i + 1;
    // Set for every step, so a watch left on by an earlier step goes off when the new one does not
    // wait for a tap.
    if (auto* w = tapWatch.get()) w->isHitTestable = step.advance == Advance::AnyTap;
    // Shown from step 5 until mercenariesBonus() hides it again.
    if (step.number == 5)
        if (auto* m = mercenaries.get()) m->isVisible = true;
    placeHand(step.hand);
}

// Takes away the step's picture, target and hand. The range tests keep the array indexes valid, so
// for step 4 and later just the hand goes. The instruction text stays, and the tap watch has its
// own stopTapWatch().
void SceneHelp::hideStep(int step) {
    if (step >= 1 && step <= 2)
        if (auto* p = stepPictures[static_cast<std::size_t>(step - 1)].get()) p->isVisible = false;
    if (step >= 1 && step <= 3)
        if (auto* a = stepAreas[static_cast<std::size_t>(step - 1)].get()) a->isHitTestable = false;
    stopHand();
}

// Goes through the same lock test as a player's touch, so it has no effect while the script is
// locked.
void SceneHelp::scriptedFortTap(int fortNo) { touchFort(fortNo); }

void SceneHelp::scriptedEndTurn() { tapEndTurn(); }

void SceneHelp::stopTapWatch() {
    if (auto* w = tapWatch.get()) w->isHitTestable = false;
}

void SceneHelp::hideInstructions() {
    if (auto* t = text.get()) t->isVisible = false;
    if (auto* b = textBackground.get()) b->isVisible = false;
}

void SceneHelp::placeHand(HandSpot spot) {
    auto* h = hand.get();
    if (!h) return;
    // The old floating motion is ended before the new place is set; otherwise it would go on
    // moving the hand from there.
    stopHand();
    engine::Point at{};
    double flip = 1;
    auto centreOf = [](const engine::DisplayRef& ref) {
        // A button that no longer exists gives the origin instead of a crash.
        auto* o = ref.get();
        return o ? engine::Point{o->x, o->y} : engine::Point{};
    };
    switch (spot) {
        // Screen y grows downwards, so subtracting moves up: a fort at y 200 puts the hand at y
        // 170.
        case HandSpot::AboveFort1:
            at = fortScreenPosition(1), at.y -= handAbove;
            break;
        case HandSpot::AboveFort2:
            at = fortScreenPosition(2), at.y -= handAbove;
            break;
        case HandSpot::BelowEndTurn:
            at = centreOf(endTurn), at.y += handAbove;
            flip = -1;  // pointing up at the button
            break;
        // With the text centred near W / 2 - 50, the hand stands near W / 2 + 330, which is 40
        // past the box's right edge at W / 2 + 290.
        case HandSpot::RightOfText:
            // Beside the box rather than on it: a long instruction reaches under the hand.
            at = centreOf(text), at.x += handBesideText;
            break;
        case HandSpot::AboveMercenaries:
            at = centreOf(mercenaries), at.y -= 80;
            break;
        // stopHand() above has already hidden the hand, so there is nothing left to do.
        case HandSpot::Hidden:
            return;
    }
    h->x = at.x;
    h->y = at.y;
    h->yScale = flip;
    h->isVisible = true;
    app.special->float_(hand, 0, 30, handPeriodMs, 0);
}

void SceneHelp::stopHand() {
    auto* h = hand.get();
    if (!h) return;
    // The floating hand may have a timer as well as running transitions. Both are cancelled, since
    // either could move it after it was hidden or placed anew.
    if (auto t = presentation::Special::timerOf(*h)) app.rt.managedTimers.cancel(*t);
    app.rt.managedTransitions.cancelFor(*h);
    h->isVisible = false;
}

// ---- Controls ----------------------------------------------------------------------------

void SceneHelp::touchFort(int fortNo) {
    if (!controller || !lesson || lesson->locked()) return;
    // The board view works out what the touch means and keeps the selection itself; an attack is
    // the one outcome that becomes a move.
    const match::BoardView::Touch touch = board->touch(fortNo, *controller);
    if (touch.kind == match::BoardView::Touch::Kind::Attack) controller->play(touch.attack);
}

void SceneHelp::tapEndTurn() {
    // Every tap counts (no guard against repeats); the script lock and a running battle refuse.
    if (!controller || !lesson || lesson->locked() || state->battleRunning || state->matchOver) return;
    app.music->ui_correct();
    // The selection is dropped before the move, so no fort stays marked once the turn passes on.
    board->clearSelection();
    controller->play(match::Move::endTurn());
}

void SceneHelp::pressMercenaries() {
    // The press by itself gives nothing: it is reported to the script, and the bonus is paid out
    // in mercenariesBonus().
    if (lesson) lesson->mercenariesPressed();
}

void SceneHelp::mercenariesBonus() {
    // The lesson's bonus is free: the hint stock is neither read nor spent.
    app.music->add();
    app.music->add();
    // The score bar is brought into view first, so the player can see the score that the bonus
    // counts up.
    if (!hud.shown()) hud.slide(true);
    // The flight needs the button as its starting point, so the button is hidden after this call
    // and not before.
    if (mercenaries.get()) hud.flyBonus(*barLayer, *mercenaries, mercenaryFlights);
    if (auto* m = mercenaries.get()) m->isVisible = false;
    auto score = hud.score(1);
    controller->play(match::Move::useMercenaries());
    app.special->narrow(score, 1000, 3, 3, 1, 1);
    hud.countBonus({});
    stopHand();
}

// ---- What the rules report ---------------------------------------------------------------

void SceneHelp::turnStarted(const match::TurnStart& turn) {
    portraits.markCurrent(turn.colour);
    // End Turn is on screen during a human turn and hidden during the robot's.
    if (auto* e = endTurn.get()) e->isVisible = turn.human;
    // The first turn of the match starts without the blinking.
    if (turn.human && !turn.first) board->blinkForts(turn.colour);
}

void SceneHelp::turnEnded(int colour) {
    // Hides the button as soon as the player's turn ends, without waiting for the next
    // turnStarted().
    if (colour == 1)
        if (auto* e = endTurn.get()) e->isVisible = false;
}

void SceneHelp::reinforced(const match::ReinforceReport& report) {
    if (report.cue) app.music->up();
    // One mark per fort that gained, all taken away together.
    std::vector<engine::DisplayRef> marks;
    std::set<int> shown;
    for (int no : report.placed) {
        // A fort may be listed more than once: placements 4, 4, 7 give two marks, one on fort 4
        // and one on fort 7.
        if (!shown.insert(no).second) continue;
        auto* g = board->at(no).group();
        auto up = app.frame(*boardLayer, "up");
        up->x = g->x;
        up->y = g->y;
        up->name = "up";
        engine::TransitionProps rise;
        // The mark rises by 20 within half a second: from y 300 to y 280.
        rise.y = up->y - markRise;
        app.rt.managedTransitions.to(up, rise, timed(markRiseMs));
        marks.push_back(up);
    }
    if (marks.empty()) return;
    // The timer holds its own copy of the references and not the scene. A mark that has gone in
    // the meantime gives null and is passed over.
    app.rt.managedTimers.performWithDelay(marksRemovedMs, [marks](int) {
        for (const auto& m : marks)
            if (auto* o = m.get()) o->removeSelf();
    });
}

void SceneHelp::scoresChanged(const match::MatchState& s) {
    hud.showScores(s);  // the bonus count owns colour 1's text until it ends
}

void SceneHelp::attackStarted(int from, int to) { board->showAttack(from, to); }

void SceneHelp::attackResolved(const match::AttackReport& report) {
    // No camera: the panel places itself by the forts' own screen heights; it is always shown.
    panel->showRoll(*state, report, fortScreenPosition(report.from).y, fortScreenPosition(report.to).y, true);
    // The panel's strips run across the instruction at the foot of the screen: it steps aside
    // while the dice are shown and comes back with the board.
    if (auto* t = textLayer.get()) t->isVisible = false;
    // The lesson's totals: a lucky (yellow) one pops from twice its size, a white one stands still.
    const std::pair<engine::Ref<engine::Text>, bool> totals[] = {
        {panel->attackerTotal(),
         match::BattlePanel::isLucky(report.attackerTotal, int(report.attackerDice.size()))},
        {panel->defenderTotal(),
         match::BattlePanel::isLucky(report.defenderTotal, int(report.defenderDice.size()))}};
    for (const auto& [ref, lucky] : totals) {
        auto* total = ref.get();
        if (!total) continue;
        // A pop left over from the battle before would go on changing the scale set below.
        app.rt.managedTransitions.cancelFor(*total);
        // The scale is set for white totals too, because a cancelled pop can leave the text
        // somewhere between 2 and 1.
        total->xScale = total->yScale = lucky ? 2 : 1;
        if (!lucky) continue;
        engine::TransitionProps normal;
        normal.xScale = normal.yScale = 1;
        app.rt.managedTransitions.to(ref, normal, timed(match::BattlePanel::popMs));
    }
    board->showOutcome(*panel, report, shieldLook, true);
}

void SceneHelp::attackFinished(int from, int to) {
    board->endAttack(*panel, from, to);
    // Brings back the instruction layer that attackResolved() hid; the two calls belong together.
    if (auto* t = textLayer.get()) t->isVisible = true;
}

void SceneHelp::matchEnded(const match::MatchResult& result) {
    const bool won = result.outcome == match::MatchOutcome::Win;
    // A win on map 1 hands 2 to the database; a loss leaves it alone. An outcome other than Win is
    // treated as a loss from here on.
    if (won) app.database->updateBattleSelect(num + 1);
    screens::ResultArgs args;
    args.map = num;
    args.playerTable = match::playerTableToJson(state->players);
    args.type = won ? "win" : "lose";
    args.nowturn = won ? 1 : 2;
    // The several-humans form: the lesson is never ranked and offers no restart.
    args.isMultiplayer = true;
    app.s->gotoResult(args);
}

// ---- Dumps -------------------------------------------------------------------------------

engine::Point SceneHelp::fortScreenPosition(int fortNo) const {
    // Gives the origin while there is no board, so callers need no test of their own.
    return board ? board->fortScreenPosition(fortNo) : engine::Point{};
}

std::optional<bool> SceneHelp::scriptCommand(const std::vector<std::string>& words, std::string& error) {
    return tapFort(app.rt, words, error);
}

void SceneHelp::dump(nlohmann::json& out) const {
    // Without a state the output gets no "tutorial" entry.
    if (!state) return;
    nlohmann::json forts = nlohmann::json::array();
    for (const match::Fort& f : state->allForts()) {
        const engine::Point p = fortScreenPosition(f.no);
        forts.push_back(
            {{"no", f.no}, {"flag", f.getFlag()}, {"troops", f.getNumber()}, {"x", p.x}, {"y", p.y}});
    }
    auto shown = [](const auto& ref) { return ref.get() && ref->isShownOnStage(); };
    std::string instruction;
    // The text is read back from the box's own fields. The cast throws if the field holds
    // something other than a std::string.
    if (auto* t = text.get(); t && t->isShownOnStage() && t->fields.count("text"))
        instruction = std::any_cast<std::string>(t->fields.at("text"));
    // Reserve and scores list colour 1 first, then colour 2. With no script the step is 0 and the
    // lock reads true; with no fort selected, "selected" is null.
    out["tutorial"] = {
        {"step", lesson ? lesson->step() : 0},
        {"locked", lesson ? lesson->locked() : true},
        {"text", instruction},
        {"hand", shown(hand)},
        {"current", state->currentColour},
        {"humanTurn", state->humanTurn},
        {"forts", forts},
        {"reserve", {state->reserve[1], state->reserve[2]}},
        {"scores", {hud.shownNumber(1), hud.shownNumber(2)}},
        {"selected", board && board->selected() ? nlohmann::json(*board->selected()) : nlohmann::json()},
        {"endTurn", shown(endTurn)},
        {"mercenaries", shown(mercenaries)},
        {"panel", panel && panel->isUp()},
        {"over", state->matchOver},
    };
}

}  // namespace tutorial
