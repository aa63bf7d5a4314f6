/*
 * Calls listeners in the order they were added, working from a snapshot of handles: one added
 * during an emit waits for the next, and one removed before its turn is skipped.
 */
#include "engine/AppEvents.h"

#include <vector>

namespace engine {

int AppEvents::add(Listener listener) {
    int h = nextHandle++;
    listeners.emplace(h, std::move(listener));
    return h;
}

void AppEvents::remove(int handle) { listeners.erase(handle); }

void AppEvents::emit(Kind kind) {
    std::vector<int> handles;
    for (const auto& [h, _] : listeners) handles.push_back(h);
    for (int h : handles) {
        auto it = listeners.find(h);
        if (it != listeners.end()) {
            // The copy keeps the function alive if the listener removes itself during the call.
            Listener copy = it->second;
            copy(kind);
        }
    }
}

}  // namespace engine
