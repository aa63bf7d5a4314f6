/*
 * Applies queued scene and overlay requests at one point of the frame, keeping scene objects,
 * their views and the cross-fade in step. The request methods only push onto queue; applyPending
 * pops the entries in order and apply carries each one out. make builds a scene around a hidden
 * view, and the manager then owns it through live, or through overlayObj for an overlay. A goto
 * with a cross-fade parks its parameters in fade, and finishFade delivers the delayed enter.
 */
#include "engine/SceneManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

SceneManager::SceneManager(const Clock& clock, Display& display, Log& log)
    : clock(clock), display(display), log(log) {}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its factory; a scene already built by the old one stays live.
void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
    factories[name] = std::move(factory);
}

void SceneManager::gotoScene(const std::string& name, GotoOptions options) {
    Request r{Request::Kind::Goto, name, std::move(options), {}, {}};
    queue.push_back(std::move(r));
}

void SceneManager::loadScene(const std::string& name, SceneParams params) {
    queue.push_back({Request::Kind::Load, name, {}, {}, std::move(params)});
}

void SceneManager::removeScene(const std::string& name) {
    queue.push_back({Request::Kind::Remove, name, {}, {}, {}});
}

void SceneManager::showOverlay(const std::string& name, OverlayOptions options) {
    queue.push_back({Request::Kind::Show, name, {}, std::move(options), {}});
}

void SceneManager::hideOverlay() { queue.push_back({Request::Kind::Hide, {}, {}, {}, {}}); }

void SceneManager::applyPending() {
    // The fade steps before the hold test, so a fade under way still finishes while requests wait.
    stepFade();
    if (hold && hold()) return;
    // Requests made by the handlers run here are applied in the same pass; the bound stops two
    // scenes that send each other back and forth from hanging the frame.
    for (int guard = 0; !queue.empty() && guard < 64; ++guard) {
        // Moved out and popped before it runs, since its handlers may push more requests. After 64
        // in one pass the rest stay queued for the next call.
        Request r = std::move(queue.front());
        queue.pop_front();
        apply(r);
    }
}

void SceneManager::apply(Request& r) {
    switch (r.kind) {
        case Request::Kind::Goto:
            doGoto(r);
            break;
        case Request::Kind::Load:
            // A scene that is already live stays as it is and the new parameters are dropped.
            if (!live.count(r.name)) {
                if (auto s = make(r.name, r.params, display.scenesLayer())) live[r.name] = std::move(s);
            }
            break;
        case Request::Kind::Remove:
            doRemove(r.name);
            break;
        case Request::Kind::Show:
            doShow(r);
            break;
        case Request::Kind::Hide:
            doHide(true);
            break;
    }
}

std::unique_ptr<Scene> SceneManager::make(const std::string& name, const SceneParams& params, Group& layer) {
    auto f = factories.find(name);
    if (f == factories.end()) {
        log.prt("[scenes] no scene named " + name + "; request ignored");
        return nullptr;
    }
    std::unique_ptr<Scene> s = f->second();
    if (!s) {
        log.prt("[scenes] the factory of " + name + " made no scene");
        return nullptr;
    }
    auto view = display.newGroup(layer);
    view->name = name;
    view->isVisible = false;
    // Name and view must be set before create, which builds into view(). The scene is not yet in
    // live or overlayObj at that point, so create cannot look itself up by name.
    s->sceneName = name;
    s->viewGroup = view.get();
    s->viewRef_ = view;
    s->lastParams = params;
    s->create(params);
    return s;
}

void SceneManager::doGoto(Request& r) {
    // Ending a running fade first gives the incoming scene its enter before it can get the exit
    // below.
    if (fade) finishFade();
    if (!live.count(r.name)) {
        auto s = make(r.name, r.go.params, display.scenesLayer());
        // Returning here leaves the current scene and an open overlay as they were.
        if (!s) return;
        live[r.name] = std::move(s);
    }
    if (overlayObj) doHide(false);
    Scene* target = live[r.name].get();
    // For a scene prepared by loadScene, create saw the load's parameters; enter and params() get
    // those of the goto.
    target->lastParams = r.go.params;
    Scene* old = currentScene();
    if (old) old->exit();
    if (r.name != current) {
        previous = current;
        current = r.name;
    }
    target->view().toFront();
    target->view().isVisible = true;
    // The first goto has no old scene and a repeated one has no other view to fade from, so both
    // enter at once. A time of 0 does too, which keeps stepFade from dividing by zero.
    bool crossFade = r.go.effect == GotoOptions::Effect::CrossFade && r.go.time > 0 && old && old != target;
    if (!crossFade) {
        if (old && old != target) old->view().isVisible = false;
        target->view().alpha = 1;
        target->enter(r.go.params);
        return;
    }
    target->view().alpha = 0;
    fade = Fade{old->name(), target->name(), clock.now(), r.go.time, r.go.params};
}

void SceneManager::stepFade() {
    if (!fade) return;
    // With start 1000 and time 500, a clock at 1125 gives t = 0.25: the old view at alpha 0.75,
    // the new one at 0.25.
    double t = std::clamp(double(clock.now() - fade->start) / fade->time, 0.0, 1.0);
    if (t >= 1.0) {
        finishFade();
        return;
    }
    if (auto* from = scene(fade->from)) from->view().alpha = 1 - t;
    if (auto* to = scene(fade->to)) to->view().alpha = t;
}

void SceneManager::finishFade() {
    Fade f = std::move(*fade);
    // Cleared before enter runs, so the handler sees no transition and the same fade cannot be
    // finished twice.
    fade.reset();
    if (auto* from = scene(f.from); from && f.from != current) {
        from->view().isVisible = false;
        from->view().alpha = 1;
    }
    if (auto* to = scene(f.to)) {
        to->view().alpha = 1;
        to->enter(f.params);
    }
}

void SceneManager::doRemove(const std::string& name) {
    if (fade && (fade->from == name || fade->to == name)) finishFade();
    if (name == current) {
        log.prt("[scenes] cannot discard the view of the current scene " + name);
        return;
    }
    auto it = live.find(name);
    if (it == live.end()) return;
    // Taken out of live before destroy, so a lookup from the handler does not find a
    // half-discarded scene.
    std::unique_ptr<Scene> s = std::move(it->second);
    live.erase(it);
    s->destroy();
    if (auto v = s->viewRef_.lock()) v->removeSelf();
}

void SceneManager::doShow(Request& r) {
    // Tested before the open overlay is hidden, so an unknown name leaves that one showing.
    if (!factories.count(r.name)) {
        log.prt("[scenes] no overlay named " + r.name + "; request ignored");
        return;
    }
    if (overlayObj) doHide(true);
    auto s = make(r.name, r.overlay.params, display.overlayLayer());
    if (!s) return;
    overlayObj = std::move(s);
    overlayScene = r.name;
    overlayModal = r.overlay.isModal;
    overlayObj->view().isVisible = true;
    overlayObj->enter(r.overlay.params);
    if (Scene* beneath = currentScene()) beneath->overlayBegan(overlayScene);
}

void SceneManager::doHide(bool notify) {
    if (!overlayObj) return;
    // The overlay's object and name are cleared before its handlers run, so they already see no
    // overlay; the local copies keep both for the calls below.
    std::unique_ptr<Scene> s = std::move(overlayObj);
    std::string name = overlayScene;
    overlayScene.clear();
    s->exit();
    s->destroy();
    if (auto v = s->viewRef_.lock()) v->removeSelf();
    if (notify)
        if (Scene* beneath = currentScene()) beneath->overlayEnded(name);
}

void SceneManager::shutdown() {
    queue.clear();
    // Gives an incoming scene its delayed enter, so the exit below has an enter to match.
    if (fade) finishFade();
    doHide(false);
    if (Scene* c = currentScene()) c->exit();
    current.clear();
    auto all = std::move(live);
    live.clear();
    for (auto& [name, s] : all) {
        s->destroy();
        if (auto v = s->viewRef_.lock()) v->removeSelf();
    }
}

Scene* SceneManager::currentScene() const { return scene(current); }
Scene* SceneManager::overlay() const { return overlayObj.get(); }

Scene* SceneManager::scene(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = live.find(name);
    if (it != live.end()) return it->second.get();
    if (overlayObj && overlayScene == name) return overlayObj.get();
    return nullptr;
}

DisplayObject* SceneManager::touchRoot() const {
    if (fade) return nullptr;
    // An overlay that is not modal yields the whole stage, so the scene beneath stays within reach
    // of touches.
    if (overlayObj) return overlayModal ? overlayObj->viewGroup : &display.stage();
    Scene* c = currentScene();
    return c ? c->viewGroup : nullptr;
}

void SceneManager::dumpInto(nlohmann::json& out) const {
    out["scene"] = current;
    out["overlay"] = overlayScene.empty() ? nlohmann::json() : nlohmann::json(overlayScene);
    out["transitioning"] = fade.has_value();
    if (Scene* c = currentScene()) c->dump(out);
    if (overlayObj) overlayObj->dump(out);
}

}  // namespace engine
