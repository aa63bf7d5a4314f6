#pragma once
#include <cairo.h>

// Character faces: six commanders (battle portraits by race, human seats on the portrait bar),
// the visored automaton of a computer seat, and the beaten looks of both.
namespace artgen {

// A commander's head of `race` 1..6 centred on (cx, cy) with head radius r.
void commander(cairo_t* cr, int race, double cx, double cy, double r, bool beaten = false);
// A computer seat's helm; `variant` 1..5 changes its crest.
void automaton(cairo_t* cr, int variant, double cx, double cy, double r, bool beaten = false);

}  // namespace artgen
