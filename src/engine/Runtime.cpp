/*
 * Drives the engine one step at a time and reports what is on screen. frame() moves the clock and
 * then the parts that run on it, in a fixed order, until suspend() halts it. touchRoot() picks the
 * one display tree that takes touches at this moment; input and the touch report both ask it, so
 * they agree. dump() gathers the state as JSON, to which the scenes and the registered hooks add
 * their own entries.
 */
#include "engine/Runtime.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace engine {

// A content area passed in wins over the one worked out from the device. Members are initialised
// in the order the class declares them, not the order listed here, so content must be declared
// before display, which reads its size.
Runtime::Runtime(Log& log, Files& files, Assets& assets, AudioDevice& audioDevice, Config config,
                 std::optional<ContentArea> fitted)
    : log(log),
      files(files),
      content(fitted ? std::move(*fitted) : ContentArea::forDevice(config.device)),
      display(assets, content.width, content.height),
      scenes(clock, display, log),
      audio(clock, audioDevice, log),
      alertView(display, alerts),
      random(config.seed),
      device(config.device) {
    // Asked again through the lambda rather than stored, because the root changes as alerts,
    // layers and scenes come and go.
    input.setTouchRoot([this] { return touchRoot(); });
}

Runtime::~Runtime() = default;

// An alert shuts out everything else. Next come the layers, newest first since handles only grow;
// one that returns null is passed over, and the scenes get what is left.
DisplayObject* Runtime::touchRoot() const {
    if (alertView.isShowing()) return alertView.touchRoot();
    for (auto it = touchLayers.rbegin(); it != touchLayers.rend(); ++it)
        if (DisplayObject* root = it->second()) return root;
    return scenes.touchRoot();
}

int Runtime::addTouchLayer(std::function<DisplayObject*()> root) {
    // The counter is shared with addDumpHook(), so a handle is never used for both a layer and a
    // hook.
    int h = nextHook++;
    touchLayers.emplace(h, std::move(root));
    return h;
}

void Runtime::removeTouchLayer(int handle) { touchLayers.erase(handle); }

void Runtime::frame(int stepMs) {
    // The clock stands still as well, so the time spent suspended is not caught up after resume().
    if (suspended) return;
    // The clock goes first so that everything below sees the same new time. Scenes and alerts come
    // last, so what timers and transitions left waiting for them is taken up in this same frame.
    clock.advance(stepMs);
    timers.update();
    managedTimers.update();
    transitions.update();
    managedTransitions.update();
    display.update(clock.now());
    audio.update();
    scenes.applyPending();
    alertView.sync();
}

void Runtime::deviceKey(const KeyEvent& event) {
    bool handled = input.key(event);
    // Only the release leaves the game, and only if no listener claimed it; a listener that claims
    // just the press would still let the release through to exit().
    if (!handled && event.keyName == "back" && event.phase == KeyEvent::Phase::Up) exit();
}

void Runtime::suspend() {
    if (suspended) return;
    // Touches in progress are cancelled and listeners told before the flag is set; resume() clears
    // the flag before it tells them. Listeners of both events therefore run while the runtime
    // still counts as active.
    input.cancelAll();
    appEvents.emit(AppEvents::Kind::Suspend);
    suspended = true;
}

void Runtime::resume() {
    if (!suspended) return;
    suspended = false;
    appEvents.emit(AppEvents::Kind::Resume);
}

void Runtime::exit() {
    if (exited) return;
    // Set before the event goes out, so a listener that calls exit() again returns at once. The
    // event comes before the scenes shut down, so listeners run while the scenes are still up.
    exited = true;
    appEvents.emit(AppEvents::Kind::Exit);
    scenes.shutdown();
    system.requestExit();
}

nlohmann::json Runtime::dump() const {
    nlohmann::json out;
    out["time"] = clock.now();
    out["device"] = device.profile;
    out["content"] = {{"width", content.width}, {"height", content.height}, {"scaleMode", content.scaleMode}};
    out["suspended"] = suspended;
    nlohmann::json alertList = nlohmann::json::array();
    for (const auto& a : alerts.pending())
        alertList.push_back({{"title", a.title}, {"message", a.message}, {"buttons", a.buttons}});
    out["alerts"] = alertList;
    nlohmann::json texts = nlohmann::json::array(), pictures = nlohmann::json::array();
    // Positions are box centres, and all figures are rounded to whole units: a text from 10 to
    // 30.6 is reported with w 21.
    forEachShown(display.stage(), [&](const DisplayObject& o) {
        if (o.kind() == DisplayKind::Text) {
            const auto& t = static_cast<const Text&>(o);
            if (t.text().empty()) return;
            Bounds b = t.contentBounds();
            texts.push_back({{"text", t.text()},
                             {"x", std::lround(b.centerX())},
                             {"y", std::lround(b.centerY())},
                             {"w", std::lround(b.xMax - b.xMin)},
                             {"h", std::lround(b.yMax - b.yMin)}});
        } else if (o.kind() == DisplayKind::Image || o.kind() == DisplayKind::Sprite) {
            const auto& img = static_cast<const Image&>(o);
            Bounds b = img.contentBounds();
            // Leaves the callback for this one object; a picture with no area or no name is not
            // listed.
            if (b.empty() || img.shownName().empty()) return;
            pictures.push_back({{"name", img.shownName()},
                                {"x", std::lround(b.centerX())},
                                {"y", std::lround(b.centerY())},
                                {"w", std::lround(b.xMax - b.xMin)},
                                {"h", std::lround(b.yMax - b.yMin)}});
        }
    });
    out["texts"] = texts;
    out["pictures"] = pictures;
    out["touchAreas"] = touchAreasJson();
    out["audio"] = audio.playingJson();
    out["openedAddresses"] = system.openedAddresses();
    scenes.dumpInto(out);
    // Hooks run last and write into the same object, so a hook that uses a key already set above
    // replaces its value.
    for (const auto& [_, hook] : dumpHooks) hook(out);
    return out;
}

namespace {

// A name for a touchable object: its own, else its picture's, else its first named part's.
std::string touchName(const DisplayObject& o) {
    if (!o.name.empty()) return o.name;
    if (o.kind() == DisplayKind::Image || o.kind() == DisplayKind::Sprite) {
        const std::string& n = static_cast<const Image&>(o).shownName();
        if (!n.empty()) return n;
    }
    if (o.kind() == DisplayKind::Group)
        for (const auto& k : static_cast<const Group&>(o).children())
            if (std::string n = touchName(*k); !n.empty()) return n;
    // An object with no name anywhere is still listed as a touch area, under an empty name.
    return "";
}

void collectTouchable(const DisplayObject& o, std::vector<const DisplayObject*>& out) {
    // A hidden or fully transparent object drops out together with its children, unless it is
    // marked hit-testable.
    if ((!o.isVisible || o.alpha <= 0) && !o.isHitTestable) return;
    if (o.hasTouchListeners() || o.hasTapListeners()) out.push_back(&o);
    if (o.kind() == DisplayKind::Group)
        for (const auto& k : static_cast<const Group&>(o).children()) collectTouchable(*k, out);
}

// One unit of slack on each side lets a box that falls just short of the edges still count.
bool coversScreen(const DisplayObject& o, double w, double h) {
    Bounds b = o.touchBounds();
    return b.xMin <= 1 && b.yMin <= 1 && b.xMax >= w - 1 && b.yMax >= h - 1;
}

// An object counts as within itself.
bool within(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

// Everything that takes touches where touches go now, with its touch box; `top` tells whether a
// touch at the box's centre reaches it (or a part of it) first.
nlohmann::json Runtime::touchAreasJson() const {
    nlohmann::json out = nlohmann::json::array();
    DisplayObject* root = touchRoot();
    if (!root) return out;
    std::vector<const DisplayObject*> found;
    collectTouchable(*root, found);
    for (const DisplayObject* o : found) {
        Bounds b = o->touchBounds();
        if (b.empty()) continue;
        // Screen-wide catchers (the board's drag, a fast-turn catcher) mostly pass touches on;
        // they decide nothing about what a finger reaches.
        bool top = false;
        for (DisplayObject* c : hitCandidates(*root, b.centerX(), b.centerY())) {
            // The object being measured is exempt, so a screen-wide catcher can still be reported
            // as on top itself.
            if (c != o && coversScreen(*c, display.contentWidth(), display.contentHeight())) continue;
            // Either direction counts: the hit may be a part of this object, or a parent that
            // holds it. Only the first candidate that was not skipped decides.
            top = within(c, o) || within(o, c);
            break;
        }
        // A tenth of a unit: whether a box reaches a fingertip's size is decided at the edge.
        auto tenth = [](double v) { return std::round(v * 10) / 10; };
        out.push_back({{"name", touchName(*o)},
                       {"x", tenth(b.centerX())},
                       {"y", tenth(b.centerY())},
                       {"w", tenth(b.xMax - b.xMin)},
                       {"h", tenth(b.yMax - b.yMin)},
                       {"top", top}});
    }
    return out;
}

int Runtime::addDumpHook(std::function<void(nlohmann::json&)> hook) {
    int h = nextHook++;
    dumpHooks.emplace(h, std::move(hook));
    return h;
}

namespace {
// With a frame, only the frame's name counts. Otherwise a file "ui/star.png" answers to
// "ui/star.png", "star.png" and "star".
bool namesMatch(const Image& img, const std::string& name) {
    if (img.frame()) return img.frame()->name == name;
    if (img.file.empty()) return false;
    if (img.file == name) return true;
    std::filesystem::path p(img.file);
    return p.filename().string() == name || p.stem().string() == name;
}
}  // namespace

// Looks only at images and sprites that have an area, and gives null when none matches. The
// pointer refers to an object of the display tree, so it must not be kept beyond that object's
// life.
const DisplayObject* Runtime::findShown(const std::string& name) const {
    const DisplayObject* found = nullptr;
    forEachShown(display.stage(), [&](const DisplayObject& o) {
        if (o.kind() != DisplayKind::Image && o.kind() != DisplayKind::Sprite) return;
        if (!namesMatch(static_cast<const Image&>(o), name)) return;
        if (o.contentBounds().empty()) return;
        found = &o;  // later in draw order is on top
    });
    return found;
}

}  // namespace engine
