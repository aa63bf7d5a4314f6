#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "engine/AlertView.h"
#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Assets.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/ContentArea.h"
#include "engine/Device.h"
#include "engine/Display.h"
#include "engine/Files.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/ScriptCommands.h"
#include "engine/System.h"
#include "engine/Timers.h"
#include "engine/Transitions.h"

namespace engine {

// Everything the game stands on, owned in one place and handed to the game's start-up: the
// clock, both timer and transition managers, the display, input, scenes, audio, alerts and the
// small native services. The backend (window loop or script runner) feeds it input and calls
// frame(); tests build one around FixedAssets and a SilentAudioDevice.
//
// One frame, in order: clock advance, timers (plain, then managed), transitions (plain, then
// managed), sprites, audio end events, queued scene changes, the alert box;
// then the backend draws. Suspended, frames do nothing (the clock stops, as on a phone).
class Runtime {
public:
    struct Config {
        DeviceInfo device = DeviceProfiles::desktopDefault();
        uint64_t seed = 0;
    };

    // `content`: the area fitted to the window (ContentArea::forWindow); none: the device's own.
    Runtime(Log& log, Files& files, Assets& assets, AudioDevice& audioDevice, Config config,
            std::optional<ContentArea> content = std::nullopt);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Log& log;
    Files& files;
    Clock clock;
    Timers timers{clock};         // plain: survives scene changes
    Timers managedTimers{clock};  // managed: cancelled all at once when a scene is left
    Transitions transitions{clock};
    Transitions managedTransitions{clock};
    ContentArea content;
    // Content units per output pixel on each axis (1 headless at the content's size; below 1 on a
    // screen with more pixels than units, where the game draws its texts at double size and half
    // scale; the same on both axes when the area keeps one scale).
    double contentScaleX = 1, contentScaleY = 1;
    Display display;
    Input input{clock};
    SceneManager scenes;
    Audio audio;
    Alerts alerts;
    AlertView alertView;
    AppEvents appEvents;
    System system;
    Random random;
    DeviceInfo device;
    ScriptCommands scriptCommands;  // the game's own script commands

    // Advances the clock by stepMs and runs one frame's updates (see above).
    void frame(int stepMs);
    // A frame with no time passing: applies queued scene changes and whatever is due now.
    void settle() { frame(0); }
    // A device key from the backend. A "back" release that no listener handled does what the
    // platform does with it: leaves the application.
    void deviceKey(const KeyEvent& event);
    void suspend();  // AppEvents Suspend, touches cancelled, clock stopped (audio: the game's handler)
    void resume();
    bool isSuspended() const { return suspended; }
    // Exit: AppEvents Exit, scenes shut down, System asked to exit. Only the first call acts.
    void exit();
    bool hasExited() const { return exited; }

    // The headless dump: time, device, scene, overlay, alerts, texts and pictures on screen
    // (each with its centre), audio playing, addresses opened; then the current scene's and the
    // overlay's Scene::dump, then every added hook (where a module adds e.g. "match").
    nlohmann::json dump() const;
    int addDumpHook(std::function<void(nlohmann::json&)> hook);

    // Touches go to the alert box while it is up, else to the platform screens added here (a
    // leaderboard screen: the platform's own, drawn over any scene), else to the scenes. `root`
    // returns the screen's touch root while it is up and null otherwise; the newest screen added
    // is asked first. Returns a handle for removeTouchLayer.
    int addTouchLayer(std::function<DisplayObject*()> root);
    void removeTouchLayer(int handle);

    // The topmost object shown on stage that displays a sheet frame or picture named `name`
    // (frame name, file path, or the file's name without folder/extension); null when none.
    const DisplayObject* findShown(const std::string& name) const;

private:
    DisplayObject* touchRoot() const;
    nlohmann::json touchAreasJson() const;
    bool suspended = false;
    bool exited = false;
    std::map<int, std::function<void(nlohmann::json&)>> dumpHooks;
    std::map<int, std::function<DisplayObject*()>> touchLayers;
    int nextHook = 1;
};

}  // namespace engine
