/*
 * Follows each touch from Began to its end, sends its phases to the focused object or to what lies
 * under the point, and makes a tap of one that hardly moved. touch() keeps the start and the
 * farthest distance in active and calls dispatch(), which consults focused first and the touch
 * root second. Key listeners are a separate table, walked from newest to oldest. Listeners may
 * change these tables while they run, so the loops walk copied handles and look each one up again.
 */
#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Display.h"

namespace engine {

const char* phaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "?";
}

bool Input::touch(TouchPhase phase, int id, double x, double y) {
    if (phase == TouchPhase::Began) {
        active[id] = {x, y, 0};
        // A focus left over from an earlier touch with this id must not catch the new one.
        focused.erase(id);
    } else if (!active.count(id)) {
        return false;  // a move or end of a touch we never saw begin (e.g. began during a fade)
    }
    Active& a = active[id];
    // The peak counts, not the final distance: a finger that goes 15 units out and comes back
    // makes no tap, while one that strays by (6, 8), exactly 10, still does.
    a.maxMove = std::max(a.maxMove, std::hypot(x - a.xStart, y - a.yStart));
    TouchEvent ev{phase, id, x, y, a.xStart, a.yStart, clock.now(), nullptr};
    bool consumed = dispatch(ev);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        bool isTap = phase == TouchPhase::Ended && a.maxMove <= tapSlop;
        // Forgotten before the tap goes out, so a tap listener finds isDown(id) false and no focus
        // for it.
        active.erase(id);
        focused.erase(id);
        // The tap follows whether or not a listener consumed the touch, and does not alter the
        // return value. The root is asked for again because a listener of the Ended phase may have
        // changed it.
        if (isTap && touchRoot) {
            if (DisplayObject* root = touchRoot()) {
                TapEvent tap{id, x, y, 1, clock.now(), nullptr};
                auto candidates = hitCandidates(*root, x, y);
                std::vector<DisplayRef> refs;
                for (auto* c : candidates) refs.push_back(c->ref());
                for (auto& r : refs) {
                    auto o = r.lock();
                    if (o && o->hasTapListeners() && o->dispatchTap(tap)) break;
                }
            }
        }
    }
    return consumed;
}

bool Input::dispatch(TouchEvent ev) {
    auto f = focused.find(ev.id);
    if (f != focused.end()) {
        // A focused object counts as consuming the touch whatever its listener answers, so nothing
        // beneath it is tried. If the object is gone, the stale focus is dropped and hit testing
        // takes over.
        if (auto o = f->second.lock()) return o->dispatchTouch(ev) || true;
        focused.erase(f);
    }
    if (!touchRoot) return false;
    DisplayObject* root = touchRoot();
    if (!root) return false;
    // Hold weak handles: a listener may remove objects further down the list.
    std::vector<DisplayRef> refs;
    for (auto* c : hitCandidates(*root, ev.x, ev.y)) refs.push_back(c->ref());
    for (auto& r : refs) {
        auto o = r.lock();
        if (!o || !o->hasTouchListeners()) continue;
        // A listener that takes the focus but passes the touch lets it reach objects beneath
        // too (a button without trap); the later phases then go to the focused one only.
        if (o->dispatchTouch(ev)) return true;
    }
    return false;
}

void Input::tap(double x, double y, int id) {
    touch(TouchPhase::Began, id, x, y);
    touch(TouchPhase::Ended, id, x, y);
}

void Input::setFocus(DisplayObject* object, int id) {
    if (!object) {
        focused.erase(id);
        return;
    }
    focused[id] = object->ref();
}

void Input::clearFocus() { focused.clear(); }

DisplayObject* Input::focus(int id) const {
    auto it = focused.find(id);
    return it == focused.end() ? nullptr : it->second.get();
}

void Input::cancelAll() {
    std::vector<int> ids;
    for (auto& [id, _] : active) ids.push_back(id);
    for (int id : ids) {
        auto it = active.find(id);
        if (it == active.end()) continue;
        // The last position is not stored, so Cancelled carries the start point. A touch without
        // focus is dropped with no event.
        double x = it->second.xStart, y = it->second.yStart;
        if (auto o = focus(id)) {
            TouchEvent ev{TouchPhase::Cancelled, id, x, y, x, y, clock.now(), nullptr};
            o->dispatchTouch(ev);
        }
        active.erase(id);
        focused.erase(id);
    }
}

int Input::addKeyListener(KeyListener fn) {
    int h = nextKey++;
    keyListeners.emplace(h, std::move(fn));
    return h;
}

void Input::removeKeyListener(int handle) { keyListeners.erase(handle); }

bool Input::key(const KeyEvent& event) {
    std::vector<int> handles;
    // Handles only grow and the map sorts them, so walking this list backwards gives newest first.
    for (auto& [h, _] : keyListeners) handles.push_back(h);
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        auto f = keyListeners.find(*it);
        if (f == keyListeners.end()) continue;
        // Copied because a listener may remove itself, which would destroy the stored function
        // while it runs.
        auto fn = f->second;
        if (fn(event)) return true;
    }
    return false;
}

}  // namespace engine
