#pragma once
#include <string>

namespace engine {
class Alerts;
class System;
}  // namespace engine

namespace app {

// The device back key asks before leaving the game. Only one question is ever on screen: a
// second press while it is up does nothing. Every back press is reported handled so the
// platform's own back action (leaving at once) never runs.
class BackKey {
public:
    BackKey(engine::Alerts& alerts, engine::System& system);

    // True when the key event was handled here (the back key going up); other keys and the back
    // key going down are left to the platform.
    bool onKey(const std::string& key, const std::string& phase);
    bool questionShown() const { return shown; }

private:
    void ask();

    engine::Alerts& alerts;
    engine::System& system;
    bool shown = false;
};

}  // namespace app
