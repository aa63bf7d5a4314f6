#pragma once
#include "engine/DisplayObject.h"

namespace engine {

// Filled rectangles and circles. Made invisible with isHitTestable they are the game's touch
// areas (the menu's play area, a fort's touch circle).
class Rect : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::Rect; }
    Color fill{255, 255, 255, 255};
    Color stroke{0, 0, 0, 0};
    int strokeWidth = 0;
};

class Circle : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::Circle; }
    Color fill{255, 255, 255, 255};
    double radius = 0;
    Bounds localBox() const override { return {-radius, -radius, radius, radius}; }
    bool hitsSelf(double cx, double cy) const override;
};

}  // namespace engine
