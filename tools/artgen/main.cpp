// artgen: draws every picture of the game from code and the board documents, into the build's
// resource folder. Same inputs, same bytes: nothing depends on the clock or the machine.
//
//   artgen --out DIR [--maps maps.json] [--battle battle.json] [--contact FILE] [--icons DIR]
//          [--page-icons DIR]
//
// --icons DIR also writes the desktop icon theme (DIR/hicolor/NxN/apps/fortlink.png), which is
// installed beside the resource folder, not in it; --page-icons DIR the web page's home-screen
// icons (DIR/icon-192.png, DIR/icon-512.png).

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Boards.h"
#include "Contact.h"
#include "HistoryArt.h"
#include "Icons.h"
#include "Paint.h"
#include "Screens.h"
#include "Sheets.h"
#include "presentation/frameNames.h"

namespace fs = std::filesystem;
using namespace artgen;
namespace names = presentation::frameNames;

namespace {

struct Options {
    fs::path out;
    fs::path maps;
    fs::path battle;
    fs::path contact;
    fs::path roads;
    fs::path rivers;
    fs::path icons;
    fs::path pageIcons;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string k = argv[i];
        if (k == "--out")
            o.out = argv[i + 1];
        else if (k == "--maps")
            o.maps = argv[i + 1];
        else if (k == "--battle")
            o.battle = argv[i + 1];
        else if (k == "--contact")
            o.contact = argv[i + 1];
        else if (k == "--roads")
            o.roads = argv[i + 1];
        else if (k == "--rivers")
            o.rivers = argv[i + 1];
        else if (k == "--icons")
            o.icons = argv[i + 1];
        else if (k == "--page-icons")
            o.pageIcons = argv[i + 1];
        else
            throw std::runtime_error("unknown option " + k);
    }
    if (o.out.empty())
        throw std::runtime_error(
            "usage: artgen --out DIR [--maps F] [--battle F] [--contact F] [--roads F] [--rivers "
            "boards.description.json] [--icons DIR] [--page-icons DIR]");
    return o;
}

// Every name the game asks for must have been drawn: a missing frame is a build failure here,
// not a blank sprite on a player's screen.
void requireFrames(const Sheet& sheet, const std::vector<std::string>& wanted, const char* sheetName) {
    std::string missing;
    for (const std::string& n : wanted)
        if (!sheet.has(n)) missing += " " + n;
    if (!missing.empty()) throw std::runtime_error(std::string(sheetName) + " lacks frames:" + missing);
}

// The roads of every board picture, for the check that every link shows on its board.
void writeRoads(const std::map<int, DrawnRoads>& byMap, const fs::path& file) {
    nlohmann::json doc = nlohmann::json::object();
    auto rgb = [](Rgb c) {
        return nlohmann::json::array({int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5)});
    };
    for (const auto& [map, drawn] : byMap) {
        nlohmann::json links = nlohmann::json::array();
        for (const DrawnRoad& r : drawn.roads)
            links.push_back({{"from", r.from},
                             {"to", r.to},
                             {"curve", {r.ax, r.ay, r.cx, r.cy, r.bx, r.by}},
                             {"bridged", r.bridged}});
        doc[std::to_string(map)] = {{"bed", rgb(drawn.bed)}, {"bridge", rgb(drawn.bridge)}, {"links", links}};
    }
    std::ofstream out(file);
    out << doc.dump(1) << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Runs the jobs on a few threads; the pictures are independent, so order does not matter.
void runAll(std::vector<std::function<void()>>& jobs) {
    std::mutex m;
    size_t next = 0;
    std::exception_ptr failure;
    unsigned n = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < n; ++t)
        workers.emplace_back([&] {
            for (;;) {
                std::function<void()> job;
                {
                    std::lock_guard<std::mutex> lock(m);
                    if (next >= jobs.size() || failure) return;
                    job = jobs[next++];
                }
                try {
                    job();
                } catch (...) {
                    std::lock_guard<std::mutex> lock(m);
                    failure = std::current_exception();
                }
            }
        });
    for (std::thread& w : workers) w.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Options o = parse(argc, argv);
        loadFont();
        std::map<int, Board> maps, battles;
        if (!o.maps.empty() && fs::exists(o.maps))
            maps = readBoards(o.maps, "map_", 20);
        else
            std::cerr << "artgen: no maps document; board pictures carry terrain only\n";
        if (!o.battle.empty() && fs::exists(o.battle)) battles = readBoards(o.battle, "battle_", 0);
        if (!o.rivers.empty() && fs::exists(o.rivers)) {
            readRivers(o.rivers, maps, "map_", 20);
            readRivers(o.rivers, battles, "battle_", 0);
        }
        std::optional<Board> tutorial;
        if (battles.count(1)) tutorial = battles.at(1);

        Sheet ui, appUi;
        // One board picture is kept for the match mock-up beside the contact sheet.
        const int mockMap = 7;
        SurfacePtr mockPicture{nullptr, cairo_surface_destroy};
        std::mutex roadsMutex;
        std::map<int, DrawnRoads> roadsByMap;
        std::vector<std::function<void()>> jobs;
        // The two sheets first: they are the longest jobs.
        jobs.push_back([&] {
            buildUiSheet(ui);
            requireFrames(ui, names::uiFrames(), "image/ui.png");
            int height = ui.pack(2048);
            if (height > 2048)
                throw std::runtime_error("image/ui.png outgrew 2048 x 2048 (" + std::to_string(height) +
                                         " high)");
            ui.write(o.out / "image/ui.png", o.out / names::uiFrameTable, 2048, height);
        });
        jobs.push_back([&] {
            buildAppUiSheet(appUi);
            requireFrames(appUi, names::appUiFrames(), "image/app_ui.png");
            appUi.write(o.out / "image/app_ui.png", o.out / names::appUiFrameTable, appUiSize, appUiSize);
        });
        jobs.push_back([&] { writeScreenPictures(o.out, tutorial); });
        jobs.push_back([&] { writeHistoryPictures(o.out); });
        jobs.push_back([&] {
            writePng(drawIcon(windowIconSize).get(), o.out / names::windowIconFile);
            if (!o.icons.empty()) writeIconTheme(o.icons);
            if (!o.pageIcons.empty()) writePageIcons(o.pageIcons);
        });
        for (int map : names::chooserMaps) {
            jobs.push_back([&, map] {
                std::optional<Board> board;
                if (map == 5)
                    board = tutorial;  // the tutorial plays battle board 1 over map 5's picture
                else if (maps.count(map))
                    board = maps.at(map);
                if (!board && maps.count(map)) board = maps.at(map);
                DrawnRoads drawn;
                SurfacePtr picture = drawBoard(map, terrainOf(map), board, &drawn);
                {
                    std::lock_guard<std::mutex> lock(roadsMutex);
                    roadsByMap[map] = drawn;
                }
                writePng(picture.get(), o.out / ("map/bg_" + std::to_string(map) + ".png"));
                static_assert(backdropWidth == names::backdropSizeW &&
                              backdropHeight == names::backdropSizeH);
                writePng(drawBackdrop(map, terrainOf(map)).get(), o.out / names::backdropFile(map));
                SurfacePtr preview = drawPreview(picture.get(), board, 240, 190);
                writePng(preview.get(), o.out / ("map/map_" + std::to_string(map) + ".png"));
                if (map == mockMap) mockPicture = std::move(picture);
            });
        }
        runAll(jobs);

        // The game font ships inside the resource folder under the name the game uses.
        fs::create_directories((o.out / names::fontFile).parent_path());
        fs::copy_file(loadFont(), o.out / names::fontFile, fs::copy_options::overwrite_existing);

        if (!o.roads.empty()) writeRoads(roadsByMap, o.roads);
        if (!o.contact.empty()) {
            writeContactSheet(ui, appUi, o.contact);
            if (mockPicture && maps.count(mockMap)) {
                fs::path mock = o.contact;
                mock.replace_filename(o.contact.stem().string() + "-match.png");
                writeMatchMock(ui, appUi, mockPicture.get(), maps.at(mockMap), mock);
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
}
