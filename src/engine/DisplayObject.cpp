/*
 * Turns each object's position, scale, rotation and anchor into affine transforms, and uses them
 * to place boxes on the stage and to test points against shapes. Transforms and bounds are worked
 * out afresh on each call by walking parents or children, so callers may change the public fields
 * without telling anyone. Ownership runs down through a group's child list while a child holds a
 * plain pointer back up; inserting and removing keep the two in step. Touch and tap events share
 * one dispatch routine.
 */
#include "engine/DisplayObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Order matters: a move by 10 times a scale by 2 takes x = 3 to 16 (scaled to 6, then moved).
Affine Affine::operator*(const Affine& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

std::optional<Affine> Affine::inverse() const {
    double det = a * d - b * c;
    // An object flattened on one axis, such as xScale 0, maps many local points to one stage
    // point, so there is no way back.
    if (std::abs(det) < 1e-12) return std::nullopt;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return Affine{ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

void DisplayObject::removeSelf() {
    if (parentGroup) parentGroup->remove(*this);
}

void DisplayObject::toFront() {
    if (!parentGroup) return;
    // Removing clears parentGroup, so the parent is remembered first; self then owns the object
    // until it is inserted again.
    Group* p = parentGroup;
    auto self = p->remove(*this);
    p->insert(std::move(self));
}

void DisplayObject::toBack() {
    if (!parentGroup) return;
    Group* p = parentGroup;
    auto self = p->remove(*this);
    p->insert(1, std::move(self));
}

void DisplayObject::setReferencePoint(ReferencePoint point) {
    // Rows follow the declaration order of ReferencePoint, which serves as the index; reordering
    // either one alone gives wrong anchors.
    static constexpr double table[][2] = {{0.5, 0.5}, {0, 0}, {0.5, 0}, {1, 0}, {0, 0.5},
                                          {1, 0.5},   {0, 1}, {0.5, 1}, {1, 1}};
    anchorX = table[static_cast<int>(point)][0];
    anchorY = table[static_cast<int>(point)][1];
    // Without this flag childOffset ignores the group's anchor.
    if (auto* g = dynamic_cast<Group*>(this)) g->anchorChildren = true;
}

Affine DisplayObject::localTransform() const {
    double rad = rotation * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then rotates, then moves. With rotation 90 and scale 1, local (1, 0) lands at
    // (x, y + 1).
    Affine m{cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
    // On the right, the offset moves the children before scaling and rotation, so the group turns
    // about its anchor point.
    if (auto* g = dynamic_cast<const Group*>(this)) return m * g->childOffset();
    return m;
}

Affine DisplayObject::stageTransform() const {
    Affine m = localTransform();
    for (const Group* p = parentGroup; p; p = p->parentGroup) m = p->localTransform() * m;
    return m;
}

Point DisplayObject::localToContent(double lx, double ly) const { return stageTransform().apply(lx, ly); }

std::optional<Point> DisplayObject::contentToLocal(double cx, double cy) const {
    auto inv = stageTransform().inverse();
    if (!inv) return std::nullopt;
    return inv->apply(cx, cy);
}

Bounds DisplayObject::localBox() const {
    // A 100 x 40 box with anchor (0.5, 0) spans -50..50 across and 0..40 down.
    return {-anchorX * width, -anchorY * height, (1 - anchorX) * width, (1 - anchorY) * height};
}

namespace {
Bounds transformBox(const Bounds& box, const Affine& m) {
    // After a rotation or a negative scale any corner can be the extreme one, so all four are
    // mapped.
    Point p[4] = {m.apply(box.xMin, box.yMin), m.apply(box.xMax, box.yMin), m.apply(box.xMin, box.yMax),
                  m.apply(box.xMax, box.yMax)};
    Bounds out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (auto& q : p) {
        out.xMin = std::min(out.xMin, q.x);
        out.yMin = std::min(out.yMin, q.y);
        out.xMax = std::max(out.xMax, q.x);
        out.yMax = std::max(out.yMax, q.y);
    }
    return out;
}
}  // namespace

Bounds DisplayObject::contentBounds() const { return transformBox(localBox(), stageTransform()); }

namespace {
bool inTouchBox(const DisplayObject& o, double cx, double cy) {
    return o.minTouchSide > 0 && (o.hasTouchListeners() || o.hasTapListeners()) &&
           o.touchBounds().contains(cx, cy);
}
}  // namespace

bool DisplayObject::hitsSelf(double cx, double cy) const {
    if (inTouchBox(*this, cx, cy)) return true;
    // Testing in local space follows a rotated shape exactly, where its stage box would also take
    // in the empty corners.
    auto p = contentToLocal(cx, cy);
    if (!p) return false;
    Bounds b = localBox();
    return !b.empty() && b.contains(p->x, p->y);
}

Bounds DisplayObject::touchBounds() const {
    Bounds b = contentBounds();
    if (b.empty() || minTouchSide <= 0) return b;
    // A 30 unit wide object with minTouchSide 44 gains 7 on each side; one already wider than 44
    // gains nothing.
    const double growX = std::max(0.0, minTouchSide - (b.xMax - b.xMin)) / 2;
    const double growY = std::max(0.0, minTouchSide - (b.yMax - b.yMin)) / 2;
    return {b.xMin - growX, b.yMin - growY, b.xMax + growX, b.yMax + growY};
}

bool DisplayObject::isShownOnStage() const {
    for (const DisplayObject* o = this; o; o = o->parentGroup)
        if (!o->isVisible || o->alpha <= 0) return false;
    // A detached tree can pass the visibility walk, so being attached to a stage root is checked
    // as well.
    return isOnStage();
}

bool DisplayObject::isOnStage() const {
    const DisplayObject* o = this;
    while (o->parentGroup) o = o->parentGroup;
    auto* g = dynamic_cast<const Group*>(o);
    return g && g->isStageRoot;
}

int DisplayObject::addTouchListener(TouchListener fn) {
    // Touch and tap listeners draw on one counter, so a handle belongs to one kind only. The maps
    // sort by handle, which gives the calling order.
    int h = nextListener++;
    touchListeners.emplace(h, std::move(fn));
    return h;
}

int DisplayObject::addTapListener(TapListener fn) {
    int h = nextListener++;
    tapListeners.emplace(h, std::move(fn));
    return h;
}

void DisplayObject::removeTouchListener(int handle) { touchListeners.erase(handle); }
void DisplayObject::removeTapListener(int handle) { tapListeners.erase(handle); }

void DisplayObject::removeAllListeners() {
    touchListeners.clear();
    tapListeners.clear();
}

namespace {
// Listeners may add or remove listeners (or remove the object) while being called, so the
// dispatch walks a copy of the handles and keeps the object alive.
template <class Map, class Event>
bool callListeners(DisplayObject& self, Map& listeners, Event& event) {
    // Throws std::bad_weak_ptr unless a shared_ptr owns the object.
    auto keep = self.shared_from_this();
    std::vector<int> handles;
    for (auto& [h, _] : listeners) handles.push_back(h);
    event.target = &self;
    for (int h : handles) {
        auto it = listeners.find(h);
        // A listener removed by an earlier one is skipped; one added during the call waits for the
        // next event.
        if (it == listeners.end()) continue;
        // Called through a copy, so a listener can remove itself without destroying the function
        // that is running.
        auto fn = it->second;
        if (fn(event)) return true;
    }
    return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(TouchEvent event) { return callListeners(*this, touchListeners, event); }
bool DisplayObject::dispatchTap(TapEvent event) { return callListeners(*this, tapListeners, event); }

// ---- Group

void Group::insert(std::shared_ptr<DisplayObject> child) { insert(numChildren() + 1, std::move(child)); }

void Group::insert(int position1, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this) return;
    if (child->parentGroup) {
        auto keep = child;
        child->parentGroup->remove(*child);
    }
    // Clamped after the old parent let go: appending a child already in this group of three asks
    // for position 4, finds two left and gets 3.
    int pos = std::clamp(position1, 1, numChildren() + 1);
    // Must precede the insertion, which moves child away and leaves it null.
    child->parentGroup = this;
    kids.insert(kids.begin() + (pos - 1), std::move(child));
}

void Group::insert(const DisplayRef& child) {
    if (auto p = child.lock()) insert(std::move(p));
}

// Returns null when the object is not a direct child. If the caller drops the result, the object
// dies unless someone else holds it.
std::shared_ptr<DisplayObject> Group::remove(DisplayObject& child) {
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto& k) { return k.get() == &child; });
    if (it == kids.end()) return nullptr;
    auto out = std::move(*it);
    kids.erase(it);
    out->parentGroup = nullptr;
    return out;
}

void Group::removeAll() {
    // The group is already empty when the children are destroyed at the end of this function;
    // those held elsewhere live on without a parent.
    auto old = std::move(kids);
    kids.clear();
    for (auto& k : old) k->parentGroup = nullptr;
}

DisplayObject* Group::child(int index1) const {
    if (index1 < 1 || index1 > numChildren()) return nullptr;
    return kids[index1 - 1].get();
}

int Group::indexOf(const DisplayObject& c) const {
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i].get() == &c) return static_cast<int>(i) + 1;
    return 0;
}

// Covers hidden children too, unlike contentBounds, so hiding a child does not shift an anchored
// group. This group's own offset is left out, since childOffset is computed from the result.
Bounds Group::childBoundsLocal() const {
    Bounds out;
    bool any = false;
    for (auto& k : kids) {
        Bounds b = k->kind() == DisplayKind::Group ? static_cast<const Group&>(*k).childBoundsLocal()
                                                   : k->localBox();
        // Empty groups are skipped, but a leaf of zero size still counts with its position.
        if (b.empty() && k->kind() == DisplayKind::Group) continue;
        b = transformBox(b, k->localTransform());
        // The first box replaces the default one, which would otherwise pull the union to the
        // origin.
        if (!any) {
            out = b;
            any = true;
            continue;
        }
        out.xMin = std::min(out.xMin, b.xMin);
        out.yMin = std::min(out.yMin, b.yMin);
        out.xMax = std::max(out.xMax, b.xMax);
        out.yMax = std::max(out.yMax, b.yMax);
    }
    return out;
}

Affine Group::childOffset() const {
    if (!anchorChildren) return {};
    Bounds b = childBoundsLocal();
    // Children spanning 10..110 with anchorX 0.5 give ax = 60, so their middle lands on the
    // group's origin.
    double ax = b.xMin + anchorX * (b.xMax - b.xMin), ay = b.yMin + anchorY * (b.yMax - b.yMin);
    return {1, 0, 0, 1, -ax, -ay};
}

bool Group::hitsSelf(double cx, double cy) const { return inTouchBox(*this, cx, cy); }

Bounds Group::contentBounds() const {
    Bounds out;
    bool any = false;
    for (auto& k : kids) {
        // An invisible touch area still counts, so it also enlarges its group's box.
        if (!k->isVisible && !k->isHitTestable) continue;
        Bounds b = k->contentBounds();
        if (b.empty()) continue;
        if (!any) {
            out = b;
            any = true;
            continue;
        }
        out.xMin = std::min(out.xMin, b.xMin);
        out.yMin = std::min(out.yMin, b.yMin);
        out.xMax = std::max(out.xMax, b.xMax);
        out.yMax = std::max(out.yMax, b.yMax);
    }
    return out;
}

}  // namespace engine
