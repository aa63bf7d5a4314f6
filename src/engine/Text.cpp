/*
 * Turns a string into laid-out lines and a box size. The constructor, setText and setWrap all end
 * in measure(), which rebuilds the lines from scratch and then derives width, height and line step
 * from them, so these stay in step with the content and wrap width.
 */
#include "engine/Text.h"

#include <algorithm>
#include <sstream>

namespace engine {

Text::Text(Assets& assets, std::string text, std::string font, int size, Color color)
    : color(color), assets(assets), content(std::move(text)), fontName(std::move(font)), fontSize(size) {
    measure();
}

void Text::setText(const std::string& text) {
    // Unchanged text skips the measuring, so setting the same string each frame costs only a
    // compare.
    if (text == content) return;
    content = text;
    measure();
}

void Text::setWrap(double wrapWidth, Align a) {
    wrap = std::max(0.0, wrapWidth);
    alignment = a;
    measure();
}

void Text::measure() {
    laidOut.clear();
    std::istringstream paragraphs(content);
    std::string para;
    while (std::getline(paragraphs, para)) {
        if (wrap <= 0) {
            laidOut.push_back(para);
            continue;
        }
        // Greedy word flow; a word wider than the box stands on a line of its own.
        std::istringstream words(para);
        std::string word, line;
        while (words >> word) {
            std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && assets.measureText(longer, fontName, fontSize).width > wrap) {
                laidOut.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Flushes the last line of the paragraph; a blank paragraph pushes an empty line here,
        // which keeps its vertical space.
        laidOut.push_back(line);
    }
    // Empty content yields no paragraphs, and laidOut[0] below needs one line.
    if (laidOut.empty()) laidOut.push_back("");
    double widest = 0;
    for (const auto& l : laidOut)
        widest = std::max<double>(widest, assets.measureText(l, fontName, fontSize).width);
    lineStep = assets.measureText("Ag", fontName, fontSize).height;
    width = wrap > 0 ? wrap : widest;
    height = laidOut.size() == 1 ? assets.measureText(laidOut[0], fontName, fontSize).height
                                 : lineStep * laidOut.size();
}

}  // namespace engine
