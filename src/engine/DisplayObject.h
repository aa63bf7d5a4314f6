#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Events.h"

namespace engine {

class Group;
class DisplayObject;

// A handle to a display object that survives its removal: it holds no ownership and reports
// "gone" once the parent dropped the object. Keep these in timers, transitions and scene fields
// in place of raw pointers. get() is null after removal; operator-> must only be used on a live one.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::weak_ptr<T> p) : ptr(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.weak()) {}

    T* get() const { return ptr.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr.expired(); }
    bool expired() const { return ptr.expired(); }
    std::shared_ptr<T> lock() const { return ptr.lock(); }
    const std::weak_ptr<T>& weak() const { return ptr; }
    void reset() { ptr.reset(); }

private:
    std::weak_ptr<T> ptr;
};

using DisplayRef = Ref<DisplayObject>;

struct Color {
    int r = 255, g = 255, b = 255, a = 255;  // 0..255 each, as the game writes colours
    bool operator==(const Color&) const = default;
};

struct Point {
    double x = 0, y = 0;
};
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    double centerX() const { return (xMin + xMax) / 2; }
    double centerY() const { return (yMin + yMax) / 2; }
};

// 2x3 affine transform: local point (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Affine operator*(const Affine& rhs) const;  // this after rhs
    std::optional<Affine> inverse() const;
};

// The nine reference points; setReferencePoint sets anchorX/anchorY from one of them.
enum class ReferencePoint {
    Center,
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

// A mask limits what an object and its children show to the bright area of a mask picture,
// centred on the object's origin moved by (x, y), scaled by (xScale, yScale). The renderer clips
// to the bounding box of the picture's non-black pixels on screen (rectangular masks, which is
// what the game's level bar uses).
struct Mask {
    std::string file;
    double x = 0, y = 0, xScale = 1, yScale = 1;
};

enum class DisplayKind { Group, Image, Sprite, Text, Rect, Circle };

// Base of everything on screen. Fields are public and plain, as the game's code sets them
// directly (obj.x = 10; obj.alpha = 0.5). Leaves (image, sprite, text, rect) have a content box
// of width x height placed by the anchor (0.5, 0.5 = centred on x, y); circles are centred; a
// group's children are placed relative to its origin.
//
// Visibility and touches: an object with isVisible false or alpha 0 is not drawn and not
// hit-tested, unless isHitTestable is true (invisible touch areas). A hidden group hides its
// whole subtree from drawing and touches unless the group itself is hit-testable.
//
// Listeners: touch and tap listeners return true to consume the event (objects beneath do not
// see it) or false to pass it on. A group's listeners hear touches that hit any of its children.
class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using TouchListener = std::function<bool(const TouchEvent&)>;
    using TapListener = std::function<bool(const TapEvent&)>;

    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise on screen
    double alpha = 1;
    bool isVisible = true;
    bool isHitTestable = false;
    // Part of the scene's backdrop: drawn on into the margins when the window is of another shape
    // than the content area (ground that runs on past the area's edges).
    bool backdrop = false;
    // How a backdrop picture runs on where the margins reach past it: not at all (black beyond),
    // mirrored sideways only, or mirrored on every side, so a wide window shows no bare strip.
    enum class MarginRepeat { None, Sideways, Everywhere };
    MarginRepeat marginRepeat = MarginRepeat::None;
    double anchorX = 0.5, anchorY = 0.5;
    double width = 0, height = 0;  // content box in units before scaling (leaves only)
    double minTouchSide = 0;       // stage units; 0 = touches only on what it shows
    std::string name;              // free label, shown in dumps and logs
    // Fields a game module hangs on an object (a button's id, an effect's timer handle, ...).
    std::map<std::string, std::any> fields;

    DisplayObject() = default;
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    virtual DisplayKind kind() const = 0;
    Group* parent() const { return parentGroup; }
    DisplayRef ref() { return DisplayRef(weak_from_this()); }
    template <class T>
    Ref<T> refAs() {
        return Ref<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Removes the object from its parent; every handle to it (and to its children) expires.
    // Safe from inside the object's own listener or a timer.
    void removeSelf();
    void toFront();
    void toBack();
    void setReferencePoint(ReferencePoint point);
    void setMask(std::optional<Mask> m) { maskSpec = std::move(m); }
    const std::optional<Mask>& mask() const { return maskSpec; }

    // Transforms: local is the object's own space (its content box or its children's space).
    Affine localTransform() const;  // local -> parent
    Affine stageTransform() const;  // local -> stage (content coordinates)
    Point localToContent(double lx, double ly) const;
    std::optional<Point> contentToLocal(double cx, double cy) const;
    // Axis-aligned box on the stage around what the object shows (children included).
    virtual Bounds contentBounds() const;
    // Own content box in local coordinates (empty for groups).
    virtual Bounds localBox() const;
    // Whether a stage point lies on the object's own shape (not its children), or, for one that
    // takes touches, within its touch box. A group has no shape: only its touch box counts.
    virtual bool hitsSelf(double cx, double cy) const;
    // The box on the stage where the object takes touches: what it shows, grown to at least
    // minTouchSide on each axis around its centre (a fingertip's size for a small button).
    Bounds touchBounds() const;
    // Visible all the way up: this and every ancestor visible with alpha above 0.
    bool isShownOnStage() const;
    bool isOnStage() const;  // still attached under a stage root

    int addTouchListener(TouchListener fn);
    int addTapListener(TapListener fn);
    void removeTouchListener(int handle);
    void removeTapListener(int handle);
    void removeAllListeners();
    bool hasTouchListeners() const { return !touchListeners.empty(); }
    bool hasTapListeners() const { return !tapListeners.empty(); }
    // Calls the listeners in the order they were added until one consumes; true when consumed.
    bool dispatchTouch(TouchEvent event);
    bool dispatchTap(TapEvent event);

private:
    friend class Group;
    Group* parentGroup = nullptr;
    std::optional<Mask> maskSpec;
    std::map<int, TouchListener> touchListeners;
    std::map<int, TapListener> tapListeners;
    int nextListener = 1;
};

// A group owns its children; draw order is child order (the last child is on top).
// Children are numbered from 1 in child() as the game counts them ("child 1 is the default
// image"); numChildren() and the vector access are the only other ways in.
class Group : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::Group; }

    // Takes ownership; an object that has a parent is moved out of it first.
    void insert(std::shared_ptr<DisplayObject> child);
    void insert(int position1, std::shared_ptr<DisplayObject> child);  // 1-based position
    void insert(const DisplayRef& child);                              // re-parent a live object
    std::shared_ptr<DisplayObject> remove(DisplayObject& child);       // hands ownership back
    void removeAll();
    int numChildren() const { return static_cast<int>(kids.size()); }
    DisplayObject* child(int index1) const;  // 1-based; null when out of range
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return kids; }
    int indexOf(const DisplayObject& child) const;  // 1-based, 0 when absent

    // When true the group's anchor applies to its children's bounds (the group's reference
    // point is then a point of its content, as setReferencePoint on a group means).
    bool anchorChildren = false;
    // A stage root: isOnStage() is true for everything under it.
    bool isStageRoot = false;

    Bounds contentBounds() const override;
    Bounds localBox() const override { return {}; }
    bool hitsSelf(double cx, double cy) const override;
    Affine childOffset() const;  // the extra move anchorChildren applies to children

private:
    Bounds childBoundsLocal() const;
    std::vector<std::shared_ptr<DisplayObject>> kids;
};

}  // namespace engine
