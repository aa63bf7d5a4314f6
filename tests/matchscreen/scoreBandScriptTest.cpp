// The white score numbers under the portraits must stand on the dark score band on every
// content area, or they vanish on the snow and sand boards: the real binary, headless, on map 3
// (snow), with the band's height read from the generated frame table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Files.h"

namespace {

namespace fs = std::filesystem;

// The content size a run with this device must report; the width also bounds where the scores may
// stand.
struct Layout {
    const char* device;  // "" = the desktop default
    int width, height;
};

class ScoreBandOnEveryLayout : public ::testing::TestWithParam<Layout> {};

// Scans the frames for the first entry of that name. An unknown name gives 0, which shrinks the
// band to a line that no 30-high digit fits in, so a renamed frame fails the test rather than
// passing it.
double frameHeight(const std::string& name) {
    const auto table = nlohmann::json::parse(
        engine::Files::readAll(fs::path(FORTLINK_DEFAULT_RESOURCES) / "image" / "ui.json").value_or("{}"),
        nullptr, false);
    for (const auto& f : table.value("frames", nlohmann::json::array()))
        if (f.value("name", "") == name) return f.value("height", 0.0);
    return 0;
}

TEST_P(ScoreBandOnEveryLayout, ScoreNumbersLieOnTheBand) {
    const Layout layout = GetParam();
    std::string pattern = (fs::temp_directory_path() / "fortlink-band-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the path is only usable after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    {
        // The inner block closes the stream before the program starts, so the whole script is on
        // disk when it is read.
        std::ofstream script(root / "script.txt");
        script << "wait-for SceneGame 4000\ntry alert 2\nwait 500\ndump " << (root / "dump.json").string()
               << "\n";
    }
    const std::string device = *layout.device ? std::string(" --device ") + layout.device : "";
    // The dummy drivers and the software renderer need no display or sound device. Stderr is kept
    // in a file so that a failed run can show its message below.
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
        std::string(FORTLINK_BINARY) + "' --headless --documents '" + (root / "docs").string() +
        "' --seed 1 --match 3 --slots computer,computer,none,none,none" + device + " --script '" +
        (root / "script.txt").string() + "' > /dev/null 2> '" + (root / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << engine::Files::readAll(root / "err.txt").value_or("");
    // A missing dump reads as "", which parses to a discarded value instead of throwing, and the
    // object check then fails.
    const auto dump =
        nlohmann::json::parse(engine::Files::readAll(root / "dump.json").value_or(""), nullptr, false);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["content"]["width"], layout.width);
    EXPECT_EQ(dump["content"]["height"], layout.height);

    double bandTop = 0, bandBottom = 0;
    bool band = false;
    for (const auto& p : dump["pictures"])
        if (p["name"] == "bar_1") {
            band = true;
            // The picture's y is taken as its centre, so half the frame height lies on either
            // side.
            bandTop = p["y"].get<double>() - frameHeight("bar_1") / 2;
            bandBottom = p["y"].get<double>() + frameHeight("bar_1") / 2;
        }
    ASSERT_TRUE(band);
    // Three scores (colour 1 and two computers), digits of the game font at size 30.
    int scores = 0;
    for (const auto& t : dump["texts"]) {
        const std::string text = t["text"];
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) continue;
        ++scores;
        const double y = t["y"];
        // The digits are centred on y too: with a band from 580 to 620, y must lie from 595 to
        // 605.
        EXPECT_GE(y - 15, bandTop) << "score " << text;
        EXPECT_LE(y + 15, bandBottom) << "score " << text;
        EXPECT_GE(t["x"].get<double>(), 0);
        EXPECT_LE(t["x"].get<double>(), layout.width);
    }
    // Without this count, a dump holding no scores would pass the loop unchecked.
    EXPECT_EQ(scores, 3);
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScoreBandOnEveryLayout,
                         ::testing::Values(Layout{"", 960, 640}, Layout{"iPad", 1024, 768},
                                           Layout{"iPhone", 1136, 640}),
                         [](const auto& info) {
                             // A parameterised test needs a non-empty name, so the empty device
                             // gets one here.
                             return std::string(*info.param.device ? info.param.device : "desktop");
                         });

}  // namespace
