#pragma once
#include <string>

#include "engine/Display.h"

namespace presentation {

// A text wrapped into a box of a given width: one text line per display line, broken at spaces
// (a word longer than the box stands on a line of its own) and at every "\n". The lines are
// centred on the box's centre, which is the group's origin, and the whole text is kept in the
// group's field "text" so a dump or a test reads what the player reads.
struct TextBoxOptions {
    std::string text;
    std::string font;
    int size = 20;
    double width = 300;
    double height = 0;  // 0: as high as the lines need; otherwise the lines are centred in it
    engine::Color color{138, 86, 64, 255};
    double lineSpacing = 1.15;
};

engine::Ref<engine::Group> newTextBox(engine::Display& display, engine::Group& parent,
                                      const TextBoxOptions& options);
// Replaces the text of a box made by newTextBox, keeping its look and width.
void setTextBoxText(engine::Display& display, engine::Group& box, const std::string& text);

}  // namespace presentation
