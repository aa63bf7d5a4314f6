// A cloud drifting over the board must leave the troop numbers readable: measured on real
// screenshots of map 15 (a cloud map), with the thickest part of a cloud over a fort's number.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "support/ShotRun.h"

namespace {

namespace fs = std::filesystem;

double channel(Uint8 c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const Uint8* p) {
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}

SDL_Surface* loadRgba(const fs::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

// Where a cloud picture is thickest: the centre of the 20 x 20 square of highest mean opacity,
// as an offset from the picture's centre, in content units (the match shows clouds at scale 1).
struct Thickest {
    double dx = 0, dy = 0, alpha = 0;
};
Thickest thickestPart(const fs::path& file) {
    SDL_Surface* s = loadRgba(file);
    Thickest best;
    if (!s) return best;
    const int k = 20;
    for (int y = 0; y + k <= s->h; y += 4)
        for (int x = 0; x + k <= s->w; x += 4) {
            double sum = 0;
            for (int j = y; j < y + k; ++j)
                for (int i = x; i < x + k; ++i)
                    sum += static_cast<const Uint8*>(s->pixels)[j * s->pitch + 4 * i + 3];
            if (sum / (k * k) > best.alpha)
                best = {x + k / 2.0 - s->w / 2.0, y + k / 2.0 - s->h / 2.0, sum / (k * k)};
        }
    SDL_FreeSurface(s);
    return best;
}

// Map 15 against three computers with seed 41: colour 1's first turn, which waits for the player
// while the clouds cross. Each run starts from fresh documents, so both passes see the same match.
bool playMatch(shotrun::ShotRun& run, const std::string& commands) {
    fs::remove_all(run.root / "documents");
    return run.run("--seed 41 --match 15 --slots computer,computer,computer,none,none",
                   "wait-for SceneGame 5000\ntry alert 2\n" + commands);
}

TEST(CloudContrastTest, ATroopNumberUnderTheThickestCloudStaysReadableAgainstItsBadge) {
    const fs::path images = fs::path(FORTLINK_BINARY).parent_path() / "resources/image";
    const Thickest thick[2] = {thickestPart(images / "cloud01.png"), thickestPart(images / "cloud02.png")};
    ASSERT_GT(thick[0].alpha, 0);
    ASSERT_GT(thick[1].alpha, 0);

    // First pass: where everything is every 100 ms while the first cloud crosses the board.
    shotrun::ShotRun run;
    std::string dumps;
    const int steps = 300;
    for (int i = 0; i < steps; ++i) dumps += "wait 100\ndump d" + std::to_string(i) + ".json\n";
    ASSERT_TRUE(playMatch(run, dumps)) << run.log();
    struct Hit {
        double distance = 1e9;
        int step = -1;
        double x = 0, y = 0;
    };
    Hit best;
    for (int i = 0; i < steps; ++i) {
        std::ifstream in(run.root / ("d" + std::to_string(i) + ".json"));
        const auto dump = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(dump.is_object());
        std::vector<std::pair<double, double>> cores, numbers;
        for (const auto& p : dump["pictures"]) {
            const std::string name = p["name"];
            const double x = p["x"], y = p["y"];
            if (name == "image/cloud01.png") cores.push_back({x + thick[0].dx, y + thick[0].dy});
            if (name == "image/cloud02.png") cores.push_back({x + thick[1].dx, y + thick[1].dy});
            if (name.rfind("score_", 0) == 0) numbers.push_back({x, y});
        }
        for (const auto& c : cores)
            for (const auto& n : numbers)
                if (double d = std::hypot(c.first - n.first, c.second - n.second); d < best.distance)
                    best = {d, i, n.first, n.second};
    }
    ASSERT_LE(best.distance, 12) << "no fort's number came under a cloud's thickest part";

    // Second pass: the same match, photographed at that moment.
    ASSERT_TRUE(playMatch(run, "wait " + std::to_string(100 * (best.step + 1)) + "\nscreenshot shot.png\n"));
    SDL_Surface* shot = loadRgba(run.root / "shot.png");
    ASSERT_NE(shot, nullptr);
    std::vector<double> lum;
    for (int y = int(best.y) - 10; y <= int(best.y) + 10; ++y)
        for (int x = int(best.x) - 9; x <= int(best.x) + 9; ++x)
            lum.push_back(luminance(static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + 4 * x));
    SDL_FreeSurface(shot);
    std::sort(lum.begin(), lum.end());
    // The digit's strokes are the brightest pixels of the badge, its face the darker bulk.
    const double ink = lum[lum.size() * 95 / 100], badge = lum[lum.size() * 25 / 100];
    RecordProperty("contrast", std::to_string((ink + 0.05) / (badge + 0.05)));
    RecordProperty("step", best.step);
    EXPECT_GE((ink + 0.05) / (badge + 0.05), 4.5)
        << "number at " << best.x << "," << best.y << " at step " << best.step;
}

}  // namespace
