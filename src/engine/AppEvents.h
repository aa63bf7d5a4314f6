#pragma once
#include <functional>
#include <map>

namespace engine {

// Application lifecycle events, delivered on the event thread. Listeners are removed by the
// handle add() returned; a listener may remove itself while being called.
class AppEvents {
public:
    enum class Kind { Start, Suspend, Resume, Exit, LowMemory };
    using Listener = std::function<void(Kind)>;

    int add(Listener listener);
    void remove(int handle);
    void emit(Kind kind);

private:
    std::map<int, Listener> listeners;
    int nextHandle = 1;
};

}  // namespace engine
