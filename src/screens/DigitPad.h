#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "engine/DisplayObject.h"

namespace screens {

struct ScreenContext;

// The digit pad of the screens that take a code by touch (an online match's code, a generated
// board's number): ten keys and one that takes the last digit back, laid out as a phone's
// 1 2 3 / 4 5 6 / 7 8 9 / < 0, each a fingertip wide. It keeps what was typed, up to `length`
// digits, and tells its screen after every change. Keys are named "pad0".."pad9" and "padErase"
// for scripts.
class DigitPad {
public:
    struct Place {
        double x = 0, y = 0;  // the middle of the top row
        double key = 92;      // a key's side
        double gap = 100;     // from one key's middle to the next
    };

    DigitPad(ScreenContext& app, engine::Group& parent, Place place, std::size_t length,
             std::function<void()> changed);

    // What the keys call; a digit past the length, or an erase with nothing typed, does nothing.
    void typeDigit(int digit);
    void eraseDigit();
    void clear();
    const std::string& typed() const { return digits; }
    std::size_t length() const { return most; }

private:
    ScreenContext& app;
    std::size_t most;
    std::function<void()> changed;
    std::string digits;
};

}  // namespace screens
