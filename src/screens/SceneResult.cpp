/*
 * Stores a finished match and then draws its result panel over the dimmed board. create fixes the
 * order: the parameters are read, recordResult writes the outcome, the buttons are built, and then
 * either the multiplayer or the single-player layout, which reads the level change that
 * recordResult returned. The panel lives in one group, content, so that enter can drop it in as a
 * whole while the dimming picture stays still. Two things go on after create: the level bar, which
 * may run a second time on a new scale, and the dice line of an online match, which a timer keeps
 * up to date.
 */
#include "screens/SceneResult.h"

#include <nlohmann/json.hpp>

#include "match/BoardGenerator.h"
#include "match/battleLogJson.h"
#include "match/playerTableJson.h"
#include "presentation/frameNames.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color panelText{110, 66, 44, 255};

}  // namespace

SceneResult::SceneResult(screens::ScreenContext& app) : app(app) {}

// The dice poll captures this and can tick for about 10 seconds, longer than the overlay may stay
// open, so it has to be cancelled here. The other delays in this class are started with content as
// their last argument; this one is not.
SceneResult::~SceneResult() { app.rt.timers.cancel(diceTimer); }

// A value that is absent or of the wrong type leaves its member at the default. An empty type
// matters: the single-player tests compare with "lose" and take it as a win, while the multiplayer
// layout demands "win" and shows the failure title.
void SceneResult::readParams(const engine::SceneParams& params) {
    const nlohmann::json& p = params.get();
    if (!p.is_object()) return;
    if (p.contains("r_scene") && p["r_scene"].is_number_integer()) map = p["r_scene"].get<int>();
    if (p.contains("r_player")) players = p["r_player"];
    if (p.contains("r_type") && p["r_type"].is_string()) type = p["r_type"].get<std::string>();
    if (p.contains("r_nowturn") && p["r_nowturn"].is_number_integer()) nowturn = p["r_nowturn"].get<int>();
    // gotoResult sends null when the caller did not say, so the type check comes before the read;
    // null then means single-player, and the match is ranked.
    multiplayer = p.contains("r_isMultiplayer") && p["r_isMultiplayer"].is_boolean() &&
                  p["r_isMultiplayer"].get<bool>();
    if (p.contains("r_luck")) luck = match::luckFromJson(p["r_luck"]);
    if (p.contains("r_history") && p["r_history"].is_object()) {
        const nlohmann::json& h = p["r_history"];
        history = persistence::historyEntryFromJson(h);
        story = match::storyFromJson(h.value("story", nlohmann::json()));
        // A key that is not an integer becomes 0 instead of being dropped, so the later keys keep
        // their positions in the list.
        if (h.contains("keys") && h["keys"].is_array())
            for (const auto& k : h["keys"]) storyKeys.push_back(k.is_number_integer() ? k.get<int>() : 0);
    }
    online = p.contains("r_online") && p["r_online"] == true;
}

// An online match's dice: each device played the match again from the seed the server revealed.
// The answer may still be on its way when the overlay opens; the line follows it.
void SceneResult::showDice() {
    if (!online) return;
    // The match was the server's: playing it again here would be a match on this device alone.
    if (auto* b = restartButton.get()) b->isVisible = false;
    diceLine = app.rt.display.newText(*content, {"", app.front, 24 + app.frontSize, std::nullopt});
    diceLine->color = panelText;
    diceLine->x = cx;
    diceLine->y = cy + 140;
    diceLine->name = "dice_line";
    auto update = [this] {
        auto* t = diceLine.get();
        if (!t) return;
        // Three states: no value while the answer is still out (or there is no online service),
        // then true or false.
        std::optional<bool> verified = app.online ? app.online->session().diceVerified() : std::nullopt;
        if (!verified)
            t->setText("Checking the dice...");
        else if (*verified)
            t->setText("Dice verified");
        else
            t->setText("The dice do not match the server's seed!");
    };
    // The text was created empty, so it is filled once now rather than after the first 200 ms.
    update();
    // 50 ticks of 200 ms follow the answer for 10 seconds; after that the line keeps the last text
    // it was given.
    diceTimer = app.rt.timers.performWithDelay(
        200, [update](int) { update(); }, 50);
}

void SceneResult::create(const engine::SceneParams& params) {
    readParams(params);

    // The result is stored before anything is drawn, as one transaction (Scenes::recordResult).
    FinishedMatch finished;
    finished.ranked = !multiplayer;
    // The same test as in buildSinglePlayer; the two must agree, or the stored result and the
    // title would differ. For a multiplayer match recordResult does not look at it.
    finished.won = type != "lose";
    finished.opponents = match::opponentCountFromJson(players.get());
    finished.opensEveryMap = true;
    // Luck totals belong to ranked matches, so a multiplayer match's figures are not handed on
    // even when r_luck came along.
    if (luck && finished.ranked)
        finished.luck = persistence::LuckTotals{luck->attacks, luck->captures, luck->expected};
    finished.history = history;
    // Holds a value for a ranked match and stays empty for a multiplayer one. It must be set
    // before buildSinglePlayer, which reads it unchecked.
    change = app.s->recordResult(finished);

    auto dim = app.rt.display.newImage(view(), "image/pause_bg.png");
    dim->x = app.contentWidth / 2.0;
    dim->y = app.contentHeight / 2.0;
    dim->name = "pause_bg";
    content = app.rt.display.newGroup(view());

    cx = app.contentWidth / 2.0;
    cy = app.contentHeight / 2.0;
    auto panel = app.frame(*content, "result_bg");
    panel->x = cx;
    panel->y = cy;
    // The fallback size keeps the layout usable when the frame reports no size, since buttons,
    // titles and figures are placed by pw and ph.
    pw = panel->width > 0 ? panel->width : 720;
    ph = panel->height > 0 ? panel->height : 500;

    // The buttons come first because buildMultiplayer and showDice may hide the restart button,
    // which has to exist by then.
    buildButtons();
    auto title = app.frame(*content, "victory");
    title->x = cx;
    title->y = cy - ph / 2;
    // Created after the victory title and at the same spot, so making it visible lays it over that
    // title; the victory title itself is not hidden.
    failureTitle = app.frame(*content, "failure");
    failureTitle->x = title->x;
    failureTitle->y = title->y;
    failureTitle->isVisible = false;

    if (multiplayer)
        buildMultiplayer();
    else
        buildSinglePlayer();
    showDice();
    showBoardCode();

    // The leaderboard button lies on top of everything in the panel.
    const std::string board = app.RE.isAndroid ? "result_googleplay" : "result_gamecenter";
    frameButton(board, cx + pw / 2 - 70, cy - ph / 2 + 70, [this] {
        app.music->ui_correct();
        app.hooks.gameNetworkShow("leaderboards");
    });
}

// A generated board's code, so the board can be shared or played again from the chooser.
void SceneResult::showBoardCode() {
    const std::optional<match::BoardCode> code = match::generatedMapCode(map);
    if (!code) return;
    auto caption = app.rt.display.newText(
        *content, {"Board " + match::boardCodeText(*code), app.front, 24 + app.frontSize, std::nullopt});
    caption->color = panelText;
    caption->x = cx + app.frontX;
    caption->y = cy - ph / 2 + 64 + app.frontY;
    caption->name = "boardCode";
}

engine::Ref<presentation::Button> SceneResult::frameButton(const std::string& frame, double x, double y,
                                                           std::function<void()> onRelease) {
    return presentation::frameButton(app, *content, frame, x, y, std::move(onRelease));
}

// The row stays centred on the panel in both forms: three buttons stand at cx - 170, cx and cx +
// 170, and with the story four stand at cx - 225, cx - 75, cx + 75 and cx + 225.
void SceneResult::buildButtons() {
    const double y = cy + ph / 2;
    // With the story beside them the row closes up so the four fit the panel.
    const double step = story ? 150 : 170, first = story ? cx - 225 : cx - 170;
    frameButton("result_menu", first, y, [this] {
        app.music->ui_correct();
        app.s->gotoSceneMenu();
    });
    frameButton("result_map", first + step, y, [this] {
        app.music->ui_correct();
        app.music->bg_1();
        app.s->gotoSceneMap();
    });
    // Plays the same map with the same player table again. The mode is "false", a new match, as
    // opposed to the "load" that the resume prompt passes.
    restartButton = frameButton("result_restart", first + 2 * step, y, [this] {
        GameArgs args;
        args.map = map;
        args.playerTable = players;
        args.mode = "false";
        app.s->restart(args);
    });
    if (!story) return;
    presentation::ButtonOptions o;
    o.defaultSrc =
        app.rt.display.newImage(*content, presentation::frameNames::historyPicture("result_story"));
    o.overSrc = app.rt.display.newImage(*content, presentation::frameNames::historyPicture("result_story_1"));
    o.x = first + 3 * step;
    o.y = y;
    o.trap = true;
    o.onRelease = [this](const presentation::ButtonEvent&) {
        app.music->ui_correct();
        toggleStory();
    };
    app.ui->newButton(*content, std::move(o))->name = "result_story";
}

// Picks one of two pictures at random, for example "result_win2". In the single-player layout it
// moves left to leave room for the figures: on a 720 by 500 panel about 166 left of the centre and
// 85 above it.
void SceneResult::illustration(bool won) {
    const int pick = app.rt.random.uniform(1, 2);
    auto art = app.frame(*content, std::string(won ? "result_win" : "result_lose") + std::to_string(pick));
    art->x = multiplayer ? cx : cx - pw * 0.23;
    art->y = multiplayer ? cy - ph * 0.08 : cy - ph * 0.17;
    art->name = art->name.empty() ? "illustration" : art->name;
}

void SceneResult::buildMultiplayer() {
    // A win needs both the type "win" and a known colour. Anything else, such as a match given up,
    // gets the failure title and no winner banner.
    const bool won = nowturn.has_value() && type == "win";
    if (won) {
        app.music->win();
        // The winning seat's number is its colour's image key: 1, or the slot number plus 1.
        std::string error;
        int number = 1;
        // Colour 1 needs no lookup. For another colour the table is rebuilt from the slot kinds,
        // and the number stays 1 if they cannot be read.
        if (*nowturn != 1) {
            if (auto kinds = match::slotKindsFromJson(players.get(), error))
                number = std::stoi(match::PlayerTable::fromKinds(*kinds).colourImageKey(*nowturn));
        }
        winner = number;
    } else {
        failed = true;
        failureTitle->isVisible = true;
        app.music->lose();
    }
    illustration(won);
    if (winner) {
        auto banner = app.frame(*content, "result_player" + std::to_string(*winner));
        banner->x = cx;
        banner->y = cy + ph * 0.22;
    }
    if (map == tutorialMap)
        if (auto* b = restartButton.get()) b->isVisible = false;
}

// Texts start white; callers that write on the light panel recolour them. frontSize, frontX and
// frontY adjust the size and position for the font in use.
engine::Ref<engine::Text> SceneResult::label(const std::string& text, int size, double x, double y) {
    auto t = app.rt.display.newText(*content, {text, app.front, size + app.frontSize, white});
    t->x = x + app.frontX;
    t->y = y + app.frontY;
    return t;
}

// Needs change to hold a value. That is so because create marks each match that is not multiplayer
// as ranked, and recordResult returns a change for those.
void SceneResult::buildSinglePlayer() {
    // The illustration on the left, the level caption and points on the right, the level bar
    // across the panel below them with the score badge riding under its end.
    const double rx = cx + pw * 0.17;
    auto level = app.frame(*content, "result_level");
    level->x = rx;
    level->y = cy - ph * 0.25;
    auto background = app.frame(*content, "banner_background");
    background->x = cx + pw * 0.07;
    background->y = cy + ph * 0.14;

    const bool won = type != "lose";
    if (!won) {
        failed = true;
        failureTitle->isVisible = true;
        app.music->lose();
    } else {
        app.music->win();
    }
    illustration(won);

    const int L = change->levelBefore, L2 = change->levelAfter, P = change->pointsBefore, D = change->change;
    // A loss brings its own minus sign from to_string, and zero stands without a sign.
    const std::string sign = D > 0 ? "+" : "";

    auto bannerBg = app.frame(*content, "banner_bg");
    bannerBg->x = background->x + 12;
    bannerBg->y = background->y;
    // The bar's full length is the threshold of the next level: at level 3 it is
    // levelThreshold(4). At the top level there is no next one, so that level's own threshold is
    // used.
    const int T = L >= maxLevel ? levelThreshold(maxLevel) : levelThreshold(L + 1);

    bar = std::make_unique<LevelBar>(app.rt.display, *app.sheets, app.rt.managedTimers,
                                     app.rt.managedTransitions, *content, LevelBar::Frames{}, T);
    const double barWidth = bar->stripWidth() > 0 ? bar->stripWidth() : 300;
    const double backgroundWidth = background->width > 0 ? background->width : barWidth + 80;
    // The strip is placed by its left end: with a width of 300 it starts 150 left of the banner's
    // centre.
    bar->bar()->x = bannerBg->x - barWidth / 2;
    bar->bar()->y = background->y;
    bar->scoreNum(bar->bar()->x, background->y + 50, app.front, 40 + app.frontSize);
    bar->setnum(sign + std::to_string(D));

    auto levelBadge = app.frame(*content, "banner_level");
    levelBadge->x = background->x - backgroundWidth / 2 - 10;
    levelBadge->y = background->y;
    levelFigure = label(std::to_string(L), 50, levelBadge->x, levelBadge->y);
    // "points/total" reads as one figure: the points end where the total begins.
    // White would vanish on the light panel: these two take the panel's brown.
    pointsFigure = label(std::to_string(P), 20, rx, level->y + 44);
    pointsFigure->anchorX = 1;
    pointsFigure->color = panelText;
    totalFigure = label("/" + std::to_string(T), 20, rx, level->y + 44);
    totalFigure->anchorX = 0;
    totalFigure->color = panelText;
    // Has to follow the three figures above, because animateBar hands them to the counting effects
    // and keeps totalFigure for its callback.
    animateBar(L, L2, P, D, T);
    showLuck(rx, level->y + 80);
}

// The player's own answer to "are the dice rigged?": captures won minus the captures the exact
// odds expected, in the default brown. The match's figures joined the totals with the result.
void SceneResult::showLuck(double x, double y) {
    if (!luck) return;
    luckLine = app.rt.display.newText(
        *content, {"Luck: " + luck->luckText() + " captures", app.front, 20 + app.frontSize, std::nullopt});
    luckLine->x = x + app.frontX;
    luckLine->y = y + app.frontY;
    luckLine->name = "luck_line";
}

// Moves the bar from P by D on the scale T, then runs it again on a new scale if a level boundary
// was crossed. Say T is 100, P 90 and D 30: the first run heads for 120, then the bar is rescaled
// to levelThreshold(L2 + 1), starts at 100 and moves the remaining 20.
void SceneResult::animateBar(int L, int L2, int P, int D, int T) {
    bar->set(P);
    LevelBar* b = bar.get();
    engine::Ref<engine::Text> total = totalFigure;
    screens::ScreenContext& a = app;
    bar->change(D, barMs, [&a, b, total, L, L2, P, D, T] {
        const int reached = P + D;
        auto rescale = [&](int newTotal, int from) {
            b->setTotal(newTotal);
            b->set(from);
            b->change(reached - from, barMs);
            if (auto* t = total.get()) t->setText("/" + std::to_string(newTotal));
        };
        // No second run once T is the threshold of the top level, which is the case at that level
        // and one below it: there is no higher scale to change to.
        if (reached >= T && T < levelThreshold(maxLevel)) {
            a.U->prt("next level");
            rescale(levelThreshold(L2 + 1), T);
        } else if (reached < levelThreshold(L)) {
            // A fall below the old level. The lower level's scale starts full and drains: with
            // levelThreshold(L2 + 1) at 100 and 80 points reached, the bar goes from 100 by -20.
            // Below the first threshold the old scale stays.
            if (reached < levelThreshold(1)) return;
            const int full = levelThreshold(L2 + 1);
            rescale(full, full);
        }
    });
    // Started beside the bar and not in its callback, so the points count during the first run;
    // the level figure joins in only if the level changed.
    app.special->coins(pointsFigure, P, P + D, 50);
    if (L2 != L) app.special->coins(levelFigure, L, L2);
}

// The graph lies over the panel; the story button, or a tap on the graph, takes it away.
void SceneResult::toggleStory() {
    if (storyGraph) {
        storyGraph.reset();
        return;
    }
    if (!story) return;
    storyGraph = std::make_unique<StoryGraph>(app, *content, *story, storyKeys, cx, cy - 20);
    auto& g = storyGraph->group();
    // An unseen rectangle the size of the graph catches the tap. It sits in the graph's own group,
    // so it goes away with the graph.
    auto closer = app.rt.display.newRect(g, cx - StoryGraph::width / 2, cy - 20 - StoryGraph::height / 2,
                                         StoryGraph::width, StoryGraph::height);
    closer->isVisible = false;
    closer->isHitTestable = true;
    // The graph is removed one timer step later, because removing it here would destroy the
    // rectangle whose listener is still running. If the story button closed the graph meanwhile,
    // the reset does nothing. Returning true in each phase keeps the touch from the buttons below.
    closer->addTouchListener([this](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended)
            app.rt.timers.performWithDelay(
                0, [this](int) { storyGraph.reset(); }, 1, content);
        return true;
    });
}

void SceneResult::enter(const engine::SceneParams&) {
    app.U->prt("Showing overlay: " + name());
    app.special->down(content, dropMs);
    // Waits for as long as the drop takes, so the reviews hook runs when the panel has landed.
    app.rt.timers.performWithDelay(
        dropMs, [this](int) { app.hooks.reviewsRun(); }, 1, content);
}

void SceneResult::exit() { app.U->prt("Overlay removed: " + name()); }

// Gives an empty string in a multiplayer result, where this text is not created; the other label
// getters treat their texts the same way.
std::string SceneResult::totalLabel() const {
    auto* t = totalFigure.get();
    return t ? t->text() : "";
}

std::string SceneResult::pointsLabel() const {
    auto* t = pointsFigure.get();
    return t ? t->text() : "";
}

std::string SceneResult::luckLabel() const {
    auto* t = luckLine.get();
    return t ? t->text() : "";
}

std::string SceneResult::levelLabel() const {
    auto* t = levelFigure.get();
    return t ? t->text() : "";
}

void SceneResult::dump(nlohmann::json& out) const {
    nlohmann::json r = {{"layout", multiplayer ? "multiplayer" : "single"},
                        {"title", failed ? "failure" : "victory"},
                        {"winner", winner ? nlohmann::json(*winner) : nlohmann::json()}};
    if (match::generatedMapCode(map)) r["board"] = match::mapCaption(map);
    if (change) {
        r["levelBefore"] = change->levelBefore;
        r["levelAfter"] = change->levelAfter;
        r["pointsBefore"] = change->pointsBefore;
        r["change"] = change->change;
        r["badge"] = bar && bar->badgeText() ? bar->badgeText()->text() : "";
        r["total"] = totalLabel();
        r["points"] = pointsLabel();
        r["level"] = levelLabel();
    }
    r["luck"] = nullptr;
    // Both are needed: a multiplayer result may carry figures but draws no luck line, and then
    // reports null.
    if (luck && luckLine) {
        r["luck"] = match::luckToJson(*luck);
        r["luck"]["luck"] = luck->luck();
        r["luck"]["text"] = luckLabel();
    }
    // The "dice" key exists only for an online match, whereas "luck" and "story" are present as
    // null when there is nothing to show.
    if (auto* t = diceLine.get()) r["dice"] = t->text();
    r["story"] = nullptr;
    if (storyGraph) storyGraph->dump(r["story"]);
    r["storyOffered"] = story.has_value();
    out["result"] = std::move(r);
}

}  // namespace screens
