#include "engine/Text.h"

namespace engine {

Text::Text(Assets& assets, std::string text, std::string font, int size, Color color)
    : color(color), assets(assets), content(std::move(text)), fontName(std::move(font)), fontSize(size) {
    measure();
}

void Text::setText(const std::string& text) {
    if (text == content) return;
    content = text;
    measure();
}

void Text::setFont(const std::string& font, int size) {
    fontName = font;
    fontSize = size;
    measure();
}

void Text::measure() {
    auto s = assets.measureText(content, fontName, fontSize);
    width = s.width;
    height = s.height;
}

}  // namespace engine
