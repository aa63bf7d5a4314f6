/*
 * Computes each easing curve directly from the progress value, with no state; the curves run from
 * 0 to 1, and the inputs are not clamped.
 */
#include "engine/Easing.h"

#include <cmath>
#include <numbers>

namespace engine::easing {

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return t * (2 - t); }
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
double inCubic(double t) { return t * t * t; }
double outCubic(double t) {
    double u = t - 1;
    return u * u * u + 1;
}
double inOutCubic(double t) { return t < 0.5 ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }
double inSine(double t) { return 1 - std::cos(t * std::numbers::pi / 2); }
double outSine(double t) { return std::sin(t * std::numbers::pi / 2); }
double inOutSine(double t) { return -(std::cos(std::numbers::pi * t) - 1) / 2; }
// The power alone gives about 0.001 at t = 0, so the start is pinned to exactly 0; outExpo pins
// its end likewise.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double inOutExpo(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
// The usual overshoot constant of the "back" curves (about a 10% swing past the target).
constexpr double backSwing = 1.70158;
// Dips below 0 before rising: t = 0.5 gives about -0.088. outBack mirrors this and reaches about
// 1.088 there.
double inBack(double t) { return t * t * ((backSwing + 1) * t - backSwing); }
double outBack(double t) {
    double u = t - 1;
    return u * u * ((backSwing + 1) * u + backSwing) + 1;
}

}  // namespace engine::easing
