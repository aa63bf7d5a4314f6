#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonValue.h"

namespace app {

struct AppContext;

// `--match MAP --slots K1,K2,K3,K4,K5 [--difficulty D] [--speed S]`: the game starts straight
// into a new match through the loading scene, as the encounter set-up would start it. The
// difficulty and speed are stored as the player's settings first, as their screens store them.
struct DirectMatch {
    int map = 0;
    engine::JsonValue playerTable;
    std::optional<int> difficulty;
    std::optional<int> speed;

    // Takes the direct-match options out of args (the rest is left for the launch options).
    // Absent when none was given; false with error for a bad or incomplete set.
    static bool extract(std::vector<std::string>& args, std::optional<DirectMatch>& out, std::string& error);
    static std::string helpText();
};

// Leaves the menu for the match: what the encounter set-up's start button does.
void startDirectMatch(AppContext& app, const DirectMatch& match);

}  // namespace app
