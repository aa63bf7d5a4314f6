#pragma once
#include <functional>
#include <string>

#include "Paint.h"

// Buttons, panels, ribbons and icons in the house style, shared by both sheets and the screens.
namespace artgen {

namespace tone {
inline const Rgb gold = hex(0xf2b630);
inline const Rgb green = hex(0x5cae3a);
inline const Rgb red = hex(0xc9432f);
inline const Rgb blue = hex(0x3d82c8);
inline const Rgb wood = hex(0xa26a38);
inline const Rgb parchment = hex(0xf3e2bc);
inline const Rgb cream = hex(0xfff6e0);
inline const Rgb slate = hex(0x7d8a96);
}  // namespace tone

using IconFn = std::function<void(cairo_t*, double cx, double cy, double r)>;

// A pill button filling the frame (with room for its shadow); pressed looks sink and darken.
// Answers the caption's font size (0 without one).
double pillButton(cairo_t* cr, double w, double h, Rgb base, bool pressed, const std::string& caption,
                  const IconFn& icon = nullptr);
// A round button with an icon in the middle.
void roundButton(cairo_t* cr, double size, Rgb base, bool pressed, const IconFn& icon);
// A parchment panel with a carved wooden frame.
void panel(cairo_t* cr, double x, double y, double w, double h, double border = 14);
// A ribbon banner with folded tails carrying a caption.
void ribbon(cairo_t* cr, double w, double h, Rgb base, const std::string& caption, double textSize);

// A small red ribbon with a caption, for names under pictures.
void ribbonBanner(cairo_t* cr, double w, double h, const std::string& caption);

// Icons: drawn in cream with the dark outline, fitting a circle of radius r.
void iconPlay(cairo_t* cr, double cx, double cy, double r);
void iconPause(cairo_t* cr, double cx, double cy, double r);
void iconGear(cairo_t* cr, double cx, double cy, double r);
void iconTrophy(cairo_t* cr, double cx, double cy, double r);
void iconPodium(cairo_t* cr, double cx, double cy, double r);
void iconPeople(cairo_t* cr, double cx, double cy, double r);
void iconGrid(cairo_t* cr, double cx, double cy, double r);
void iconHouse(cairo_t* cr, double cx, double cy, double r);
void iconMap(cairo_t* cr, double cx, double cy, double r);
void iconRestart(cairo_t* cr, double cx, double cy, double r);
void iconNote(cairo_t* cr, double cx, double cy, double r);
void iconSpeaker(cairo_t* cr, double cx, double cy, double r);
void iconCross(cairo_t* cr, double cx, double cy, double r);
void iconArrow(cairo_t* cr, double cx, double cy, double r, bool right);
void iconBack(cairo_t* cr, double cx, double cy, double r);
void iconHelmet(cairo_t* cr, double cx, double cy, double r, bool withPlus);
void iconSlash(cairo_t* cr, double cx, double cy, double r);
void iconSwords(cairo_t* cr, double cx, double cy, double r);
void iconFlag(cairo_t* cr, double cx, double cy, double r);

// A gold coin (the flying mercenary pay) with a face index 1..4 for variety.
void coin(cairo_t* cr, double cx, double cy, double r, int variant);

}  // namespace artgen
