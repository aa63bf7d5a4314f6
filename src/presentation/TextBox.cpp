/*
 * Breaks a text into lines that fit a width and stacks them as separate text objects around the
 * group's origin. The options are kept in the group's own fields, so a later change of text can
 * wrap and lay out again with the same look.
 */
#include "presentation/TextBox.h"

#include <vector>

namespace presentation {

namespace {

std::vector<std::string> wrap(engine::Assets& assets, const TextBoxOptions& o) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With `<=`, an empty text still gives one empty line, and "a\n" gives "a" and an empty line.
    while (start <= o.text.size()) {
        size_t nl = o.text.find('\n', start);
        std::string paragraph =
            o.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string line;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t sp = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string tryLine = line.empty() ? word : line + " " + word;
            // The first word of a line is taken unmeasured; otherwise a word wider than the box
            // would push an empty line before itself.
            if (!line.empty() && assets.measureText(tryLine, o.font, o.size).width > o.width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        lines.push_back(line);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

void layOut(engine::Display& display, engine::Group& box, const TextBoxOptions& o) {
    box.removeAll();
    box.fields["text"] = o.text;
    std::vector<std::string> lines = wrap(display.assets(), o);
    double step = o.size * o.lineSpacing;
    // Three lines of size 20 at spacing 1.15 give a step of 23 and a top of -23, so they stand at
    // -23, 0 and 23.
    double top = -step * (static_cast<double>(lines.size()) - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto t = display.newText(box, {lines[i], o.font, o.size, o.color});
        t->y = top + step * static_cast<double>(i);
    }
}

}  // namespace

engine::Ref<engine::Group> newTextBox(engine::Display& display, engine::Group& parent,
                                      const TextBoxOptions& options) {
    auto box = display.newGroup(parent);
    box->fields["options"] = options;
    layOut(display, *box, options);
    return box;
}

void setTextBoxText(engine::Display& display, engine::Group& box, const std::string& text) {
    auto it = box.fields.find("options");
    if (it == box.fields.end()) return;
    // The cast gives a pointer into the group's field, so the new text is stored there too; a
    // field of another type gives null and the box stays unchanged.
    auto* o = std::any_cast<TextBoxOptions>(&it->second);
    if (!o) return;
    o->text = text;
    layOut(display, box, *o);
}

}  // namespace presentation
