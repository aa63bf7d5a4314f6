#pragma once
#include <functional>
#include <vector>

#include "boardart/BoardPicture.h"
#include "boardart/Paint.h"

// Terrain props: trees, pines, rocks, cacti, reeds, peaks... scattered where the ground is free.
namespace boardart {

enum class PropKind {
    Auto,
    Tree,
    Pine,
    SnowPine,
    Rock,
    Cactus,
    Palm,
    Reed,
    DeadTree,
    Bush,
    Flower,
    Peak,
    Mesa,
    AutumnTree,
    Boat,
    WaterRock,
    Hay
};

struct Prop {
    double x, y;  // foot of the prop
    double size;
    PropKind kind;
    int variant;
};

// Asks whether a spot is free for something of radius r.
using FreeFn = std::function<bool(double x, double y, double r)>;

std::vector<Prop> scatterProps(Terrain terrain, Rng& rng, int width, int height, const FreeFn& free);
void drawProp(cairo_t* cr, const Prop& prop, Terrain terrain);
// Flat ground features under the roads: fields, dune ripples, flower meadows, ash streaks.
void decorateGround(cairo_t* cr, Terrain terrain, Rng& rng, int width, int height, const FreeFn& free);

}  // namespace boardart
