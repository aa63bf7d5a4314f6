#pragma once
#include <cairo.h>

// The fort pictures: eight buildings (by picture number 1..8), each in the six colour families.
namespace artgen {

inline constexpr int fortFrameSize = 96;
// Where every fort picture carries its side's emblem plate (centre and radius in the frame).
inline constexpr double emblemPlateX = 16, emblemPlateY = 40, emblemPlateRadius = 14;

// Draws picture `picture` (1..8) of family `key` (1..6) onto a fortFrameSize square.
void drawFort(cairo_t* cr, int picture, int key);

}  // namespace artgen
