/*
 * Gathers a map, the opponents' slots and a difficulty, and starts either a local match or one on
 * the match server. create() draws everything from a fresh slot table; an arrow tap then changes
 * the table and redraws that slot and the hint block's visibility. The difficulty has no member of
 * its own: a tap stores it in the database as "ishard", and it is read back from there. The
 * difficulty items react to touches between enter() and exit().
 */
#include "screens/SceneEncounters.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Shapes.h"
#include "match/BoardGenerator.h"
#include "screens/BackButton.h"
#include "screens/BoardPictures.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

// The index is the stored "ishard" value, so the order must stay as it is. The plain name is the
// selected look, the name with "_1" the unselected one.
const char* const difficultyFrames[] = {"btn_easy", "btn_normal", "btn_hard", "btn_expert"};
// The four items share the left column with the map picture, so they stand a little smaller.
constexpr double itemScale = 0.62;
constexpr double itemSpacing = 108;
constexpr double pictureScale = 0.26;

}  // namespace

void SceneEncounters::create(const engine::SceneParams& sceneParams) {
    const nlohmann::json& params = sceneParams.get();
    // Without a whole number under "map" the member keeps its value, which is 0 in a new scene.
    if (params.is_object() && params.contains("map") && params["map"].is_number_integer())
        map = params["map"].get<int>();
    // Slots chosen before an earlier create() do not carry over.
    table = EncounterSlots{};
    auto& d = app.rt.display;
    double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;
    auto bg = d.newImage(view(), "image/background.png");
    bg->x = cx;
    bg->y = cy;
    auto panel = d.newImage(view(), "image/enemies_bg.png");
    panel->x = cx;
    panel->y = cy;

    // Left column: the map, the difficulty, the hints and start; right column: the slots.
    const double left = cx - 220, right = cx + 200;
    showMapPicture(left, cy - 175);
    makeDifficulty(left, cy - 48);
    // With five slots the rows start two spacings (168) above the centre, which puts the third one
    // level with cy.
    makeRows(right, cy - 2 * rowSpacing);
    makeHints(left, cy + 80);
    makeStartAndBack(left, cy + 210, panel->contentBounds());
}

// A generated board's picture may still be painting (a board typed as a code and started at
// once): it is put in place when it is ready. Its code is written across the picture's foot,
// where a friend reads it to type it in.
void SceneEncounters::showMapPicture(double x, double y) {
    auto spot = app.rt.display.newGroup(view());
    spot->x = x;
    spot->y = y;
    // The callback may run after the screen is gone. It therefore holds the group by a Ref and
    // tests it before touching this, so a late picture is simply dropped.
    auto put = [this, ref = engine::Ref<engine::Group>(spot)] {
        auto* g = ref.get();
        if (!g) return;
        auto& d = app.rt.display;
        auto picture = d.newImage(*g, BoardPictures::boardFile(map));
        picture->xScale = picture->yScale = pictureScale;
        picture->name = "mapPicture";
        // A shipped map has no code and keeps the bare picture.
        const std::optional<match::BoardCode> code = match::generatedMapCode(map);
        if (!code) return;
        // The 960 x 640 board comes out 249.6 x 166.4. Measured from the group's middle, the plate
        // covers y 53.2 to 83.2 and the caption sits halfway, at 68.2.
        const double w = 960 * pictureScale, h = 640 * pictureScale;
        auto plate = d.newRect(*g, -w / 2, h / 2 - 30, w, 30);
        plate->fill = {60, 38, 28, 190};
        auto caption = d.newText(*g, {"Board " + match::boardCodeText(*code), app.front, 22 + app.frontSize,
                                      engine::Color{255, 244, 214, 255}});
        caption->x = app.frontX;
        caption->y = h / 2 - 15 + app.frontY;
        caption->name = "boardCode";
    };
    app.boardPictures->request(map, put);
}

void SceneEncounters::makeDifficulty(double cx, double y) {
    for (int i = 0; i < difficultyCount; ++i) {
        presentation::ButtonOptions o;
        // Unselected look as child 1, selected as child 2.
        o.defaultSrc = app.frame(view(), std::string(difficultyFrames[i]) + "_1");
        o.overSrc = app.frame(view(), difficultyFrames[i]);
        // Centres the row on cx: the four items stand at -162, -54, 54 and 162 from it.
        o.x = cx + itemSpacing * (i - (difficultyCount - 1) / 2.0);
        o.y = y;
        // No release handler is given here; enter() adds the touch listener that makes the item a
        // choice.
        auto item = app.ui->newImage(view(), std::move(o));
        item->xScale = item->yScale = itemScale;
        item->name = difficultyFrames[i];
        difficulty[static_cast<size_t>(i)] = item;
    }
    minusScore = app.frame(view(), "-score");
    minusScore->x = difficulty[0]->x;
    minusScore->y = y + 40;
    minusScore->xScale = minusScore->yScale = itemScale;
    minusScore->name = "-score";
    plusScore = app.frame(view(), "+score");
    plusScore->name = "+score";
    // Only a first place, under the hard item; selectDifficulty() moves the caption when expert is
    // chosen.
    plusScore->x = difficulty[2]->x;
    plusScore->y = y + 40;
    plusScore->xScale = plusScore->yScale = itemScale;
    // Comes last, since it sets the visibility of the items and captions made above and skips
    // those that do not exist yet.
    selectDifficulty(difficultyShown(app.database->getappHelp("ishard")));
}

void SceneEncounters::makeRows(double x, double top) {
    auto& d = app.rt.display;
    // Slots are numbered from 1 in the table and in the names, while the arrays start at 0, hence
    // the slot - 1 throughout.
    for (int slot = 1; slot <= EncounterSlots::count; ++slot) {
        double y = top + rowSpacing * (slot - 1);
        rowPicture[static_cast<size_t>(slot - 1)] = d.newGroup(view());
        rowPicture[static_cast<size_t>(slot - 1)]->x = x;
        rowPicture[static_cast<size_t>(slot - 1)]->y = y;
        // The group has to be stored first, because showSlot() finds it through rowPicture and
        // returns without drawing if it is missing.
        showSlot(slot);
        // This helper may capture by reference because it is called within the same pass of the
        // loop. The release handler inside lives on, so it copies slot and forward.
        auto arrow = [&](const std::string& side, double ax, bool forward) {
            presentation::ButtonOptions o;
            o.defaultSrc = "image/enemies_" + side + ".png";
            o.overSrc = "image/enemies_" + side + "_1.png";
            o.x = ax;
            o.y = y;
            o.onRelease = [this, slot, forward](const presentation::ButtonEvent&) {
                app.music->ui_correct();
                if (forward)
                    table.stepForward(slot);
                else
                    table.stepBack(slot);
                showSlot(slot);
                // One step can add the first player to the table or take the last one away, and
                // that decides whether the hints show.
                showHints();
            };
            auto b = app.ui->newButton(view(), std::move(o));
            b->name = "slot" + std::to_string(slot) + "_" + side;
        };
        arrow("left", x - 150, false);
        arrow("right", x + 150, true);
    }
}

void SceneEncounters::makeHints(double x, double y) {
    auto& d = app.rt.display;
    hints = d.newGroup(view());
    hints->x = x;
    hints->y = y;
    hints->name = "enemies_help";
    app.frame(*hints, "enemies_help");
    // A value never stored reads as 0, so a new player sees 10 wins to go and 0 hints held. With
    // winnerNum at 7 the first figure is 3.
    int winnerNum = app.database->getappHelp("winnerNum").value_or(0);
    int helpNum = app.database->getappHelp("helpNum").value_or(0);
    auto toGo =
        d.newText(*hints, {std::to_string(10 - winnerNum), app.front, 24 + app.frontSize, std::nullopt});
    toGo->x = -40 + app.frontX;
    toGo->y = 4 + app.frontY;
    toGo->name = "winsToGo";
    auto held = d.newText(*hints, {std::to_string(helpNum), app.front, 36 + app.frontSize, std::nullopt});
    held->x = 50 + app.frontX;
    held->y = app.frontY;
    held->name = "hintsHeld";
    showHints();
}

void SceneEncounters::makeStartAndBack(double startX, double startY, const engine::Bounds& pb) {
    presentation::ButtonOptions s;
    s.defaultSrc = app.frame(view(), "enemies_start");
    s.overSrc = app.frame(view(), "enemies_start_1");
    s.x = startX;
    s.y = startY;
    s.onRelease = [this](const presentation::ButtonEvent&) { start(); };
    app.ui->newButton(view(), std::move(s))->name = "enemies_start";

    auto back = newBackButton(app, view(), [this] { app.s->gotoSceneMap(); });
    // On the 960 x 640 area the panel nearly fills the screen and the corner button would sit on
    // its frame: it moves in onto the parchment left of the map, a little smaller.
    const engine::Bounds bb = back->contentBounds();
    // Comparing the button's right and lower edges with the panel's left and upper ones is enough
    // for a button in the top left corner. The bounds are read before the button is shrunk and
    // moved.
    if (bb.xMax > pb.xMin && bb.yMax > pb.yMin) {
        back->xScale = back->yScale = 0.62;
        back->x = pb.xMin + 32;
        back->y = pb.yMin + 30;
    }
}

// Changes the look only; storing the choice is the touch listener's work. Easy (0) shows "-score",
// normal (1) neither caption, hard and expert (2 and 3) "+score".
void SceneEncounters::selectDifficulty(int ishard) {
    for (int i = 0; i < difficultyCount; ++i)
        if (auto* item = difficulty[static_cast<size_t>(i)].get()) {
            if (auto* off = item->child(1)) off->isVisible = i != ishard;
            if (auto* on = item->child(2)) on->isVisible = i == ishard;
        }
    if (auto* m = minusScore.get()) m->isVisible = ishard == 0;
    // Hard and expert both score more; the caption stands under the one chosen.
    if (auto* p = plusScore.get()) {
        p->isVisible = ishard >= 2;
        if (ishard >= 2 && difficulty[static_cast<size_t>(ishard)])
            p->x = difficulty[static_cast<size_t>(ishard)]->x;
    }
}

void SceneEncounters::showSlot(int slot) {
    auto* row = rowPicture[static_cast<size_t>(slot - 1)].get();
    if (!row) return;
    // The group is emptied and filled again on each change. The arrows are children of the view,
    // not of this group, so they stay.
    row->removeAll();
    std::string frame = std::string("enemies_") + match::slotKindText(table.kind(slot));
    app.frame(*row, frame);
    if (table.isOnline(slot)) {
        // A friend on another device: the player's look with its own label over it.
        auto tag = app.rt.display.newRect(*row, -62, 14, 124, 30);
        tag->fill = {40, 110, 160, 235};
        tag->stroke = {250, 226, 170, 255};
        tag->strokeWidth = 2;
        auto label =
            app.rt.display.newText(*row, {"ONLINE", app.front, 22, engine::Color{255, 255, 255, 255}});
        // The tag is 30 high and starts at 14, so its middle is at 14 + 15 = 29.
        label->y = 29;
    }
    // The name carries the slot's present kind and so has to be set again after every step.
    row->name = "slot" + std::to_string(slot) + "=" + table.kindName(slot);
}

void SceneEncounters::showHints() {
    // The hint block is hidden as long as the table reports a player in some slot.
    if (auto* h = hints.get()) h->isVisible = !table.anyPlayer();
}

void SceneEncounters::start() {
    // Refused with a sound alone; the screen and the table stay as they are.
    if (!table.canStart()) {
        app.music->ui_incorrect();
        return;
    }
    if (table.anyOnline()) {
        // A seat for a friend on another device: the match is made on the match server.
        if (!app.online) {
            // Nothing has been changed at this point, so the player can alter the slots or try
            // again after the message.
            app.music->ui_incorrect();
            app.rt.alerts.show("", online::OnlineSession::unreachableMessage, {"OK"}, [](int) {});
            return;
        }
        app.music->ui_correct();
        online::MatchSetup setup;
        setup.map = map;
        for (int slot = 1; slot <= EncounterSlots::count; ++slot) {
            const match::SlotKind k = table.kind(slot);
            // The online test comes first because an online slot has an ordinary kind as well.
            // Whatever is neither online nor None is sent as a computer seat.
            setup.slots[static_cast<std::size_t>(slot - 1)] = table.isOnline(slot) ? online::SeatKind::Online
                                                              : k == match::SlotKind::None
                                                                  ? online::SeatKind::None
                                                                  : online::SeatKind::Computer;
        }
        // The expert plays online too: the server's planner decides for its seats.
        setup.difficulty =
            std::clamp(app.database->getappHelp("ishard").value_or(1), 0, match::expertDifficulty);
        // The setup must be complete here: map, seats and difficulty. A difficulty never stored
        // counts as 1 (normal), and one outside the range is pulled to its nearer end.
        app.online->host(setup);
        app.s->gotoSceneLobby();
        return;
    }
    app.music->ui_correct();
    // The difficulty is not among these parameters; the tap on its item has already stored it.
    app.s->gotoSceneGame({map, table.playerTable(), "false"});
}

void SceneEncounters::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    for (int i = 0; i < difficultyCount; ++i) {
        auto* item = difficulty[static_cast<size_t>(i)].get();
        if (!item) continue;
        // The returned number is kept because exit() needs it to remove this listener.
        difficultyListeners[static_cast<size_t>(i)] =
            item->addTouchListener([this, i](const engine::TouchEvent& e) {
                // The choice is made when the finger lifts, but true is returned for every phase,
                // so the item claims the whole touch.
                if (e.phase == engine::TouchPhase::Ended) {
                    app.music->ui_correct();
                    selectDifficulty(i);
                    app.database->updataappHelp("ishard", i);
                }
                return true;
            });
    }
}

void SceneEncounters::exit() {
    for (int i = 0; i < difficultyCount; ++i) {
        if (auto* item = difficulty[static_cast<size_t>(i)].get())
            item->removeTouchListener(difficultyListeners[static_cast<size_t>(i)]);
        // Cleared even when the item is gone, so an old number is not used again. Without the
        // removal, a second enter() would leave two listeners on an item and a tap would act
        // twice.
        difficultyListeners[static_cast<size_t>(i)] = 0;
    }
}

void SceneEncounters::dump(nlohmann::json& out) const {
    out["encounters"] = {{"map", map},
                         {"players", table.playerTable()},
                         {"online",
                          [this] {
                              nlohmann::json o = nlohmann::json::array();
                              for (int slot = 1; slot <= EncounterSlots::count; ++slot)
                                  o.push_back(table.isOnline(slot));
                              return o;
                          }()},
                         {"hintsShown", hints.get() ? hints->isVisible : false}};
    // Added for generated boards only; a reader of the dump must not expect "board" for a shipped
    // map.
    if (match::generatedMapCode(map)) out["encounters"]["board"] = match::mapCaption(map);
}

}  // namespace screens
