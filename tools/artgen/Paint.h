#pragma once
#include <string>

#include "boardart/Paint.h"

// The art tool's drawing vocabulary: the game painter's (colours, shapes, shadows, noise) and,
// beside it, text in the game font, which only the build-time pictures carry.
namespace artgen {

using namespace boardart;

// Text in the game font. `size` is the em size in pixels; text is centred on (cx, cy) by its
// ink box. An outline of `lineWidth` is drawn under the fill when lineWidth > 0.
struct TextStyle {
    double size = 32;
    Rgb fill = {1, 1, 1};
    double lineWidth = 4;
    Rgb line = outline();
    bool shadow = true;
};
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style);
// Lays the text's outline as the current path, centred like `text`, for custom fills.
void textPath(cairo_t* cr, const std::string& s, double cx, double cy, double size);
// Width of the text's ink box at a size, so a caption can be fitted to a button.
double textWidth(cairo_t* cr, const std::string& s, double size);
// Loads the game font once; returns its file (the display font, or the fallback).
std::string loadFont();

}  // namespace artgen
