/*
 * Runs one match on screen, from setting up its state to handing over the result. create() builds
 * the layers and ties a TurnController to the state, the recorder and the board view; enter() then
 * starts play. Touches and buttons pass their guards and become moves, played on the controller
 * or, online, sent to the session. The controller's reports come back through the listener
 * methods, which update the HUD, the panel and the board. An empty state means there is no match:
 * create() stops early and enter() leaves for the menu.
 */
#include "matchscreen/SceneGame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Easing.h"
#include "match/AttackOdds.h"
#include "match/MatchRules.h"
#include "match/battleLogJson.h"
#include "match/playerTableJson.h"
#include "matchscreen/MatchLook.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace match {

namespace {

constexpr int ringTurnMs = 3000;
// A reinforcement arrow climbs these 20 units in arrowMs, so one that starts at y 300 is removed
// at 280 half a second later.
constexpr int arrowRise = 20;
constexpr int arrowMs = 500;
constexpr ShieldLook shieldLook{500, 0.2};

using engine::timed;

}  // namespace

// Only the parts that can exist without a match are made here. Whatever needs the state, such as
// the board, the controller and the panel, waits for create(), so it may still be null when the
// other methods run.
SceneGame::SceneGame(screens::ScreenContext& app, MatchSources& sources)
    : app(app),
      sources(sources),
      scheduler(app.rt.managedTimers),
      heads(app.rt.display, *app.sheets, *app.special),
      portraits(app, currentPortraitDrop),
      hud(app, {scoreBarSlideMs, scoreBarLift}) {}

SceneGame::~SceneGame() {
    // The links are undone before the objects go: the state forgets the board, and the controller
    // forgets this screen and the recorder. The controller is then dropped by hand while the
    // state, scheduler and recorder it was given still exist.
    if (state && board) state->removeObserver(board.get());
    if (controller) controller->removeListener(this);
    if (controller && recorder) recorder->detach(*controller);
    controller.reset();
}

// ---- Scene events ----------------------------------------------------------------------

void SceneGame::create(const engine::SceneParams& params) {
    // Stopping here leaves the controller, board and HUD unmade. The scene is still entered, and
    // enter() tells the player and goes back to the menu.
    if (!buildState(params)) return;

    // Layers, bottom to top; the camera takes the board layer.
    cam = std::make_unique<Camera>(app.rt.display, app.rt.input, view());
    boardLayer = app.rt.display.newGroup(*cam->getView());
    boardLayer->name = "board";
    // This layer and the ones after it hang straight from the scene's view, outside the camera's
    // group, so the weather, scores and HUD stay put while the board goes with the camera.
    decoLayer = app.rt.display.newGroup(view());
    scoreLayer = app.rt.display.newGroup(view());
    hudLayer = app.rt.display.newGroup(view());
    panelLayer = app.rt.display.newGroup(view());
    // Set before buildHud(), which asks the HUD for a score text with each portrait.
    hud.setScoreLayer(scoreLayer);

    buildHud();
    if (onlinePlay) {
        onlinePlay->buildHud(*hudLayer, app.contentWidth, app.contentHeight);
        // The match goes on on the other devices: no pause to give it up from here.
        if (auto* p = pauseButton.get()) p->isVisible = false;
    }
    buildBoard();
    panel = std::make_unique<BattlePanel>(app, *panelLayer, heads);
    odds = std::make_unique<OddsBadges>(app, *boardLayer);
    // The controller is made further down, so the handler looks it up when it is called and
    // answers false while there is none or when the controller refuses to speed up.
    fastTurns = std::make_unique<FastTurns>(app, *panelLayer, [this] {
        if (!controller || !controller->startFastTurns()) return false;
        // Once sped up the player knows how: the hint is not shown again.
        if (app.database->getTip("speedUpTap").value_or(1) == 0) app.database->updateTip("speedUpTap", 1);
        fastTurns->showHint(false);
        return true;
    });
    banner = std::make_unique<TurnBanner>(app, decoLayer);  // over the board, under the HUD

    // An online match is kept by the server: nothing of it is saved here, and its chance is the
    // server's, played from its events.
    controller = std::make_unique<TurnController>(
        *state, scheduler, onlinePlay ? onlinePlay->random() : recorder->random(), RulesProfile::freeMatch(),
        onlinePlay || !sources.saver ? nullptr : recorder.get());
    // The listener, the recorder and the board are all hooked up before the first turn, since
    // start() is not called until enter(). A link made after that would miss the opening reports.
    controller->addListener(this);
    recorder->attach(*controller, *state);
    if (onlinePlay) onlinePlay->attach(*controller);
    controller->setPlanInSlices(true);  // the expert thinks a slice a frame: no frame stutters
    state->addObserver(board.get());

    cam->setClampingBounds(0, 100, app.contentWidth, app.contentHeight + 100);
    cam->switch_(true);

    // The images must be built before they are set moving: startDecoration() reads the handles
    // that buildDecoration() stores, and a loop given an empty handle returns at once.
    buildDecoration();
    startDecoration();
    app.music->play(musicForMap(state->mapNumber));
    portraits.markCurrent(state->currentColour);
}

void SceneGame::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    // The scene we came from is no longer needed and is removed. The name test keeps this scene
    // from removing itself when it was entered from another match.
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    if (!state) {
        // Nothing to play (a damaged saved match or a board that cannot be read): back to the
        // menu rather than an empty board that takes no input. Only a saved match that cannot be
        // rebuilt is given up; a new match that fails leaves an unfinished one stored. When the
        // game's own files are at fault the save stays, and the player is told why; otherwise
        // the player chose to resume, so they hear it did not work rather than land on the menu.
        if (resuming && keptForRepair) {
            app.rt.alerts.show("", damagedInstallMessage, {"OK"}, [](int) {});
        } else if (resuming) {
            app.s->deleteSave();
            app.rt.alerts.show("", "The unfinished game could not be restored.", {"OK"}, [](int) {});
        } else if (boardRefused) {
            app.rt.alerts.show("", refusedBoardMessage, {"OK"}, [](int) {});
        }
        app.s->gotoSceneMenu();
        return;
    }
    // From here on there is a match, and its main facts are copied to the shared app.s.
    app.s->game = "SceneGame";
    app.s->SCENE_NUMBER = state->mapNumber;
    app.s->PLayer_NUMBER = state->colours;
    app.s->GAME_Type = state->matchType;
    hud.listen();
    // Play starts on the first entry and not in create(), so the first turnStarted() finds the
    // whole screen built. The flag keeps a later entry from starting the same match again.
    if (!started) {
        started = true;
        controller->start();
    }
    if (onlinePlay)
        app.rt.managedTimers.performWithDelay(
            OnlinePlay::pumpMs,
            [this](int) {
                if (onlinePlay && controller && state) onlinePlay->pump(*controller, *state);
            },
            0);
}

void SceneGame::exit() {
    // Clearing the hint first cancels the timer for the next planning slice and the one that
    // pulses the End Turn button, so neither fires on a screen that has been left.
    clearHint();
    hud.stopListening();
    if (controller) controller->stop();
    if (cam) cam->cleanUp();
    app.special->clear();
}

void SceneGame::destroy() {
    // Only the reporting to the board and to this screen ends here; the state and the controller
    // themselves live on until the destructor.
    if (state && board) state->removeObserver(board.get());
    if (controller) controller->removeListener(this);
}

void SceneGame::overlayBegan(const std::string& overlay) {
    // Once the result is up (the match given up from the pause overlay) the match is over:
    // a battle still on its timer must not decide it a second time underneath.
    if (overlay != "SceneResult") return;
    // Giving up is done from an overlay while the controller may be halfway through a battle, so
    // it has to be told; closing the scene comes later.
    if (controller) controller->abandon();
    // The battle that was stopped leaves nothing behind under the result: no panel, no rings.
    if (panel) panel->remove();
    if (board) board->removeRings();
}

void SceneGame::overlayEnded(const std::string&) {
    // The speed may have been changed on the overlay, so it is read again and takes effect in the
    // running match. With nothing stored it is 1.
    if (controller) controller->setSpeed(app.database->getappHelp("speed").value_or(1));
}

// ---- Building ---------------------------------------------------------------------------

bool SceneGame::buildState(const engine::SceneParams& params) {
    // The mode chooses the source: "online" takes the server's start event, "load" the saved
    // match, and anything else needs a map number and a player table for a new one. A branch that
    // fails leaves state empty and the reason in setupError, and enter() picks its message from
    // the flags set on the way.
    const screens::GameArgs args = screens::GameArgs::fromParams(params.get());
    const int speed = app.database->getappHelp("speed").value_or(1);
    const int difficulty = app.database->getappHelp("ishard").value_or(1);
    rng.reseed(sources.seed ? sources.seed() : SeededRandom::clockSeed());
    // The recorder is made in every mode, online included, because create() attaches it and
    // historyOf() asks it for the entry at the end. It draws from rng, which is seeded just
    // before.
    recorder = std::make_unique<MatchRecorder>(rng, sources.saver, sources.keepMoves);

    resuming = args.mode == "load";
    if (args.mode == "online") {
        std::optional<Board> board =
            app.online && args.map && sources.mapBoard ? sources.mapBoard(*args.map) : std::nullopt;
        if (!board) {
            setupError = "no online match is open";
        } else {
            onlinePlay = std::make_unique<OnlinePlay>(app, app.online->session());
            // When there is nothing to play yet the object is dropped again, since the rest of the
            // screen takes a non-null onlinePlay to mean that an online match is running.
            if (!onlinePlay->buildState(*board, state, setupError)) onlinePlay.reset();
        }
    } else if (resuming) {
        if (!sources.resume) {
            setupError = "no saved match can be read in this build";
        } else if (auto resumed = sources.resume(difficulty, speed, setupError)) {
            state = std::move(*resumed);
            // A resumed match is played with the settings as they stand now, so a player who
            // changed the difficulty or speed since then gets the new values.
            state->difficulty = difficulty;
            state->setSpeed(speed);
            std::string why;
            if (!recorder->resume(sources.savedMoves ? sources.savedMoves() : std::nullopt, why))
                app.rt.log.prt("[SceneGame]: the history keeps this match without its moves: " + why);
        } else {
            // Asked only after the resume has failed. The answer decides in enter() whether the
            // save is deleted or left in place with the message about the game's own files.
            keptForRepair = sources.resumeKeptSave && sources.resumeKeptSave();
        }
    } else if (!args.map) {
        setupError = "a new match needs a map number";
    } else if (auto kinds = slotKindsFromJson(args.playerTable.get(), setupError)) {
        std::optional<Board> board = sources.mapBoard ? sources.mapBoard(*args.map) : std::nullopt;
        if (!board) {
            // Set only for a new match, so that enter() can say the board was refused without
            // touching an unfinished match that is still stored.
            boardRefused = true;
            setupError = "map " + std::to_string(*args.map) + " is not in the board documents";
        } else {
            NewMatchOptions options;
            options.mapNumber = *args.map;
            options.slots = *kinds;
            options.difficulty = difficulty;
            options.speed = speed;
            // The recorder must begin before newMatch(), which draws its chances through
            // recorder->random(); those draws then belong to the match just begun.
            recorder->beginNew(options);
            state = newMatch(*board, options, recorder->random(), setupError);
        }
    }
    if (!state) app.rt.log.prt("[SceneGame]: cannot open the match: " + setupError);
    return state.has_value();
}

void SceneGame::buildHud() {
    const double W = app.contentWidth, H = app.contentHeight;
    scoreBarFrame = app.frame(*scoreLayer, "bar_1");
    scoreBarFrame->x = W / 2;
    scoreBarFrame->y = 50;
    topBar = app.frame(*hudLayer, "bar");
    topBar->minTouchSide = app.ui->minimumTouchSide();  // the thin bar's toggle, a fingertip high
    topBar->x = W / 2;
    topBar->y = 21;
    hud.setTopBar(topBar);

    // Colour 1 has the first place and is not taken from the slot table. On a screen 1136 wide it
    // stands at 568 - 322 = 246.
    buildPortrait(1, "player_0", "player_lose", portraitX(W, 0));
    for (const Slot& slot : state->players.slots) {
        // An empty seat is skipped but its gap is not closed, because x follows slot.slot: at a
        // width of 1136, slot 2 stands at 246 + 194 = 440 whether or not slot 1 is filled.
        if (slot.kind == SlotKind::None) continue;
        const bool human = slot.kind == SlotKind::Player;
        buildPortrait(slot.colour, slotPortraitFrame(slot), human ? "player_lose" : "robot_lose",
                      portraitX(W, slot.slot));
    }

    // Each colour has its own End Turn button, all at the same spot and hidden at first. They are
    // stored by colour number, so entry 0 stays empty; the picture follows the image key, which
    // need not equal the colour.
    for (int c = 1; c <= state->colours; ++c) {
        const std::string key = state->colourImageKey(c);
        auto b = presentation::frameButton(app, *hudLayer, "btn_endturn_" + key, W - 150, 40,
                                           [this] { pressEndTurn(); });
        b->isVisible = false;
        endTurnButtons[static_cast<std::size_t>(c)] = b;
    }
    pauseButton = presentation::frameButton(app, *hudLayer, "btn_pause", 70, 40, [this] { pressPause(); });
    pauseButton->xScale = pauseButton->yScale = 0.7;
    mercenaryButton = MatchHud::mercenaryButton(app, *hudLayer, [this] { useMercenaries(); });
    auto marker = app.frame(*hudLayer, "specialHelp");
    marker->isVisible = false;
    hud.setMarker(marker);
    hintButton = presentation::frameButton(app, *hudLayer, "btn_hint", 80, H - 80, [this] { pressHint(); });
    hintButton->isVisible = false;
}

// The portrait and the score text share one x, so a colour's score lines up with its face. Both
// are filed under the colour number.
void SceneGame::buildPortrait(int colour, const std::string& face, const std::string& eliminated, double x) {
    portraits.add(*hudLayer, colour, face, eliminated, x);

    auto score = hud.addScore(colour, x);
    score->name = "score";
}

void SceneGame::buildBoard() {
    // Free-match forts stand 20 units higher than the design board; hard matches fog numbers.
    BoardView::Options options;
    options.lift = 20;
    options.fog = true;
    options.ownersAtBuild = true;
    options.ringTurnMs = ringTurnMs;
    // A generated board is painted on the way in (the loading scene); on a screen reached another
    // way (a replay from the history) its picture comes in once painted.
    app.boardPictures->request(state->mapNumber);
    // Fort touches come back through touchFort(), which holds the guards, so the board view need
    // not know about banners or online turns.
    board = std::make_unique<BoardView>(app, *boardLayer, *state, options, [this](int no) { touchFort(no); });
    board->build(state->mapNumber);
}

void SceneGame::buildDecoration() {
    const double W = app.contentWidth, H = app.contentHeight;
    // The same weatherForMap() call picks the images here and the loops in startDecoration(), so
    // the two always agree for a map. Each image starts beyond the screen's edge: snow above the
    // top, clouds left of the side.
    switch (weatherForMap(state->mapNumber)) {
        case Weather::Snow:
            for (int i = 0; i < 2; ++i) {
                auto flake =
                    app.rt.display.newImage(*decoLayer, i == 0 ? "image/snow01.png" : "image/snow02.png");
                flake->x = W / 2;
                flake->y = -384;
                flake->name = "snow";
                weather[static_cast<std::size_t>(i)] = flake;
            }
            break;
        case Weather::Clouds:
            for (int i = 0; i < 2; ++i) {
                auto cloud =
                    app.rt.display.newImage(*decoLayer, i == 0 ? "image/cloud01.png" : "image/cloud02.png");
                cloud->x = -568;
                cloud->y = H / 2;
                cloud->name = "cloud";
                weather[static_cast<std::size_t>(i)] = cloud;
            }
            break;
        case Weather::None:
            break;
    }
}

void SceneGame::startDecoration() {
    switch (weatherForMap(state->mapNumber)) {
        case Weather::Snow:
            // A fall takes 20 s, so starting the second image 10 s late keeps the two half a fall
            // apart: as one is halfway down, the other starts from the top.
            loopSnow(weather[0], 0);
            loopSnow(weather[1], 10000);
            break;
        case Weather::Clouds:
            // The clouds differ in speed, so their spacing keeps changing: the first sets off at
            // 0, 30 and 60 s, the second at 15, 35 and 55 s.
            loopCloud(weather[0], 30000, 0);
            loopCloud(weather[1], 20000, 15000);
            break;
        case Weather::None:
            break;
    }
}

// One pass to the right, then back to the left edge and round again. The delay counts for the
// first pass only. On a screen 1136 wide the cloud goes from -568 to 1704. If the image has been
// removed meanwhile, its handle is empty and the loop ends.
void SceneGame::loopCloud(const engine::Ref<engine::Image>& cloud, int passMs, int delayMs) {
    if (!cloud) return;
    engine::TransitionProps across;
    across.x = app.contentWidth / 2.0 + 1136;
    app.rt.managedTransitions.to(cloud, across, timed(passMs, delayMs, [this, cloud, passMs] {
                                     if (auto* c = cloud.get()) c->x = -568;
                                     loopCloud(cloud, passMs, 0);
                                 }));
}

// The same loop going down: at a height of 768 the image falls from -384 to 1152, then jumps back
// up and starts again without a delay.
void SceneGame::loopSnow(const engine::Ref<engine::Image>& flake, int delayMs) {
    if (!flake) return;
    engine::TransitionProps down;
    down.y = app.contentHeight / 2.0 + 768;
    app.rt.managedTransitions.to(flake, down, timed(20000, delayMs, [this, flake] {
                                     if (auto* f = flake.get()) f->y = -384;
                                     loopSnow(flake, 0);
                                 }));
}

// ---- Portraits, buttons ----------------------------------------------------------------

void SceneGame::showEndTurn(int colour, bool shown) {
    // Numbers outside the table are ignored, and a colour that is not in this match has an empty
    // handle, so callers may pass any colour.
    if (colour < 1 || colour > MatchState::maxColours) return;
    if (auto* b = endTurnButtons[static_cast<std::size_t>(colour)].get()) b->isVisible = shown;
}

void SceneGame::setControlsForTurn(const TurnStart& turn) {
    if (onlinePlay) {
        // Online, the other players' turns are theirs, on their devices; no pause, no hint.
        if (turn.human && onlinePlay->isLocal(turn.colour)) showEndTurn(turn.colour, true);
        return;
    }
    // On a computer's turn these three are hidden. The End Turn button is only ever shown here;
    // turnEnded() is what hides it.
    if (auto* p = pauseButton.get()) p->isVisible = turn.human;
    if (auto* m = mercenaryButton.get()) m->isVisible = turn.human && turn.showMercenaries;
    if (auto* h = hintButton.get()) h->isVisible = turn.human;
    if (turn.human) showEndTurn(turn.colour, true);
}

// ---- Controls --------------------------------------------------------------------------

bool SceneGame::inputBlocked() const { return !state || state->matchOver; }

void SceneGame::touchFort(int fortNo) {
    // A decided match takes no more input: the "win" is on its way to the result overlay.
    if (inputBlocked()) return;
    if (banner && banner->blocking()) return;  // the hand-off: the next player has not seen it yet
    if (onlinePlay && !onlinePlay->mayAct(*state)) return;
    clearHint();
    // The board changes its own selection inside touch() and reports what came of it. The cases
    // below only bring the camera, the odds and the buttons into line, or pass the attack on.
    const BoardView::Touch touch = board->touch(fortNo, *controller);
    switch (touch.kind) {
        case BoardView::Touch::Kind::Selected:
            selected(fortNo);
            break;
        case BoardView::Touch::Kind::Attack:
            // The screen leaves its selecting state before the move is played, so the reports the
            // attack sets off find the camera on and no odds badges on the board.
            cam->switch_(true);
            odds->clear();
            showEndTurn(state->currentColour, true);
            if (onlinePlay)
                onlinePlay->send(touch.attack);
            else
                controller->play(touch.attack);
            break;
        case BoardView::Touch::Kind::Cleared:
            deselected();
            break;
        case BoardView::Touch::Kind::Ignored:
            break;
    }
}

void SceneGame::selected(int fortNo) {
    // The camera is off while a fort is selected. Each way out of a selection, by clearing it,
    // attacking or ending the turn, has to switch it on again.
    cam->switch_(false);
    // Read at every selection, like every setting: the options may have changed it meanwhile.
    if (app.database->getExtraSetting("odds").value_or(1) != 0)
        odds->show(*state, controller->rules(), fortNo, board->allTokens(), barsBottom());
}

// The lowest edge of the bars over the board, the score bar's at rest: it may slide back in at any
// time, and its scores stand over the board until then.
double SceneGame::barsBottom() const {
    double bottom = 0;
    // A bar's y is its middle, so half its scaled height is added: one 60 high at y 50 with yScale
    // 1 ends at 80. A bar that does not exist is passed over, and with none the answer is 0.
    for (const engine::Image* bar : {topBar.get(), scoreBarFrame.get()})
        if (bar) bottom = std::max(bottom, bar->y + bar->height * bar->yScale / 2);
    return bottom;
}

// For when the screen itself ends a selection: the board is cleared first, then the rest follows.
// After a touch that made the board clear its own selection, deselected() alone is enough.
void SceneGame::deselect() {
    board->clearSelection();
    deselected();
}

void SceneGame::deselected() {
    odds->clear();
    cam->switch_(true);
    showEndTurn(state->currentColour, true);
}

void SceneGame::pressEndTurn() {
    if (inputBlocked() || state->battleRunning || endTurnLocked) return;
    if (onlinePlay && !onlinePlay->mayAct(*state)) return;
    // The lock is set before the move goes out and lifted by a timer, so a quick second press
    // cannot end the next player's turn as well. A press refused above does not start it.
    endTurnLocked = true;
    app.rt.managedTimers.performWithDelay(endTurnGuardMs, [this](int) { endTurnLocked = false; });
    app.music->ui_correct();
    clearHint();
    if (board->selected()) {
        board->clearSelection();
        cam->switch_(true);
        odds->clear();
    }
    if (onlinePlay)
        onlinePlay->send(match::Move::endTurn());
    else
        controller->play(match::Move::endTurn());
}

void SceneGame::pressPause() {
    if (inputBlocked()) return;
    app.music->ui_correct();
    screens::PauseExtras extras;
    extras.battleLog = battleLogToJson(controller->battleLog(), *state);
    // Colour 1 is the person in a single-player match, so the luck shown is theirs.
    extras.luck = luckToJson(state->luck.of(1));
    nlohmann::json places = nlohmann::json::object();
    for (const Fort& f : state->allForts()) {
        const engine::Point p = fortScreenPosition(f.no);
        // JSON keys are strings, so fort 7 is stored under "7" as [x, y]. These are screen
        // positions at the moment of the press, with the camera where it stands now.
        places[std::to_string(f.no)] = {p.x, p.y};
    }
    extras.fortPlaces = places;
    // Given up from the pause overlay, the match ends as it stands now.
    extras.history = historyOf("given up", 0);
    app.s->pause(state->isMultiplayer, playerTableToJson(state->players), state->mapNumber, extras);
}

void SceneGame::toggleScoreBar() { hud.toggle(); }

void SceneGame::useMercenaries() {
    // Mercenaries are for colour 1 alone, on its own turn, in a single-player match, and only
    // while the state says they are ready. A tap that fails this does nothing, whereas running out
    // of stored helps below gives a sound.
    if (inputBlocked() || !state->humanTurn || state->currentColour != 1 || !state->mercenaryReady ||
        state->isMultiplayer)
        return;
    const int helpNum = app.database->getappHelp("helpNum").value_or(0);
    if (helpNum < 1) {
        app.music->ui_incorrect();
        return;
    }
    app.music->add();
    if (!hud.shown()) hud.slide(true);
    // The stored count is paid at once, so 3 becomes 2 even if the match is left before the
    // animation ends.
    app.database->updataappHelp("helpNum", helpNum - 1);
    // The flight is given the button while it is still showing; hiding it comes after.
    if (mercenaryButton.get()) hud.flyBonus(*hudLayer, *mercenaryButton, mercenaryFlights);
    if (auto* b = mercenaryButton.get()) b->isVisible = false;

    auto score = hud.score(1);
    if (auto* t = score.get()) {
        // The score jumps to three times its size and shrinks back to normal within a second,
        // drawing the eye to the number that is about to rise.
        t->xScale = t->yScale = 3;
        engine::TransitionProps normal;
        normal.xScale = normal.yScale = 1;
        app.rt.managedTransitions.to(score, normal, timed(1000));
    }
    hud.countBonus([this] {
        // The texts may have been refreshed meanwhile on other colours; colour 1's is
        // set from the rules again so the count can never leave it wrong.
        if (controller) controller->refreshScores();
    });
    // Played last, once the count-up is running, so a score change caused by the move finds colour
    // 1's text already taken by the count.
    controller->play(match::Move::useMercenaries());
}

// ---- The hint ---------------------------------------------------------------------------

void SceneGame::pressHint() {
    // No hint is offered on a computer's turn, during a battle panel or for a position the planner
    // cannot take in. A second press, while planning or with the hint up, takes it away instead.
    if (inputBlocked() || !state->humanTurn || state->panelShowing || !ExpertPlanner::fits(*state)) return;
    if (banner && banner->blocking()) return;
    app.music->ui_correct();
    if (hint || hintRunning) {
        clearHint();
        return;
    }
    // A selection is ended first, so its odds badges do not lie among the hint's marks and the
    // camera is on again.
    if (board->selected()) deselect();
    // Planned for the colour at play, from what it can see: numbers hidden from it are not read.
    hintPlanner.begin(*state, controller->rules(), state->currentColour);
    // Has to be set before the first slice, since hintSlice() returns at once when it is false.
    hintRunning = true;
    hintSlice();
}

void SceneGame::hintSlice() {
    if (!hintRunning) return;
    // One slice of work is done per call, and a true answer means the plan is complete. The first
    // slice runs within the press itself, so a short plan shows without waiting for a frame.
    if (hintPlanner.stepFor(hintPlanner.settings().sliceWork)) {
        hintRunning = false;
        showHint(hintPlanner.result());
        return;
    }
    // The rest on the next frames, a slice each, as the computer's planning runs.
    hintTimer = app.rt.managedTimers.performWithDelay(1, [this](int) {
        // This timer has fired, so its handle is emptied before the next slice may store a new
        // one. Otherwise clearHint() could try to cancel a timer that is already done.
        hintTimer = {};
        hintSlice();
    });
}

void SceneGame::showHint(const PlannedMove& move) {
    // Kept even when the advice is to end the turn and no marks are drawn, because the next press
    // and the dump both look here to see whether a hint is up.
    hint = move;
    if (move.endsTurn()) {
        pulseEndTurn(true);
        return;
    }
    auto& d = app.rt.display;
    // All marks go into one group on the board layer, so they follow the camera with the forts and
    // clearHint() can remove them in one step.
    hintMarks = d.newGroup(*boardLayer);
    hintMarks->name = "hint";
    const engine::Group* from = board->at(move.from).group();
    const engine::Group* to = board->at(move.to).group();
    if (!from || !to) return;
    auto ring = app.frame(*hintMarks, "hint_ring");
    ring->x = from->x;
    ring->y = from->y;
    app.special->rotate(ring, 360, 6000, 0);
    // The arrow runs from the ring's rim to the target's, turned along the line between them.
    const double dx = to->x - from->x, dy = to->y - from->y;
    // The 70 units leave room for the rims at both ends: forts 270 apart get an arrow 200 long,
    // scale 1.0. From 100 apart downwards the length stays at 30, scale 0.15, so it never shrinks
    // to nothing or turns negative.
    const double length = std::max(std::hypot(dx, dy) - 70, 30.0);
    auto arrow = app.frame(*hintMarks, "hint_arrow");
    arrow->x = (from->x + to->x) / 2;
    arrow->y = (from->y + to->y) / 2;
    arrow->xScale = length / 200.0;
    arrow->yScale = 0.8;
    // atan2 gives radians and the display wants degrees. With y growing downwards, a target
    // equally far right and below gives 45, a turn clockwise.
    arrow->rotation = std::atan2(dy, dx) * 180.0 / M_PI;
    auto badge = app.frame(*hintMarks, "odds_badge");
    badge->x = arrow->x;
    badge->y = arrow->y - 26;
    auto odds =
        d.newText(*hintMarks, {percentText(move.chance), app.front, 22 + app.frontSize, std::nullopt});
    odds->x = badge->x + app.frontX;
    odds->y = badge->y - 2 + app.frontY;
    odds->name = "hintOdds";
}

void SceneGame::clearHint() {
    // Covers every stage of a hint, whether it is being planned, drawn on the board or pulsing the
    // button, and does no harm when there is none. That is why touches, attacks, turn ends and
    // leaving the scene can all call it without asking.
    hintRunning = false;
    if (hintTimer) app.rt.managedTimers.cancel(hintTimer);
    hintTimer = {};
    hint.reset();
    if (auto* g = hintMarks.get()) g->removeSelf();
    hintMarks = {};
    pulseEndTurn(false);
}

void SceneGame::pulseEndTurn(bool on) {
    // The old pulse is always undone before a new one starts, so there is at most one timer and no
    // button is left half faded. Calling with false does just this part.
    if (pulseTimer) app.rt.managedTimers.cancel(pulseTimer);
    pulseTimer = {};
    // The button that pulsed is the one put back, whoever's turn it is by now.
    if (auto* b = pulsedButton.get()) b->alpha = 1;
    pulsedButton = {};
    if (!on || !state) return;
    auto button = endTurnButtons[static_cast<std::size_t>(state->currentColour)];
    if (!button) return;
    pulsedButton = button;
    pulseTimer = app.rt.managedTimers.performWithDelay(
        400,
        [button](int run) {
            // Odd runs fade the button and even runs restore it, so at 400 ms a run one full pulse
            // takes 0.8 s.
            if (auto* b = button.get()) b->alpha = run % 2 == 1 ? 0.45 : 1.0;
        },
        0);
}

nlohmann::json SceneGame::hintToJson() const {
    // Three answers are possible: the work done so far while planning, null when there is no hint,
    // and otherwise the plan with its reason in words.
    if (hintRunning) return {{"thinking", true}, {"work", hintPlanner.workDone()}};
    if (!hint) return nullptr;
    // The side is named by its image key and not its colour number, and std::stoi needs that key
    // to begin with digits. A reason that concerns no colour passes 0.
    const int aboutKey = hint->reason.colour > 0 ? std::stoi(state->colourImageKey(hint->reason.colour)) : 0;
    const std::string words = reasonWords(hint->reason, TurnBanner::sideName(aboutKey));
    if (hint->endsTurn()) return {{"endTurn", true}, {"reason", words}, {"work", hint->work}};
    return {{"from", hint->from}, {"to", hint->to},     {"capture", hint->chance},
            {"reason", words},    {"work", hint->work}, {"endTurn", false}};
}

// ---- Board marks -----------------------------------------------------------------------

void SceneGame::showArrow(int fortNo) {
    FortToken& t = board->at(fortNo);
    // One arrow per fort at a time: a second request while the first is still rising is dropped.
    if (t.arrowShowing) return;
    t.arrowShowing = true;
    auto arrow = app.frame(*boardLayer, "up");
    arrow->x = t.group()->x;
    arrow->y = t.group()->y;
    arrow->name = "arrow";
    engine::TransitionProps rise;
    rise.y = arrow->y - arrowRise;
    engine::DisplayRef ref = arrow;
    // The fort token is held by a plain pointer, which may outlive the board. The finish therefore
    // checks the token's group handle first and writes to the token only while that group still
    // exists.
    FortToken* token = &t;
    engine::Ref<engine::Group> tokenGroup = t.groupRef();
    app.rt.managedTransitions.to(arrow, rise, timed(arrowMs, 0, [ref, token, tokenGroup] {
                                     if (auto* a = ref.get()) a->removeSelf();
                                     if (tokenGroup) token->arrowShowing = false;
                                 }));
}

// ---- What the rules report -------------------------------------------------------------

void SceneGame::turnStarted(const TurnStart& turn) {
    portraits.markCurrent(turn.colour);
    if (turn.human) fastTurns->showMarker(false);
    // The tip about speeding up shows on computer turns that are not fast yet, and only while it
    // is stored as 0. A missing entry counts as already seen; the first successful speed-up stores
    // 1.
    fastTurns->showHint(!turn.human && !controller->fastTurns() &&
                        app.database->getTip("speedUpTap").value_or(1) == 0);
    // Several people share the device: name whose turn it is before the board takes a touch.
    if (turn.human && state->isMultiplayer && !onlinePlay)
        banner->show(std::stoi(state->colourImageKey(turn.colour)));
    // The forts blink to call the player back to the board, which the opening turn does not need.
    if (turn.human && !turn.first) board->blinkForts(turn.colour);
    setControlsForTurn(turn);
}

void SceneGame::colourEliminated(int colour, bool) {
    // The beaten colour is made the current one for the moment, so its lost face appears lowered
    // and without dimming. The next turnStarted() moves the mark on.
    portraits.markCurrent(colour);
    portraits.showEliminated(colour);
}

void SceneGame::turnEnded(int colour) {
    clearHint();
    if (auto* h = hintButton.get()) h->isVisible = false;
    // Uses the colour that was reported, not the state's current one, so the right button is
    // hidden even if the state has already moved on.
    showEndTurn(colour, false);
    if (!controller->isComputerSeat(colour)) fastTurns->humanTurnEnded(app.rt.clock.now());
}

void SceneGame::reinforced(const ReinforceReport& report) {
    if (report.cue) app.music->up();
    // The report may list a fort several times, and the set lets each one through once: placed
    // forts 4, 4, 7 give arrows on 4 and 7.
    std::set<int> shown;
    for (int no : report.placed)
        if (shown.insert(no).second) showArrow(no);
}

void SceneGame::scoresChanged(const MatchState& s) {
    hud.showScores(s);  // the count-up owns colour 1's text until it ends
}

void SceneGame::attackStarted(int from, int to) {
    // The hint was planned for the position before this attack, so it goes before the battle is
    // shown.
    clearHint();
    board->showAttack(from, to);
}

double SceneGame::screenY(int fortNo) const { return fortScreenPosition(fortNo).y; }

void SceneGame::attackResolved(const AttackReport& report) {
    // At speed 3 the battle runs without its panel. Both calls below are still made and told so,
    // since the board has an outcome to show either way, and the panel takes the roll before the
    // board reads from it.
    const bool panelShown = state->speed != 3;
    panel->showRoll(*state, report, screenY(report.from), screenY(report.to), panelShown);
    board->showOutcome(*panel, report, shieldLook, panelShown);
}

void SceneGame::attackFinished(int from, int to) { board->endAttack(*panel, from, to); }

void SceneGame::matchDecided(const MatchResult&, int) {
    // From here on the screen takes no input (inputBlocked); a pending selection ends, and no End
    // Turn is left to show under the result (the deciding attack's turn never ends).
    if (board->selected()) deselect();
    // This has to come after deselect(), which shows the current colour's End Turn button again.
    // Going up to maxColours is fine, as colours without a button are passed over.
    for (int c = 1; c <= MatchState::maxColours; ++c) showEndTurn(c, false);
    clearHint();
    if (auto* h = hintButton.get()) h->isVisible = false;
    fastTurns->showMarker(false);
    fastTurns->showHint(false);
}

nlohmann::json SceneGame::historyOf(const std::string& result, int winner) const {
    // A problem is logged and the entry is returned all the same, so the match still reaches the
    // history even if it cannot be replayed there. The board is fetched anew by map number, and a
    // winner of 0 means nobody won.
    std::string problem;
    nlohmann::json entry =
        recorder->historyOf(*state, sources.mapBoard ? sources.mapBoard(state->mapNumber) : std::nullopt,
                            result, winner, problem);
    if (!problem.empty()) app.rt.log.prt("[SceneGame]: the history cannot replay this match: " + problem);
    return entry;
}

void SceneGame::matchEnded(const MatchResult& result) {
    screens::ResultArgs args;
    args.map = result.mapNumber;
    args.playerTable = playerTableToJson(state->players);
    args.type = result.result();
    args.nowturn = result.nowturn;
    args.isMultiplayer = result.isMultiplayer;
    args.luck = luckToJson(state->luck.of(1));
    args.online = onlinePlay != nullptr;
    // Whoever took every fort won; a single-player match is won or lost as colour 1 saw it.
    int winner = 0;
    // If no colour holds every fort, winner stays 0, which is what a match given up midway gives.
    for (int c = 1; c <= state->colours; ++c)
        if (state->ownsAll(c)) winner = c;
    // A single-player match is "won" on a win and "lost" otherwise. With several people on the
    // device it is "won" when some colour holds every fort and "given up" when none does.
    std::string outcome = result.outcome == MatchOutcome::Win && !state->isMultiplayer ? "won"
                          : state->isMultiplayer ? (winner ? "won" : "given up")
                                                 : "lost";
    // An online match is this device's: won or lost as its own colour saw it, its seat marked.
    if (onlinePlay) outcome = winner == onlinePlay->localColour() ? "won" : "lost";
    nlohmann::json history = historyOf(outcome, winner);
    // The test for "summary" matters because operator[] on a JSON object adds a missing key, which
    // would put an empty summary into the entry.
    if (onlinePlay && history.contains("summary"))
        for (nlohmann::json& seat : history["summary"]["seats"])
            if (seat.value("colour", 0) == onlinePlay->localColour()) seat["you"] = true;
    args.history = std::move(history);
    app.s->gotoResult(args);
}

// ---- Dumps -----------------------------------------------------------------------------

const FortToken* SceneGame::token(int fortNo) const { return board ? board->token(fortNo) : nullptr; }

engine::Point SceneGame::fortScreenPosition(int fortNo) const {
    // Without a board the answer is a default point, so callers need no check of their own.
    return board ? board->fortScreenPosition(fortNo) : engine::Point{};
}

std::vector<std::string> SceneGame::visibleButtons() const {
    std::vector<std::string> names;
    // Every handle is tested first, because entry 0 and the colours not in play have no button.
    for (const auto& b : endTurnButtons)
        if (auto* button = b.get(); button && button->isVisible) names.push_back(button->name);
    if (auto* p = pauseButton.get(); p && p->isVisible) names.push_back(p->name);
    if (auto* m = mercenaryButton.get(); m && m->isVisible) names.push_back(m->name);
    if (auto* h = hintButton.get(); h && h->isVisible) names.push_back(h->name);
    return names;
}

std::string SceneGame::shownScore(int colour) const { return hud.shownScore(colour); }

std::optional<bool> SceneGame::scriptCommand(const std::vector<std::string>& words, std::string& error) {
    return tapFort(app.rt, words, error);
}

void SceneGame::dump(nlohmann::json& out) const {
    // With no match nothing is written, so "match" is missing from the dump altogether.
    if (!state) return;
    if (onlinePlay) {
        out["online"] = onlinePlay->dump();
        out["online"]["mayAct"] = onlinePlay->mayAct(*state);
    }
    nlohmann::json forts = nlohmann::json::array();
    for (const Fort& fort : state->allForts()) {
        const engine::Point p = fortScreenPosition(fort.no);
        const FortToken* t = token(fort.no);
        // "troops" is the real count even where the screen keeps it from the player; "hidden"
        // tells whether the number is covered.
        forts.push_back({{"no", fort.no},
                         {"flag", fort.getFlag()},
                         {"troops", fort.getNumber()},
                         {"links", fort.linkTable},
                         {"hidden", t ? t->isNumberHidden() : false},
                         {"x", p.x},
                         {"y", p.y}});
    }
    nlohmann::json reserve = nlohmann::json::array();
    nlohmann::json scores = nlohmann::json::array();
    for (int c = 1; c <= state->colours; ++c) {
        reserve.push_back(state->reserve[c]);
        const std::string shown = shownScore(c);
        // A colour whose score text is empty is written as null, which keeps it apart from a score
        // of 0 and leaves the list in colour order.
        scores.push_back(shown.empty() ? nlohmann::json() : nlohmann::json(hud.shownNumber(c)));
    }
    out["match"] = {{"map", state->mapNumber},
                    {"current", state->currentColour},
                    {"humanTurn", state->humanTurn},
                    {"forts", forts},
                    {"reserve", reserve},
                    {"scores", scores},
                    {"buttons", visibleButtons()},
                    {"selected", selectedFort() ? nlohmann::json(*selectedFort()) : nlohmann::json()},
                    {"panel", panel && panel->isUp()},
                    {"over", state->matchOver}};
    nlohmann::json luck = nlohmann::json::array();
    for (int c = 1; c <= state->colours; ++c) luck.push_back(luckToJson(state->luck.of(c)));
    nlohmann::json& m = out["match"];
    // The parts are tested one by one because create() fills the state before it makes them, so a
    // state alone does not prove that they exist.
    m["odds"] = odds ? odds->toJson() : nlohmann::json::array();
    m["luck"] = std::move(luck);
    m["log"] = controller ? battleLogToJson(controller->battleLog(), *state) : nlohmann::json::array();
    m["banner"] = banner && banner->shownSide() ? nlohmann::json(*banner->shownSide()) : nlohmann::json();
    m["fast"] = controller && controller->fastTurns();
    m["speedUpHint"] = fastTurns && fastTurns->hintShown();
    m["hint"] = hintToJson();
}

}  // namespace match
