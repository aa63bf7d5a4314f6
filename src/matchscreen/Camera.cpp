/*
 * Moves a board view under the finger. A touch on an invisible rectangle the size of the content
 * area goes through onTouch to drag, which shifts the view group and then clamps it if bounds are
 * set. switch_ sets both the flags that onTouch checks and whether the rectangle can be hit, so
 * the two stay in step.
 */
#include "matchscreen/Camera.h"

#include <cmath>

namespace match {

Camera::Camera(engine::Display& display, engine::Input& input, engine::Group& parent)
    : display(display), input(input) {
    touchArea = display.newRect(parent, 0, 0, display.contentWidth(), display.contentHeight());
    touchArea->isVisible = false;
    touchArea->isHitTestable = false;
    touchArea->name = "cameraTouchArea";
    touchArea->addTouchListener([this](const engine::TouchEvent& e) { return onTouch(e); });
    view = display.newGroup(parent);
    view->name = "cameraView";
}

Camera::~Camera() {
    // The touch listener captures this, so it has to go before the camera does if the rectangle is
    // still there.
    if (auto area = touchArea.get()) area->removeAllListeners();
}

void Camera::addObject(const engine::DisplayRef& object) {
    if (view && object) view->insert(object);
}

void Camera::setClampingBounds(double x, double y, double width, double height) {
    ClampBounds b = bounds.value_or(ClampBounds{});
    b.x = x;
    b.y = y;
    b.width = width;
    b.height = height;
    bounds = b;
}

void Camera::switch_(std::optional<bool> listen) {
    on = listen.has_value();
    listening = listen.value_or(false);
    if (auto area = touchArea.get()) area->isHitTestable = listening;
}

// The view moves left and up as negative positions, so the far limit is the board size less the
// screen. With x 0, width 1200, no offset and a 960 wide screen the limit is 240: x = 50 becomes
// 0, x = -300 becomes -240.
engine::Point Camera::clampPosition(double x, double y, const ClampBounds& b, double W, double H) {
    const double xLimit = b.width - b.offsetX - W;
    if (x > b.x)
        x = b.x;
    else if (std::abs(x) > xLimit)
        x = -xLimit;
    const double yLimit = b.height - b.offsetY - H;
    if (y > b.y)
        y = b.y;
    else if (std::abs(y) > yLimit)
        y = -yLimit;
    return {x, y};
}

void Camera::drag(const engine::TouchEvent& event) {
    engine::Group* v = view.get();
    if (!v) return;
    if (event.phase == engine::TouchPhase::Began) {
        // The gap between finger and view is kept so the view doesn't jump to the finger: finger
        // at 500 and view at -100 give 600, and a move to 450 puts the view at -150.
        touchOffset = engine::Point{event.x - v->x, event.y - v->y};
    } else if (event.phase == engine::TouchPhase::Moved) {
        if (!touchOffset) touchOffset = engine::Point{event.x - v->x, event.y - v->y};
        v->x = event.x - touchOffset->x;
        v->y = event.y - touchOffset->y;
    }
    if (bounds) {
        engine::Point p = clampPosition(v->x, v->y, *bounds, display.contentWidth(), display.contentHeight());
        v->x = p.x;
        v->y = p.y;
    }
}

void Camera::cleanUp() {
    switch_(std::nullopt);
    if (auto area = touchArea.get()) area->removeSelf();
    if (auto v = view.get()) v->removeSelf();
}

bool Camera::onTouch(const engine::TouchEvent& event) {
    if (!on || !listening) return false;
    // The drag keeps its finger even when it passes over a token or a button.
    if (event.phase == engine::TouchPhase::Began) input.setFocus(touchArea.get(), event.id);
    drag(event);
    return true;
}

}  // namespace match
