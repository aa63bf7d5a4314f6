/*
 * Writes a JSON table of frame names and sizes, and extends the game world with a drag gesture and
 * a look at one part of the scene dump. Constructing a FlowWorld puts the table in place, but the
 * inherited start has to run before drag or sceneDump, because both use the runtime it creates.
 */
#pragma once
// The game started for real (GameWorld) with a frame table that also names every frame of the
// chooser, the set-up, the resume prompt and the tutorial, so their buttons have sizes to touch.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameWorld.h"

namespace flowworld {

struct FrameSize {
    std::string name;
    int w, h;
};

inline void writeFlowFrameTable(const std::filesystem::path& file) {
    std::vector<FrameSize> frames = {
        {"btn_start", 100, 80},
        {"btn_option", 100, 80},
        {"btn_gamecenter", 100, 80},
        {"googleplay", 100, 80},
        {"btn_facebook", 100, 80},
        {"btn_moregame", 100, 80},
        {"help_arms_bg", 900, 600},
        {"help_arms_close", 60, 60},
        {"btn_music", 80, 80},
        {"btn_sound", 80, 80},
        {"imgSpeed", 120, 40},
        {"btn1", 60, 60},
        {"btn2", 60, 60},
        {"btn3", 60, 60},
        {"mapselect_icon", 50, 50},
        {"mapselect_icon1", 50, 50},
        {"point_select", 20, 20},
        {"point_empty", 20, 20},
        {"left", 40, 60},
        {"right", 40, 60},
        {"btn_next", 120, 60},
        {"enemies_back", 100, 60},
        {"btn_easy", 90, 50},
        {"btn_normal", 90, 50},
        {"btn_hard", 90, 50},
        {"btn_expert", 90, 50},
        {"-score", 60, 20},
        {"+score", 60, 20},
        {"enemies_none", 180, 60},
        {"enemies_computer", 180, 60},
        {"enemies_player", 180, 60},
        {"enemies_help", 200, 80},
        {"enemies_start", 160, 60},
        {"save_top", 200, 50},
        {"btn_resume", 160, 70},
        {"btn_restart", 160, 70},
        {"btn_help", 60, 60},
        {"help_bg", 700, 140},
        {"btn_add", 80, 80},
        {"btn_endturn_1", 120, 50},
        {"up", 30, 30},
        {"specialHelp", 60, 30},
        {"fly_01", 20, 20},
        {"fly_02", 20, 20},
        {"fly_03", 20, 20},
        {"fly_04", 20, 20},
    };
    std::filesystem::create_directories(file.parent_path());
    // The JSON is joined by hand without escaping, so frame names must hold no quotes or
    // backslashes.
    std::string json = R"({"width":2048,"height":2048,"frames":[)";
    int n = 0;
    auto add = [&](const std::string& name, int w, int h) {
        // The comma goes before each entry except the first, when n is still 0.
        json += (n ? "," : "") + std::string(R"({"name":")") + name + R"(","x":0,"y":0,"width":)" +
                std::to_string(w) + R"(,"height":)" + std::to_string(h) + "}";
        ++n;
    };
    for (const auto& f : frames) {
        add(f.name, f.w, f.h);
        // Each listed frame gets a twin of the same size with _1 added, so btn1 also gives btn1_1.
        // The flags below get none.
        add(f.name + "_1", f.w, f.h);
    }
    for (int i = 1; i <= 10; ++i) add("flag_" + std::to_string(i), 120, 110);
    json += "]}";
    // The temporary stream is closed at the end of this statement, so the table is on disk when
    // the function returns.
    std::ofstream(file) << json;
}

struct FlowWorld : gameworld::GameWorld {
    // The GameWorld constructor has already written its own table to this path. This one replaces
    // it rather than merging, and does so before start creates the runtime.
    FlowWorld() { writeFlowFrameTable(files.resourcePath("image/ui.json")); }

    void drag(double x1, double y1, double x2, double y2, int steps = 4) {
        rt->input.touch(engine::TouchPhase::Began, 0, x1, y1);
        // Moves are evenly spaced and end on the target: from 0 to 100 in 4 steps they are 25, 50,
        // 75 and 100. With steps at 0 there is no move, just the press and the release.
        for (int i = 1; i <= steps; ++i)
            rt->input.touch(engine::TouchPhase::Moved, 0, x1 + (x2 - x1) * i / steps,
                            y1 + (y2 - y1) * i / steps);
        rt->input.touch(engine::TouchPhase::Ended, 0, x2, y2);
        rt->settle();
    }
    nlohmann::json sceneDump(const std::string& key) {
        auto d = rt->dump();
        // A missing key gives a null value instead of an error.
        return d.contains(key) ? d[key] : nlohmann::json();
    }
};

}  // namespace flowworld
