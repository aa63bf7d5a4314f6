/*
 * Builds one panel group with three switches, three speed items and a close button, and stores
 * each change as the finger lifts. The show functions and selectSpeed only change which child
 * pictures are visible; the touch handlers do the saving. Switch listeners are attached once in
 * create, while those of the speed items come with enter and go with exit, matched by the ids in
 * speedListeners.
 */
#include "screens/SceneOptions.h"

#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

// Scales the panel picture, its measured size in create and the close button alike, so the layout
// follows the size as drawn.
constexpr double optionsPanelScale = 0.7;
// Three switches share the row the two audio switches had, each a little smaller.
constexpr double toggleScale = 0.8;

// Null is skipped, so callers can pass the result of child() unchecked.
void setVisible(engine::DisplayObject* o, bool visible) {
    if (o) o->isVisible = visible;
}

}  // namespace

void SceneOptions::create(const engine::SceneParams&) {
    auto& d = app.rt.display;
    panel = d.newGroup(view());
    engine::Group& g = *panel;
    double cx = app.contentWidth / 2.0, cy = app.contentHeight / 2.0;

    auto bg = app.frame(g, "help_arms_bg");
    bg->x = cx;
    bg->y = cy;
    bg->xScale = bg->yScale = optionsPanelScale;
    double pw = bg->width * optionsPanelScale, ph = bg->height * optionsPanelScale;
    if (pw <= 0 || ph <= 0) pw = 640, ph = 440;  // no art: lay out as if the panel were there

    presentation::ButtonOptions close = presentation::framePair(app, g, "help_arms_close");
    close.onRelease = [this](const presentation::ButtonEvent&) {
        app.music->ui_correct();
        app.s->continue_();
    };
    // Twenty units in from the top-right corner: at the fallback size of 640 by 440 that is 300
    // right of the centre and 200 above it.
    close.x = cx + pw / 2 - 20;
    close.y = cy - ph / 2 + 20;
    auto closeButton = app.ui->newButton(g, std::move(close));
    closeButton->xScale = closeButton->yScale = optionsPanelScale;
    closeButton->name = "help_arms_close";

    // Rows hang on the panel's height, measured from its centre. At a height of 440 the switches
    // sit 70.4 above it, the label 44 below and the speed items 127.6 below.
    makeToggles(cx, cy - ph * 0.16, pw * 0.3);
    auto label = app.frame(g, "imgSpeed");
    label->x = cx;
    label->y = cy + ph * 0.1;
    makeSpeed(cx, cy + ph * 0.29, pw * 0.3);
}

void SceneOptions::makeToggles(double cx, double y, double spread) {
    engine::Group& g = *panel;
    auto pair = [&](const std::string& frame, double x) {
        presentation::ButtonOptions o = presentation::framePair(app, g, frame);
        o.x = x;
        o.y = y;
        auto b = app.ui->newImage(g, std::move(o));
        b->name = frame;
        b->xScale = b->yScale = toggleScale;
        return b;
    };
    musicToggle = pair("btn_music", cx - spread);
    soundToggle = pair("btn_sound", cx);
    oddsToggle = pair("btn_odds", cx + spread);
    // The looks are set after the buttons exist, because the show functions do nothing on an empty
    // reference.
    showMusic(app.audiobase->state().music);
    showSound(app.audiobase->state().sound);
    // A missing entry counts as on. onOddsTouch has to use the same default, or the first tap
    // would store the value already shown.
    showOdds(app.database->getExtraSetting("odds").value_or(1) != 0);
    musicToggle->addTouchListener([this](const engine::TouchEvent& e) { return onMusicTouch(e); });
    soundToggle->addTouchListener([this](const engine::TouchEvent& e) { return onSoundTouch(e); });
    oddsToggle->addTouchListener([this](const engine::TouchEvent& e) { return onOddsTouch(e); });
}

void SceneOptions::showMusic(bool on) {
    // The off look lies over the note; the note itself always shows.
    if (auto* b = musicToggle.get()) setVisible(b->child(2), !on);
}

// One look at a time: child 1 for on, child 2 for off.
void SceneOptions::showSound(bool on) {
    if (auto* b = soundToggle.get()) {
        setVisible(b->child(1), on);
        setVisible(b->child(2), !on);
    }
}

void SceneOptions::showOdds(bool on) {
    if (auto* b = oddsToggle.get()) {
        setVisible(b->child(1), on);
        setVisible(b->child(2), !on);
    }
}

// Like the audio switches, but the setting lives in the progress database, read afresh on
// every touch so the overlay never acts on a stale copy.
bool SceneOptions::onOddsTouch(const engine::TouchEvent& e) {
    app.music->ui_correct();
    if (e.phase != engine::TouchPhase::Ended) return true;
    const bool on = app.database->getExtraSetting("odds").value_or(1) != 0;
    app.database->updateExtraSetting("odds", on ? 0 : 1);
    showOdds(!on);
    return true;
}

bool SceneOptions::onMusicTouch(const engine::TouchEvent& e) {
    // The click sounds on every touch event, before the switch takes effect.
    app.music->ui_correct();
    if (e.phase != engine::TouchPhase::Ended) return true;
    const auto& kind = app.audiobase->type.music;
    // The direction comes from the audio settings and not from the picture, so a tap flips the
    // setting actually in force.
    if (app.audiobase->state().music) {
        showMusic(false);
        app.audiobase->off(kind);
    } else {
        showMusic(true);
        app.audiobase->on(kind);
    }
    return true;
}

bool SceneOptions::onSoundTouch(const engine::TouchEvent& e) {
    app.music->ui_correct();
    if (e.phase != engine::TouchPhase::Ended) return true;
    const auto& kind = app.audiobase->type.sound;
    if (app.audiobase->state().sound) {
        showSound(false);
        app.audiobase->off(kind);
    } else {
        showSound(true);
        app.audiobase->on(kind);
    }
    return true;
}

void SceneOptions::makeSpeed(double cx, double y, double spread) {
    engine::Group& g = *panel;
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        presentation::ButtonOptions o = presentation::framePair(app, g, "btn" + n, true);
        // The factor runs -1, 0, 1, which centres the middle item on cx.
        o.x = cx + spread * (i - 1);
        o.y = y;
        speedItems[i] = app.ui->newImage(g, std::move(o));
        speedItems[i]->name = "btn" + n;
    }
    selectSpeed(app.database->getappHelp("speed").value_or(1));
}

// A speed outside 1 to 3 leaves all the items unmarked. Nothing is saved here, so create can call
// this with the stored value.
void SceneOptions::selectSpeed(int speed) {
    for (int i = 0; i < 3; ++i)
        if (auto* item = speedItems[i].get()) setVisible(item->child(2), i + 1 == speed);
}

void SceneOptions::enter(const engine::SceneParams&) {
    app.U->prt("Showing overlay: " + name());
    app.special->down(panel, 500);
    for (int i = 0; i < 3; ++i) {
        auto* item = speedItems[i].get();
        if (!item) continue;
        // The number is copied into the listener because i is gone when the touch comes: the third
        // item, with i at 2, stores 3.
        speedListeners[i] = item->addTouchListener([this, speed = i + 1](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Ended) {
                app.music->ui_correct();
                selectSpeed(speed);
                app.database->updataappHelp("speed", speed);
            }
            return true;
        });
    }
}

void SceneOptions::exit() {
    app.U->prt("Overlay removed: " + name());
    for (int i = 0; i < 3; ++i) {
        if (auto* item = speedItems[i].get()) item->removeTouchListener(speedListeners[i]);
        // Back to zero, so an old id is not used again for an item that enter skips.
        speedListeners[i] = 0;
    }
}

}  // namespace screens
