#pragma once
#include <string>

#include "engine/Display.h"
#include "presentation/Sheets.h"
#include "presentation/special.h"

namespace match {

// `headPortrait`: the portrait shown for each side of a battle on the battle panel. The
// background follows the colour number, the face the race; both frames are 183 by 235 units.
class HeadPortrait {
public:
    static constexpr double width = 183;
    static constexpr double height = 235;

    HeadPortrait(engine::Display& display, presentation::Sheets& sheets, presentation::Special& special);

    // A portrait with its top-left corner at (x, y). The troops do not change the picture.
    engine::Ref<engine::Group> getHeadPortrait(engine::Group& parent, int colour, int race, int troops,
                                               double x, double y);
    // Three flickers to half opacity and back, 500 ms each: the side that lost the roll.
    void fail(const engine::Ref<engine::Group>& portrait);

private:
    engine::Display& display;
    presentation::Sheets& sheets;
    presentation::Special& special;
};

}  // namespace match
