#pragma once
#include <functional>
#include <map>
#include <unordered_map>

#include "engine/Clock.h"
#include "engine/DisplayObject.h"
#include "engine/Events.h"

namespace engine {

// Touches, taps and device keys, delivered on the event thread.
//
// A touch that began is offered to the objects under it, topmost first; the first listener
// that returns true consumes it. A listener can take the focus for its touch id (setFocus):
// from then on that touch's moves and its end go to the focused object only, wherever the finger
// is, until the focus is released or the object removed. Touches without focus go through hit
// testing again at every phase. A tap follows an ended touch that moved less than tapSlop units
// from where it began; taps are dispatched topmost-first the same way.
//
// What may be touched at all is decided by the touch root (the runtime points it at the alert
// box, the modal overlay, or the current scene; during a scene cross-fade there is none).
class Input {
public:
    using KeyListener = std::function<bool(const KeyEvent&)>;
    static constexpr double tapSlop = 10;

    explicit Input(const Clock& clock) : clock(clock) {}

    void setTouchRoot(std::function<DisplayObject*()> provider) { touchRoot = std::move(provider); }
    // Delivers one raw touch phase at a content point; returns true when a listener consumed it.
    bool touch(TouchPhase phase, int id, double x, double y);
    // Began + ended at one point (and the tap that follows).
    void tap(double x, double y, int id = 0);

    // Focus per touch id; a null object releases that id. clearFocus releases every touch.
    void setFocus(DisplayObject* object, int id);
    void clearFocus();
    DisplayObject* focus(int id) const;
    bool isDown(int id) const { return active.count(id) > 0; }
    // Cancels every touch in progress (sent to focused objects as Cancelled).
    void cancelAll();

    int addKeyListener(KeyListener fn);
    void removeKeyListener(int handle);
    // Newest listener first; true when one handled it.
    bool key(const KeyEvent& event);

private:
    struct Active {
        double xStart, yStart;
        double maxMove = 0;
    };
    bool dispatch(TouchEvent event);

    const Clock& clock;
    std::function<DisplayObject*()> touchRoot;
    std::unordered_map<int, DisplayRef> focused;
    std::unordered_map<int, Active> active;
    std::map<int, KeyListener> keyListeners;
    int nextKey = 1;
};

}  // namespace engine
