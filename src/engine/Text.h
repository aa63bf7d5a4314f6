#pragma once
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/DisplayObject.h"

namespace engine {

// Text in a font at a size and colour: one line, or several when it holds line breaks or has a
// wrap width (words then flow onto new lines within that width, each line placed by `align`
// inside the box). Its width and height are measured when the text changes, so layout code can
// place it at once. Font names are the game's ("Squealer"); the backend maps them to font files,
// with a fallback.
class Text : public DisplayObject {
public:
    enum class Align { Left, Center, Right };
    DisplayKind kind() const override { return DisplayKind::Text; }

    Text(Assets& assets, std::string text, std::string font, int size, Color color);

    const std::string& text() const { return content; }
    void setText(const std::string& text);
    const std::string& font() const { return fontName; }
    int size() const { return fontSize; }
    Color color;  // changes take effect at the next draw
    void setTextColor(int r, int g, int b, int a = 255) { color = {r, g, b, a}; }
    // 0 = no wrapping (the box is as wide as the longest line).
    void setWrap(double wrapWidth, Align align = Align::Left);
    double wrapWidth() const { return wrap; }
    Align align() const { return alignment; }
    // The laid-out lines and the distance between their tops, in units.
    const std::vector<std::string>& lines() const { return laidOut; }
    double lineHeight() const { return lineStep; }

private:
    void measure();
    Assets& assets;
    std::string content;
    std::string fontName;
    int fontSize;
    double wrap = 0;
    Align alignment = Align::Left;
    std::vector<std::string> laidOut;
    double lineStep = 0;
};

}  // namespace engine
