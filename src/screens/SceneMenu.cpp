#include "screens/SceneMenu.h"

#include <algorithm>

#include "presentation/frameNames.h"
#include "screens/OnlineLook.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

// Full-screen pictures are centred; one smaller than the content area (an iPad's, a tall
// phone's) is scaled up so no edge of the screen shows through.
void cover(engine::Image& picture, int w, int h) {
    picture.x = w / 2.0;
    picture.y = h / 2.0;
    if (picture.width <= 0 || picture.height <= 0) return;
    double s = std::max(w / picture.width, h / picture.height);
    if (s > 1) picture.xScale = picture.yScale = s;
}

}  // namespace

void SceneMenu::create(const engine::SceneParams&) {
    if (app.rt.audio.isChannelPlaying(1)) app.music->stop1();
    makeBackground();
    // The dust drifts over the landscape but under the figures and the buttons.
    makeDust("image/dust_01.png", 1500);
    makeDust("image/dust_02.png", 2500);
    makeRanking();
    makePlayArea();
    makeButtons();
}

void SceneMenu::makeBackground() {
    auto& d = app.rt.display;
    auto bg = d.newImage(view(), "image/mainmenu_background.png");
    cover(*bg, app.contentWidth, app.contentHeight);
    auto logo = d.newImage(view(), "image/menu_logo.png");
    logo->x = app.contentWidth / 2.0;
    logo->y = app.contentHeight * 0.36;
}

void SceneMenu::makeRanking() {
    auto& d = app.rt.display;
    auto flag = app.sheets->newAnimation(
        d, view(),
        {"flag_1", "flag_2", "flag_3", "flag_4", "flag_5", "flag_6", "flag_7", "flag_8", "flag_9", "flag_10"},
        1000, 0);
    flag->setReferencePoint(engine::ReferencePoint::TopLeft);
    flag->x = 24;
    flag->y = 8;
    flag->play();

    persistence::Winner rank = app.database->getwinner().value_or(persistence::Winner{});
    // The figures sit on the flag's cloth, right of the star by its pole.
    double textX = flag->x + std::max(flag->width, 120.0) * 0.62 + app.frontX;
    double top = flag->y + std::max(flag->height, 110.0) * 0.3 + app.frontY;
    points = d.newText(view(), {std::to_string(rank.point), app.front, 18 + app.frontSize,
                                engine::Color{255, 255, 255, 255}});
    points->x = textX;
    points->y = top;
    level = d.newText(view(), {std::to_string(rank.level), app.front, 22 + app.frontSize,
                               engine::Color{255, 255, 255, 255}});
    level->x = textX;
    level->y = top + 28;
}

void SceneMenu::makePlayArea() {
    auto& d = app.rt.display;
    playArea = d.newRect(view(), 0, 0, app.contentWidth, app.contentHeight - buttonRowHeight);
    playArea->isVisible = false;
    playArea->isHitTestable = true;
    playArea->name = "playArea";

    startPrompt = app.frame(view(), "btn_start");
    startPrompt->name = "btn_start";
    startPrompt->x = app.contentWidth / 2.0;
    startPrompt->y = app.contentHeight - buttonRowHeight - 40.0;
}

void SceneMenu::makeButtons() {
    struct Entry {
        std::string frame;
        std::function<void()> act;
        bool file = false;  // a picture file of its own rather than a sheet frame
    };
    std::string board = app.RE.isAndroid ? "googleplay" : "btn_gamecenter";
    std::vector<Entry> row = {
        {"btn_option", [this] { app.s->gotoSceneOptions(); }},
        {"btn_history", [this] { app.s->gotoSceneHistory(); }, true},
        {board,
         [this] {
             app.U->prt("connect");
             app.hooks.gameNetworkShow("leaderboards");
         }},
    };
    // A page button without an address would only open an error page: it is left out until the
    // build's settings name the page.
    auto addPage = [&](const std::string& frame, const std::string& setting) {
        std::string address = app.settings.get(setting);
        if (address.empty()) return;
        row.push_back({frame, [this, address] { app.rt.system.openURL(address); }});
    };
    addPage("btn_facebook", "socialPage");
    // Android stores do not carry the maker's catalogue page of the other store.
    if (!app.RE.isAndroid) addPage("btn_moregame", "catalogPage");

    double spacing = std::min(150.0, app.contentWidth / (row.size() + 1.0));
    double left = app.contentWidth / 2.0 - spacing * (row.size() - 1) / 2.0;
    for (size_t i = 0; i < row.size(); ++i) {
        presentation::ButtonOptions o;
        if (row[i].file) {
            o.defaultSrc =
                app.rt.display.newImage(view(), presentation::frameNames::historyPicture(row[i].frame));
            o.overSrc = app.rt.display.newImage(
                view(), presentation::frameNames::historyPicture(presentation::pressedFrame(row[i].frame)));
        } else {
            o = presentation::framePair(app, view(), row[i].frame);
        }
        o.onRelease = [this, act = row[i].act](const presentation::ButtonEvent&) {
            app.music->ui_correct();
            act();
        };
        o.x = left + spacing * i;
        o.y = app.contentHeight - 70.0;
        auto b = app.ui->newButton(view(), std::move(o));
        b->xScale = b->yScale = 0.8;
        b->name = row[i].frame;
    }
    // Joining a friend's online match: the code's digit pad. Above the row, at the right.
    OnlineLook::button(app, view(), "menuJoin", "Join", app.contentWidth - 110.0, app.contentHeight - 190.0,
                       170, 64, [this] {
                           app.music->ui_correct();
                           app.s->gotoSceneJoin();
                       });
}

void SceneMenu::makeDust(const std::string& file, int crossingMs) {
    auto cloud = app.rt.display.newImage(view(), file);
    cloud->xScale = cloud->yScale = 2;
    cloud->y = app.contentHeight - cloud->height;  // resting on the bottom edge at twice its size
    cloud->x = app.contentWidth + 568.0;
    // Over the ground, so it runs on into the margins of a wider screen: a cloud crossing the
    // area's edge is not cut off there.
    cloud->backdrop = true;
    dust.push_back({cloud, crossingMs, {}});
}

// The endless effects start on entering rather than on creation: leaving the menu clears every
// managed effect, and a menu shown again must move again.
void SceneMenu::startEffects() {
    if (auto* start = startPrompt.get()) {
        start->alpha = 1;
        app.special->flicker(startPrompt, 1000, 0, 1, 0);
    }
    for (size_t i = 0; i < dust.size(); ++i) {
        double from = app.contentWidth + 568.0, to = -568.0;
        auto drift = [this, i, from, to](int) {
            Dust& d = dust[i];
            auto* o = d.cloud.get();
            if (!o) return;
            // The last lap ends in the same frame as the next one starts; left running, it would
            // put the cloud back at the left edge and the new lap would start from there.
            app.rt.managedTransitions.cancel(d.lap);
            o->x = from;
            engine::TransitionProps p;
            p.x = to;
            engine::TransitionOptions t;
            t.time = d.crossingMs;
            d.lap = app.rt.managedTransitions.to(d.cloud, p, t);
        };
        drift(0);
        app.rt.managedTimers.performWithDelay(dust[i].crossingMs, drift, 0, dust[i].cloud);
    }
}

void SceneMenu::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
    app.music->bg_1();
    startEffects();
    if (auto* area = playArea.get())
        playListener = area->addTouchListener([this](const engine::TouchEvent& e) { return onPlayTouch(e); });
}

bool SceneMenu::onPlayTouch(const engine::TouchEvent& event) {
    // Only a touch that began above the button row counts: a finger sliding up from a button
    // must not start a match.
    bool beganHere = event.yStart < app.contentHeight - buttonRowHeight;
    if (event.phase == engine::TouchPhase::Ended && beganHere) play();
    return true;
}

void SceneMenu::play() {
    app.music->ui_correct();
    // A database that cannot answer holds no saved match either: the map chooser is the safe way.
    std::string over = app.database->getisover("isgameover").value_or("true");
    if (over == "true")
        app.s->gotoSceneMap();
    else
        app.s->gotoloadingGame();
}

void SceneMenu::exit() {
    if (auto* area = playArea.get()) area->removeTouchListener(playListener);
    playListener = 0;
    app.special->clear();
}

void SceneMenu::overlayEnded(const std::string&) {
    persistence::Winner rank = app.database->getwinner().value_or(persistence::Winner{});
    if (auto* p = points.get()) {
        long long shown = std::atoll(p->text().c_str());
        app.special->coins(points, shown, rank.point, 100);
    }
    if (auto* l = level.get()) l->setText(std::to_string(rank.level));
}

}  // namespace screens
