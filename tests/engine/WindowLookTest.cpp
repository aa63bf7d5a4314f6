// The window's desktop manners on a real SDL window (the dummy video driver): F11 toggles full
// screen and is kept from the game, and the icon loads from the game's resources.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/sdl/WindowLook.h"

namespace {

// Each test gets a fresh hidden window. SetUp picks the driver, starts video and creates the
// window in that order, and TearDown undoes it in reverse. The tests hand key events straight to
// windowKey and read the effect back from the window's own flags, so no event queue or event loop
// takes part.
struct WindowLookTest : ::testing::Test {
    SDL_Window* window = nullptr;

    void SetUp() override {
        // SDL looks at this variable when video starts, so it has to be set before
        // SDL_InitSubSystem.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("Fortlink", 0, 0, 480, 320, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a failed assertion in SetUp, so the window may
        // still be null here.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // The desktop flag includes the plain full-screen bit, so either kind of full screen makes
    // this true.
    bool fullScreen() const { return SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP; }
    static SDL_KeyboardEvent key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0) {
        SDL_KeyboardEvent k{};
        k.type = type;
        k.repeat = repeat;
        k.keysym.sym = sym;
        return k;
    }
};

TEST_F(WindowLookTest, F11TogglesFullScreenAndIsTheWindowsKey) {
    struct Step {
        const char* what;
        SDL_KeyboardEvent key;
        bool consumed, fullAfter;
    };
    // The steps share one window and their order matters: fullAfter is the state left by all steps
    // so far. The release and the repeat come while the window is full screen, so a toggle by
    // either would show as false.
    const Step steps[] = {
        {"F11 goes full screen", key(SDLK_F11), true, true},
        {"its release changes nothing", key(SDLK_F11, SDL_KEYUP), true, true},
        {"a held key's repeats change nothing", key(SDLK_F11, SDL_KEYDOWN, 1), true, true},
        {"other keys are the game's", key(SDLK_ESCAPE), false, true},
        {"F11 again comes back to the window", key(SDLK_F11), true, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(engine::sdl::windowKey(window, s.key), s.consumed);
        EXPECT_EQ(fullScreen(), s.fullAfter);
    }
}

TEST_F(WindowLookTest, IconLoadsFromTheResourcesAndAMissingOneIsSaidOnce) {
    engine::Log log(false);
    log.setCapture(true);
    const std::filesystem::path resources = FORTLINK_DEFAULT_RESOURCES;
    EXPECT_TRUE(engine::sdl::setWindowIcon(window, resources / "image" / "icon.png", log));
    EXPECT_TRUE(log.captured().empty());
    EXPECT_FALSE(engine::sdl::setWindowIcon(window, resources / "image" / "no-such-icon.png", log));
    // The log was still empty after the good icon, so this one line belongs to the missing one.
    // The check is fatal because the next line reads element 0.
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("no-such-icon.png"), std::string::npos);
}

}  // namespace
