#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Display.h"
#include "engine/JsonValue.h"
#include "engine/Log.h"

namespace engine {

// Parameters handed to a scene: any JSON value, null when none was given. Named parameters are an
// object ({"goto": "SceneGame", "map": [7, [...], "false"]}); positional ones an array. A scene
// reads them with get(); only the scenes that read or send parameters compile the JSON header.
using SceneParams = JsonValue;

// A scene: a named screen with its own view group. Subclass it and override the events:
//
//     class SceneMenu : public engine::Scene {
//     public:
//         explicit SceneMenu(AppContext& app) : app(app) {}
//         void create(const engine::SceneParams&) override { /* build into view() */ }
//         void enter(const engine::SceneParams&) override { /* start music, listeners */ }
//         void exit() override { /* stop listeners, cancel managed timers */ }
//         void overlayEnded(const std::string& overlay) override { ... }
//     };
//     scenes.registerScene("SceneMenu", [&app] { return std::make_unique<SceneMenu>(app); });
//
// Order of events: create (once per view, before the first enter; the view is hidden from the
// player until the scene shows), enter (the scene is on screen: after the cross-fade ends, or
// at once), exit (when a change away starts), destroy (the view is being discarded). Overlays
// get the same four; an overlay is destroyed when it is hidden. The scene beneath an overlay is
// told overlayBegan / overlayEnded with the overlay's name.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void create(const SceneParams&) {}
    virtual void enter(const SceneParams&) {}
    virtual void exit() {}
    virtual void destroy() {}
    virtual void overlayBegan(const std::string&) {}
    virtual void overlayEnded(const std::string&) {}
    // Adds what a headless dump should show of this scene (e.g. a match's "match" object).
    virtual void dump(nlohmann::json&) const {}
    // A script command of the scene's own (a board's "tap fort N"), asked before the game's and
    // the built-in ones while the scene is current: nothing when the words are not its form,
    // true when it ran, false with an error.
    virtual std::optional<bool> scriptCommand(const std::vector<std::string>& /*words*/,
                                              std::string& /*error*/) {
        return std::nullopt;
    }

    Group& view() { return *viewGroup; }
    Ref<Group> viewRef() const { return viewRef_; }
    const std::string& name() const { return sceneName; }
    const SceneParams& params() const { return lastParams; }

private:
    friend class SceneManager;
    std::string sceneName;
    Group* viewGroup = nullptr;
    Ref<Group> viewRef_;
    SceneParams lastParams;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct GotoOptions {
    enum class Effect { None, CrossFade } effect = Effect::None;
    int time = 500;  // cross-fade length, ms
    SceneParams params{};
};

struct OverlayOptions {
    bool isModal = true;
    SceneParams params{};
};

// The scene manager: scenes by name from registered factories, one current scene, at most one
// overlay. Every request (gotoScene, showOverlay, hideOverlay, removeScene) is queued and applied
// at one point of the frame (applyPending, after timers and before drawing), so a handler may
// change scene from inside itself. An unknown name is logged and ignored.
//
// gotoScene: any overlay is hidden first (without notices to the scene being left); the target
// is created when it has no view (or was only prepared by loadScene); the old scene gets exit;
// with the cross-fade both views are drawn, the old one fading out while the new one fades in,
// touches are off, and the new scene's enter comes when the fade ends (time ms later); without
// it, enter comes at once. Going to the current scene again re-enters it.
// loadScene prepares a scene ahead: creates it (with params) and keeps its view hidden.
// removeScene discards a scene's view (destroy, then the view and the scene object are dropped,
// so going there again builds it anew); the current scene cannot be removed.
class SceneManager {
public:
    SceneManager(const Clock& clock, Display& display, Log& log);
    ~SceneManager();

    void registerScene(const std::string& name, SceneFactory make);
    bool isRegistered(const std::string& name) const { return factories.count(name) > 0; }

    void gotoScene(const std::string& name, GotoOptions options = {});
    void loadScene(const std::string& name, SceneParams params = {});
    void removeScene(const std::string& name);
    void showOverlay(const std::string& name, OverlayOptions options = {});
    void hideOverlay();

    // Applies the queued requests in order, and advances a running cross-fade.
    void applyPending();
    // While `busy` answers true the queued requests wait, in order, and are applied once it
    // answers false: the page holds the next scene until the pictures it may open have arrived.
    // Empty: nothing waits (the desktop has every file at hand).
    void holdWhile(std::function<bool()> busy) { hold = std::move(busy); }
    // Ends everything at exit: overlay and scenes get exit/destroy.
    void shutdown();

    const std::string& currentName() const { return current; }
    const std::string& previousName() const { return previous; }
    const std::string& overlayName() const { return overlayScene; }
    Scene* currentScene() const;
    Scene* overlay() const;
    Scene* scene(const std::string& name) const;  // a live scene (created), else null
    bool isTransitioning() const { return fade.has_value(); }
    bool hasPending() const { return !queue.empty(); }
    // Where touches may go: the modal overlay's view, else the current scene's; none in a fade.
    DisplayObject* touchRoot() const;
    void dumpInto(nlohmann::json& out) const;

private:
    struct Request {
        enum class Kind { Goto, Load, Remove, Show, Hide } kind;
        std::string name;
        GotoOptions go;
        OverlayOptions overlay;
        SceneParams params;
    };
    struct Fade {
        std::string from, to;
        int64_t start;
        int time;
        SceneParams params;
    };

    std::unique_ptr<Scene> make(const std::string& name, const SceneParams& params, Group& layer);
    void apply(Request& r);
    void doGoto(Request& r);
    void doShow(Request& r);
    void doHide(bool notify);
    void doRemove(const std::string& name);
    void finishFade();
    void stepFade();

    const Clock& clock;
    Display& display;
    Log& log;
    std::map<std::string, SceneFactory> factories;
    std::map<std::string, std::unique_ptr<Scene>> live;
    std::unique_ptr<Scene> overlayObj;
    std::deque<Request> queue;
    std::optional<Fade> fade;
    std::string current, previous, overlayScene;
    bool overlayModal = true;
    std::function<bool()> hold;
};

}  // namespace engine
