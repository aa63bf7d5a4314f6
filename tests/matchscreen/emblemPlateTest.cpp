// A player who cannot tell red from green, or blue from purple, must still tell every fort's
// side on the board: measured on a real screenshot of a six-colour match seen through full
// deuteranopia and protanopia, where each fort's emblem plate has to pick out its own side among
// the six emblems by shape alone.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "support/ShotRun.h"

namespace {

namespace fs = std::filesystem;

using Matrix = std::array<std::array<double, 3>, 3>;
// Full-severity simulations in linear light, the matrices the art contact sheet uses.
const Matrix deuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
const Matrix protanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};

// Where the plate sits in every 96 x 96 fort picture, and the inner disc measured.
constexpr int frameSize = 96;
constexpr double plateX = 16, plateY = 40, innerRadius = 9.5;

double linear(Uint8 c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// A pixel's linear colour as the simulated eye sees it.
std::array<double, 3> seen(const Uint8* p, const Matrix& m) {
    const double in[3] = {linear(p[0]), linear(p[1]), linear(p[2])};
    std::array<double, 3> out;
    for (int k = 0; k < 3; ++k)
        out[k] = std::clamp(m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2], 0.0, 1.0);
    return out;
}

double seenLuminance(const Uint8* p, const Matrix& m) {
    const auto c = seen(p, m);
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

double gammaOf(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Saves the screenshot as the simulated eye sees it, for a person to look at beside the figures.
void saveSimulated(SDL_Surface* shot, const Matrix& m, const fs::path& file) {
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    if (!copy) return;
    for (int y = 0; y < copy->h; ++y)
        for (int x = 0; x < copy->w; ++x) {
            Uint8* p = static_cast<Uint8*>(copy->pixels) + y * copy->pitch + 4 * x;
            const auto c = seen(p, m);
            for (int k = 0; k < 3; ++k) p[k] = Uint8(gammaOf(c[k]) * 255 + 0.5);
        }
    IMG_SavePNG(copy, file.string().c_str());
    SDL_FreeSurface(copy);
}

struct Image {
    SDL_Surface* s = nullptr;
    explicit Image(const fs::path& file) {
        if (SDL_Surface* raw = IMG_Load(file.string().c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Image() { SDL_FreeSurface(s); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    const Uint8* at(int x, int y) const {
        return static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x;
    }
};

// The bright ink inside the plate's disc whose centre is at (cx, cy) in `image`: one bit a pixel.
std::vector<bool> inkMask(const Image& image, int cx, int cy, const Matrix& m) {
    std::vector<bool> mask;
    const int r = int(std::ceil(innerRadius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            if (dx * dx + dy * dy > innerRadius * innerRadius) continue;
            const int x = cx + dx, y = cy + dy;
            const bool inside = x >= 0 && y >= 0 && x < image.s->w && y < image.s->h;
            mask.push_back(inside && seenLuminance(image.at(x, y), m) > 0.55);
        }
    return mask;
}

int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

const char* const families[6] = {"Hong", "Huang", "Lan", "Lv", "Qing", "Zi"};

struct Verdict {
    int picked = 0;  // the side whose emblem matches best, from 1
    int margin = 0;  // pixels by which the next best side is worse
};

// Judges one fort of picture kind `kind` ("005") whose plate centre is (cx, cy) on the shot,
// against the plates of the six sides' frames of that kind on the ui sheet.
Verdict judge(const Image& shot, int cx, int cy, const std::string& kind, const Image& sheet,
              const nlohmann::json& table, const Matrix& m) {
    const std::vector<bool> seen = inkMask(shot, cx, cy, m);
    std::vector<std::pair<int, int>> scores;  // (differing pixels, side)
    for (int side = 1; side <= 6; ++side)
        for (const auto& f : table["frames"])
            if (f["name"] == families[side - 1] + kind) {
                const int fx = int(f["x"]) + int(plateX), fy = int(f["y"]) + int(plateY);
                scores.push_back({differing(seen, inkMask(sheet, fx, fy, m)), side});
            }
    if (scores.size() != 6) return {};
    std::sort(scores.begin(), scores.end());
    return {scores[0].second, scores[1].first - scores[0].first};
}

TEST(EmblemPlateTest, EveryFortsSideReadsByItsEmblemUnderDeuteranopiaAndProtanopia) {
    const fs::path images = fs::path(FORTLINK_BINARY).parent_path() / "resources/image";
    const Image sheet(images / "ui.png");
    ASSERT_NE(sheet.s, nullptr);
    std::ifstream tableIn(images / "ui.json");
    const auto table = nlohmann::json::parse(tableIn, nullptr, false);
    ASSERT_TRUE(table.is_object());

    // Map 7 with five computers: all six colours hold forts from the first turn.
    shotrun::ShotRun run;
    ASSERT_TRUE(
        run.run("--seed 41 --match 7 --slots computer,computer,computer,computer,computer",
                "wait-for SceneGame 5000\ntry alert 2\nwait 500\nscreenshot shot.png\ndump shot.json\n"))
        << run.log();
    const Image shot(run.root / "shot.png");
    ASSERT_NE(shot.s, nullptr);
    std::ifstream dumpIn(run.root / "shot.json");
    const auto dump = nlohmann::json::parse(dumpIn, nullptr, false);
    ASSERT_TRUE(dump.is_object());

    // The picture kind of the token drawn at each fort's centre (the side is what is measured).
    std::map<std::pair<int, int>, std::string> kindAt;
    for (const auto& p : dump["pictures"]) {
        const std::string name = p["name"];
        for (const char* word : families)
            if (name.rfind(word, 0) == 0 && name.size() == std::string(word).size() + 3)
                kindAt[{int(p["x"]), int(p["y"])}] = name.substr(name.size() - 3);
    }
    std::set<int> sides;
    int worstMargin = 1 << 20;
    for (const auto& [label, matrix] :
         {std::pair{"deuteranopia", deuteranopia}, std::pair{"protanopia", protanopia}})
        for (const auto& fort : dump["match"]["forts"]) {
            const int x = int(fort["x"]), y = int(fort["y"]), side = fort["flag"];
            ASSERT_TRUE(kindAt.count({x, y})) << "no token at fort " << fort["no"];
            sides.insert(side);
            const int cx = x - frameSize / 2 + int(plateX), cy = y - frameSize / 2 + int(plateY);
            const Verdict v = judge(shot, cx, cy, kindAt[{x, y}], sheet, table, matrix);
            worstMargin = std::min(worstMargin, v.margin);
            EXPECT_EQ(v.picked, side) << label << ": fort " << fort["no"] << " read as side " << v.picked;
            // A plate that differs from the next side's by a few stray pixels is not readable.
            EXPECT_GE(v.margin, 25) << label << ": fort " << fort["no"] << " of side " << side;
        }
    EXPECT_EQ(sides.size(), 6u) << "the match should show all six colours";
    RecordProperty("worstMargin", std::to_string(worstMargin));
    std::cout << "worst margin " << worstMargin << " pixels\n";
    const fs::path build = fs::path(FORTLINK_BINARY).parent_path();
    saveSimulated(shot.s, deuteranopia, build / "emblem-plates-deuteranopia.png");
    saveSimulated(shot.s, protanopia, build / "emblem-plates-protanopia.png");
}

}  // namespace
