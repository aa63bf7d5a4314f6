// Entry of every suite binary. The suites draw with the real renderer on a surface and play
// through the real mixer, so SDL is pointed at its dummy drivers and software renderer before
// any test can open it: a developer's desktop or sound card must not change what a test sees.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
