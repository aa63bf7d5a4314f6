#include "engine/WebSocketQueue.h"

namespace engine {

void WebSocketQueue::deliver() {
    const std::shared_ptr<bool> stillHere = alive;
    while (*stillHere && !events.empty()) {
        Event e = std::move(events.front());
        events.pop_front();
        // The callback is copied out: one that destroys the socket destroys `callbacks` with it.
        switch (e.kind) {
            case Kind::Opened:
                if (auto fn = callbacks.opened) fn();
                break;
            case Kind::Message:
                if (auto fn = callbacks.message) fn(e.text);
                break;
            case Kind::Closed:
                if (auto fn = callbacks.closed) fn(e.text);
                break;
        }
    }
}

}  // namespace engine
