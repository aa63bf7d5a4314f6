#pragma once
#include <SDL.h>

namespace engine::sdl {

// x * k / 255 for bytes, rounded, without the division (exact for every pair of bytes). The
// painted and the prepared pictures fade and tint with it, so both give the same pixels.
inline Uint32 byteTimes(Uint32 x, Uint32 k) {
    const Uint32 v = x * k + 128;
    return (v + (v >> 8)) >> 8;
}

}  // namespace engine::sdl
