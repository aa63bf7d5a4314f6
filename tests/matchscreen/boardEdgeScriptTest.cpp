// The board picture is the design board's size; on wider or taller content areas the ground must
// run on past its edges instead of leaving black bars: the real binary, headless, screenshots a
// match on map 7 and reads the pixels beside the picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Files.h"

namespace {

namespace fs = std::filesystem;

struct Spot {
    int x, y;  // content units
};

// The width and height are the device's content area, in the same units as the spots. The test
// divides the screenshot's size by them, so they must agree with what the binary uses for that
// device name.
struct Layout {
    const char* device;
    int width, height;
    std::vector<Spot> outsideBoard;  // spots the 960 x 640 centred picture does not cover
};

// googletest finds this overload by argument-dependent lookup and prints the device name instead
// of the struct's raw bytes.
void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.device; }

class BoardEdgeOnWideLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(BoardEdgeOnWideLayouts, GroundShowsBesideTheBoardPicture) {
    const Layout& layout = GetParam();
    // mkdtemp replaces the six X's in place, so the string must be writable and the path is taken
    // from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "fortlink-edge-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path shot = root / "shot.png";
    {
        // The inner block closes the stream, so the script is flushed to the file before the
        // binary reads it.
        std::ofstream script(root / "script.txt");
        script << "wait-for SceneGame 5000\ntry alert 2\nwait 500\nscreenshot " << shot.string() << "\n";
    }
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
                            std::string(FORTLINK_BINARY) + "' --headless --documents '" +
                            (root / "docs").string() +
                            "' --seed 1 --match 7 --slots computer,none,none,none,none --device " +
                            layout.device + " --script '" + (root / "script.txt").string() +
                            "' > /dev/null 2> '" + (root / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << engine::Files::readAll(root / "err.txt").value_or("");

    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(shot.string().c_str()),
                                                                SDL_FreeSurface);
    ASSERT_TRUE(loaded) << IMG_GetError();
    // RGBA32 fixes the byte order in memory to R, G, B, A, which the reads of p[0] to p[2] and the
    // step of 4 bytes a pixel depend on.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> image(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    ASSERT_TRUE(image);
    const double sx = double(image->w) / layout.width, sy = double(image->h) / layout.height;
    for (const Spot& s : layout.outsideBoard) {
        // Content units to pixels: were the shot 2272 wide for the 1136 layout, sx would be 2 and
        // x = 20 would be read at column 40.
        const int px = int(s.x * sx), py = int(s.y * sy);
        const auto* p = static_cast<const Uint8*>(image->pixels) + py * image->pitch + px * 4;
        EXPECT_GT(p[0] + p[1] + p[2], 60) << layout.device << " at (" << s.x << ", " << s.y << ") is black";
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

// The centred picture covers x 88 to 1048 on the iPhone layout, as (1136 - 960) / 2 = 88, and x 32
// to 992, y 64 to 704 on the iPad, so (100, 740) lies in the strip below it.
INSTANTIATE_TEST_SUITE_P(Layouts, BoardEdgeOnWideLayouts,
                         ::testing::Values(Layout{"iPhone", 1136, 640, {{20, 320}, {1116, 320}, {20, 600}}},
                                           Layout{"iPad", 1024, 768, {{10, 384}, {1014, 384}, {100, 740}}}),
                         [](const auto& info) { return std::string(info.param.device); });

}  // namespace
