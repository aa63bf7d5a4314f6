#pragma once

namespace engine {

// Easing curves for transitions: progress t in [0, 1] in, eased progress out (may overshoot for
// the "back" curves). Plain function pointers so a transition stays a small value.
using Easing = double (*)(double t);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
}  // namespace easing

}  // namespace engine
