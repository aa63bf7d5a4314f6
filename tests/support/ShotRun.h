#pragma once
// The real binary, headless, run over a script in a fresh folder; its screenshots read back as
// RGBA and measured the way a player's eye would (luminance contrast, where a picture lies).
#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "support/TempDir.h"

namespace shotrun {

inline double channel(Uint8 c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double luminance(const Uint8* p) {
    return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]);
}
inline double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

using Surface = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

inline Surface loadRgba(const std::filesystem::path& file) {
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    if (!raw) return {nullptr, SDL_FreeSurface};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return {rgba, SDL_FreeSurface};
}

inline const Uint8* pixel(const SDL_Surface& s, int x, int y) {
    x = std::clamp(x, 0, s.w - 1);
    y = std::clamp(y, 0, s.h - 1);
    return static_cast<const Uint8*>(s.pixels) + y * s.pitch + 4 * x;
}

// Luminances of a box, sorted: the share-th fraction of it is lum[share * size].
inline std::vector<double> boxLuminance(const SDL_Surface& s, int x0, int y0, int x1, int y1) {
    std::vector<double> lum;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) lum.push_back(luminance(pixel(s, x, y)));
    std::sort(lum.begin(), lum.end());
    return lum;
}
inline double at(const std::vector<double>& sorted, double share) {
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(share * sorted.size()))];
}

struct ShotRun {
    support::TempDir scratch{"fortlink-shot"};
    const std::filesystem::path& root = scratch.path;
    // Runs the script (relative file names land in root) with the options; true when it ran to
    // its end.
    bool run(const std::string& options, const std::string& script) {
        std::ofstream(root / "run.txt") << script;
        const std::string cmd = "cd '" + root.string() +
                                "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "
                                "SDL_RENDER_DRIVER=software '" +
                                std::string(FORTLINK_BINARY) +
                                "' --headless --script run.txt --documents documents " + options +
                                " > run.log 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    std::string log() const { return engine::Files::readAll(root / "run.log").value_or(""); }
    Surface shot(const std::string& name) const { return loadRgba(root / name); }
    nlohmann::json dump(const std::string& name) const {
        std::ifstream in(root / name);
        return nlohmann::json::parse(in, nullptr, false);
    }
};

// The centre of the first picture of that name in a dump; nullopt-like {-1, -1} when not shown.
inline std::pair<double, double> pictureAt(const nlohmann::json& dump, const std::string& name) {
    if (dump.is_object())
        for (const auto& p : dump["pictures"])
            if (p["name"] == name) return {p["x"], p["y"]};
    return {-1, -1};
}

}  // namespace shotrun

namespace shotrun {

// A picture's or text's box from a dump entry.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool inside(const Box& o, double margin = 0) const {
        return x0 >= o.x0 + margin && y0 >= o.y0 + margin && x1 <= o.x1 - margin && y1 <= o.y1 - margin;
    }
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
inline Box boxOf(const nlohmann::json& entry) {
    const double x = entry["x"], y = entry["y"], w = entry["w"], h = entry["h"];
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}
// Boxes of the pictures of that name in a dump.
inline std::vector<Box> picturesNamed(const nlohmann::json& dump, const std::string& name) {
    std::vector<Box> out;
    if (dump.is_object())
        for (const auto& p : dump["pictures"])
            if (p["name"] == name) out.push_back(boxOf(p));
    return out;
}

}  // namespace shotrun
