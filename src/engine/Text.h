#pragma once
#include <string>

#include "engine/Assets.h"
#include "engine/DisplayObject.h"

namespace engine {

// One line (or a wrapped box) of text in a font at a size and colour. Its width and height are
// measured when the text changes, so layout code can place it at once. Font names are the
// game's ("Squealer"); the backend maps them to font files, with a fallback.
class Text : public DisplayObject {
public:
    enum class Align { Left, Center, Right };
    DisplayKind kind() const override { return DisplayKind::Text; }

    Text(Assets& assets, std::string text, std::string font, int size, Color color);

    const std::string& text() const { return content; }
    void setText(const std::string& text);
    const std::string& font() const { return fontName; }
    int size() const { return fontSize; }
    void setFont(const std::string& font, int size);
    Color color;  // changes take effect at the next draw
    void setTextColor(int r, int g, int b, int a = 255) { color = {r, g, b, a}; }

private:
    void measure();
    Assets& assets;
    std::string content;
    std::string fontName;
    int fontSize;
};

}  // namespace engine
