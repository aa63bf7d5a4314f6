#pragma once
#include "engine/Alerts.h"
#include "engine/Display.h"

namespace engine {

// Draws the oldest pending alert as a modal box on the display's system layer: a dim backdrop
// that swallows touches, a panel with the title, the message and one button per answer. Tapping
// a button answers the alert with that button's number (from 1). sync() rebuilds the box when
// the alert on screen changed; the runtime calls it every frame, so alerts shown or answered by
// any path (a script's "alert N" included) are reflected.
class AlertView {
public:
    AlertView(Display& display, Alerts& alerts);
    void sync();
    bool isShowing() const { return shownId != 0; }
    DisplayObject* touchRoot() const { return box ? box.get() : nullptr; }
    // The centre of button n (1-based) in content units, for tests.
    std::optional<Point> buttonCenter(int n) const;

private:
    void build(const Alerts::Pending& alert);
    Display& display;
    Alerts& alerts;
    Ref<Group> box;
    std::vector<DisplayRef> buttons;
    int shownId = 0;
};

}  // namespace engine
