/*
 * Writes two JSON frame tables into a temporary folder of its own, loads the sheets from them and
 * drives a runtime with a silent audio device. The tables have to be on disk before the sheets are
 * built, and the sheets are released before the folder is deleted.
 */
#pragma once
// A runtime without SDL and the two shared sheets cut from frame tables written for the test,
// naming the frames the fort tokens and portraits use. Time moves only through run().
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/Sheets.h"

namespace tokenworld {

// Every frame gets the same place and size, as only names and dimensions vary between tables.
// Names go in unescaped, so they must not hold quotes or backslashes.
inline void writeTable(const std::filesystem::path& file, const std::vector<std::string>& names, int w,
                       int h) {
    std::filesystem::create_directories(file.parent_path());
    std::string json = R"({"width":2048,"height":2048,"frames":[)";
    for (size_t i = 0; i < names.size(); ++i)
        json += (i ? "," : "") + std::string(R"({"name":")") + names[i] + R"(","x":0,"y":0,"width":)" +
                std::to_string(w) + R"(,"height":)" + std::to_string(h) + "}";
    // The temporary stream closes at the end of this statement, so the table is complete when the
    // sheets read it.
    std::ofstream(file) << json << "]}";
}

inline std::vector<std::string> tokenFrames() {
    std::vector<std::string> names = {"what"};
    for (const char* p : {"Hong", "Huang", "Lan", "Lv", "Qing", "Zi"})
        for (const char* k : {"001", "002", "003", "004", "005", "006", "007", "008"})
            names.push_back(std::string(p) + k);
    for (int i = 1; i <= 10; ++i) names.push_back("score_" + std::to_string(i));
    return names;
}

// Member order matters: files is built from dir, and rt from the four members above it.
struct TokenWorld {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fortlink-token-" + std::to_string(std::random_device{}()));
    engine::Log log{false};
    engine::Files files{dir / "res", dir / "docs"};
    engine::FixedAssets assets;
    engine::SilentAudioDevice audio;
    engine::Runtime rt{log, files, assets, audio, {}};
    std::unique_ptr<presentation::Sheets> sheets;

    TokenWorld() {
        writeTable(files.resourcePath("image/ui.json"), tokenFrames(), 80, 80);
        std::vector<std::string> app;
        for (int i = 1; i <= 6; ++i) {
            app.push_back("head_portrait_bg_" + std::to_string(i));
            app.push_back("head_portrait_" + std::to_string(i));
        }
        writeTable(files.resourcePath("image/app_ui.json"), app, 183, 235);
        sheets = std::make_unique<presentation::Sheets>(files, log);
    }
    ~TokenWorld() {
        sheets.reset();
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Time moves in whole steps of 10 ms, rounded up: run(25) plays three frames, and zero plays
    // none.
    void run(int ms) {
        for (int t = 0; t < ms; t += 10) rt.frame(10);
    }
};

}  // namespace tokenworld
