#pragma once
#include <cstdint>
#include <string>

namespace engine {

class DisplayObject;

// What input delivers to listeners. Coordinates are content units (the stage's space).
enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* phaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    int id = 0;  // the finger: the mouse is 0, SDL fingers 1, 2, ...
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;    // where this touch began
    int64_t time = 0;                 // engine clock
    DisplayObject* target = nullptr;  // the object whose listener is called; valid during the call
};

struct TapEvent {
    int id = 0;
    double x = 0, y = 0;
    int numTaps = 1;
    int64_t time = 0;
    DisplayObject* target = nullptr;
};

// Device keys; the desktop's Escape is "back". A listener returns true when it handled the key,
// so the platform's own action (leaving the application) never runs.
struct KeyEvent {
    std::string keyName;  // "back", or the SDL key name for other keys
    enum class Phase { Down, Up } phase = Phase::Down;
};

}  // namespace engine
