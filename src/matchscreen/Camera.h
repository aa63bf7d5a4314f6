#pragma once
#include <optional>

#include "engine/Display.h"
#include "engine/Events.h"
#include "engine/Input.h"

namespace match {

// The board camera: a view holding the board picture and the fort tokens that the player drags
// with a finger, kept inside clamping bounds. The match screen makes one per match, switches
// dragging off while a fort is selected, and reads the view's y to place the battle panel.
//
// Screen touches that nothing above the board took reach the camera through a full-screen touch
// area laid under the view (a fort token takes every touch that lands on it, so the board never
// drags under a token).
//
// switch_:   true  -> on, listening (dragging)
//            false -> on, not listening
//            none  -> off, not listening
class Camera {
public:
    struct ClampBounds {
        double x = 0, y = 0, width = 0, height = 0;
        double offsetX = 0, offsetY = 0;
    };

    // Builds the touch area and the view at (0, 0) in `parent`, off until switched.
    Camera(engine::Display& display, engine::Input& input, engine::Group& parent);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Moves a live object into the view.
    void addObject(const engine::DisplayRef& object);
    // Keeps the bounds' offset, which starts at (0, 0).
    void setClampingBounds(double x, double y, double width, double height);
    void switch_(std::optional<bool> listen);
    // The view; its y is the camera's vertical offset on the screen. Null after cleanUp.
    engine::Group* getView() const { return view.get(); }
    engine::Ref<engine::Group> viewRef() const { return view; }
    double offsetY() const { return view ? view->y : 0; }

    bool isOn() const { return on; }
    bool isListening() const { return listening; }

    // The clamped position for a screen of W by H units.
    static engine::Point clampPosition(double x, double y, const ClampBounds& bounds, double W, double H);
    // One drag step from a screen touch.
    void drag(const engine::TouchEvent& event);
    // Off, and the view removed with everything in it.
    void cleanUp();

private:
    bool onTouch(const engine::TouchEvent& event);

    engine::Display& display;
    engine::Input& input;
    engine::Ref<engine::Rect> touchArea;
    engine::Ref<engine::Group> view;
    std::optional<ClampBounds> bounds;
    std::optional<engine::Point> touchOffset;
    bool on = false;
    bool listening = false;
};

}  // namespace match
