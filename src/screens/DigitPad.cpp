/*
 * Lays out the keys as buttons and gathers their digits in one string. typeDigit and eraseDigit
 * test their limits first, so the cue and the `changed` call come only with a real change.
 */
#include "screens/DigitPad.h"

#include "screens/OnlineLook.h"
#include "screens/ScreenContext.h"

namespace screens {

DigitPad::DigitPad(ScreenContext& app, engine::Group& parent, Place place, std::size_t length,
                   std::function<void()> changed)
    : app(app), most(length), changed(std::move(changed)) {
    for (int digit = 0; digit <= 9; ++digit) {
        // Digits 1 to 9 take cells 0 to 8, three to a row: 6 is cell 5, right column, second row.
        // 0 takes cell 10, the middle of the fourth row, beside the erase key.
        const int index = digit == 0 ? 10 : digit - 1;
        const double x = place.x + (index % 3 - 1) * place.gap, y = place.y + (index / 3) * place.gap;
        OnlineLook::button(app, parent, "pad" + std::to_string(digit), std::to_string(digit), x, y, place.key,
                           place.key, [this, digit] { typeDigit(digit); });
    }
    OnlineLook::button(app, parent, "padErase", "<", place.x - place.gap, place.y + 3 * place.gap, place.key,
                       place.key, [this] { eraseDigit(); });
}

void DigitPad::typeDigit(int digit) {
    if (digits.size() >= most || digit < 0 || digit > 9) return;
    app.music->ui_correct();
    digits += static_cast<char>('0' + digit);
    if (changed) changed();
}

void DigitPad::eraseDigit() {
    if (digits.empty()) return;
    app.music->ui_correct();
    digits.pop_back();
    if (changed) changed();
}

void DigitPad::clear() {
    digits.clear();
    if (changed) changed();
}

}  // namespace screens
