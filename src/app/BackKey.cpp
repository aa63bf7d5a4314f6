/*
 * Turns a released back key into an exit question whose callback captures this, so the object has
 * to outlive an unanswered question.
 */
#include "app/BackKey.h"

#include "engine/Alerts.h"
#include "engine/System.h"

namespace app {

BackKey::BackKey(engine::Alerts& alerts, engine::System& system) : alerts(alerts), system(system) {}

bool BackKey::onKey(const std::string& key, const std::string& phase) {
    if (key != "back" || phase != "up") return false;
    if (!shown) ask();
    return true;
}

void BackKey::ask() {
    // Set before show, so an answer given during that call still ends with the flag cleared.
    shown = true;
    alerts.show("Attention!", "Are you sure that you want to exit the game?", {"Return", "Exit"},
                [this](int button) {
                    // Forgotten whatever the answer, so a later press can ask again.
                    shown = false;
                    if (button == 2) system.requestExit();
                });
}

}  // namespace app
