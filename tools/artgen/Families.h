#pragma once
#include <string>

#include "Paint.h"

// The six colour families of the sides. Colour is never the only cue: each family has its own
// emblem (a silhouette that reads without colour) and its own banner pattern, painted wherever
// the family shows (forts, portraits, End Turn buttons, battle strips, winner ribbons).
namespace artgen {

struct Family {
    std::string word;     // frame prefix: Hong, Huang, ...
    std::string caption;  // what the player reads: "Red", "Gold", ...
    Rgb base;             // main cloth / roof colour
    Rgb deep;             // darker companion for patterns
    Rgb emblemInk;        // colour of the emblem drawn on the cloth
};

// Family of image key 1..6; key 0 is no side's (stone and plain cloth, no emblem or pattern).
const Family& family(int key);

// Emblem of a family, centred on (cx, cy), fitting a circle of radius r. Filled in `ink` with
// the dark outline when `outlined`.
void emblem(cairo_t* cr, int key, double cx, double cy, double r, Rgb ink, bool outlined = true);

// Paints the family's banner pattern over the current clip (caller clips to the cloth shape).
// `scale` is the pattern's cell size in pixels.
void pattern(cairo_t* cr, int key, double x, double y, double w, double h, double scale);

// A small pennant (pole, cloth with pattern and emblem) whose pole foot stands at (x, y).
void pennant(cairo_t* cr, int key, double x, double y, double height, double clothWidth, double wave = 0);

}  // namespace artgen
