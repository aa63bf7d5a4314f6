// fortlink --check-data: the shipped resources are sound, and each kind of broken file is named
// by file and place with a failing status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/CheckData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct CheckDataRun {
    int status = 0;
    std::string out;
};

// Calls the check in-process, keeping its report so that a failed expectation can print it.
CheckDataRun checkIn(const fs::path& resources) {
    std::ostringstream out;
    const int status = app::checkData(resources, out);
    return {status, out.str()};
}

// The data files of the built resources, copied so that a case can break one of them.
void copyData(const fs::path& to) {
    // The build supplies this path; the cases edit copies, so the built resources stay intact for
    // the other tests.
    const fs::path from = FORTLINK_DEFAULT_RESOURCES;
    for (const char* file :
         {"dat/maps.json", "dat/battle.json", "image/ui.json", "image/app_ui.json", "config/settings.json"}) {
        // copy_file does not create folders, so dat, image and config have to exist first.
        fs::create_directories((to / file).parent_path());
        fs::copy_file(from / file, to / file);
    }
}

void editJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json doc;
    // The unnamed stream closes at the end of this statement, so the file is free to be truncated
    // and rewritten below.
    std::ifstream(file) >> doc;
    edit(doc);
    std::ofstream(file) << doc.dump();
}

TEST(CheckData, TheShippedResourcesAreSound) {
    const auto run = checkIn(FORTLINK_DEFAULT_RESOURCES);
    EXPECT_EQ(run.status, 0) << run.out;
    // The count matches the five files that copyData lists.
    EXPECT_NE(run.out.find("5 files"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("all sound"), std::string::npos) << run.out;
}

// Each case breaks one file in its own copy and gives the text the report must contain. Where the
// wording after the file name is not pinned down, the expected text stops at the name.
TEST(CheckData, EachBrokenFileIsNamedWithItsFault) {
    struct Case {
        const char* broken;
        std::function<void(const fs::path&)> breakIt;
        const char* says;
    };
    const Case cases[] = {
        {"a road to itself",
         [](const fs::path& r) {
             // Fort 1 gets its own number appended to its road list, so the road leads back to
             // where it starts.
             editJson(r / "dat/maps.json", [](auto& d) { d["map_6"]["fort_1"]["road"].push_back(1); });
         },
         "dat/maps.json: map_6: fort 1 has a road to itself"},
        {"forts too close",
         [](const fs::path& r) {
             editJson(r / "dat/maps.json", [](auto& d) {
                 // With the same y and an x larger by 10, the distance is exactly the 10 that the
                 // message quotes. The template keyword is needed because d is a generic lambda
                 // parameter, so get is a dependent name.
                 d["map_7"]["fort_2"]["info"]["x"] =
                     d["map_7"]["fort_1"]["info"]["x"].template get<int>() + 10;
                 d["map_7"]["fort_2"]["info"]["y"] = d["map_7"]["fort_1"]["info"]["y"];
             });
         },
         "dat/maps.json: map_7: forts 1 and 2 are only 10 apart"},
        {"a battle fort without its start",
         [](const fs::path& r) {
             editJson(r / "dat/battle.json", [](auto& d) { d["battle_1"]["fort_3"].erase("born"); });
         },
         "dat/battle.json: battle_1: fort 3: a battle board's fort needs its owner"},
        {"a fort key the reader skips",
         [](const fs::path& r) {
             // The copied fort is valid in itself; only its key, which has no number, is wrong.
             editJson(r / "dat/maps.json", [](auto& d) { d["map_6"]["fort_x"] = d["map_6"]["fort_1"]; });
         },
         "dat/maps.json"},
        {"a board document that is not JSON",
         [](const fs::path& r) { std::ofstream(r / "dat/battle.json") << "{\"battle_1\": "; },
         "dat/battle.json: "},
        {"a frame table cut short",
         [](const fs::path& r) { std::ofstream(r / "image/ui.json") << "{\"width\": 3"; }, "image/ui.json: "},
        {"a missing settings file", [](const fs::path& r) { fs::remove(r / "config/settings.json"); },
         "config/settings.json: "},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps one case's damage out of the next one's report.
        support::TempDir dir("fortlink-check-data");
        copyData(dir.path);
        c.breakIt(dir.path);
        const auto run = checkIn(dir.path);
        EXPECT_EQ(run.status, 1) << c.broken << "\n" << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.broken << "\n" << run.out;
        // The summary line must appear as well as the single fault, and the status must be 1 for
        // each kind of damage.
        EXPECT_NE(run.out.find("faults in"), std::string::npos) << c.broken << "\n" << run.out;
    }
}

// The option reaches the check from the command line, and its status is the program's.
TEST(CheckData, TheProgramExitsWithTheChecksStatus) {
    // Runs the real binary twice, on the sound resources expecting 0 and on a copy with one bad
    // road expecting 1.
    support::TempDir dir("fortlink-check-data");
    copyData(dir.path);
    editJson(dir.path / "dat/maps.json", [](auto& d) { d["map_6"]["fort_1"]["road"].push_back(1); });
    for (const auto& [resources, expected] :
         {std::pair<std::string, int>{FORTLINK_DEFAULT_RESOURCES, 0}, {dir.path.string(), 1}}) {
        // The single quotes keep a path with spaces in one piece for the shell; the output is
        // dropped because only the status matters here.
        const std::string cmd = "'" + std::string(FORTLINK_BINARY) + "' --check-data --resources '" +
                                resources + "' > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code, so WEXITSTATUS means something
        // only once WIFEXITED holds.
        ASSERT_TRUE(WIFEXITED(status)) << resources;
        EXPECT_EQ(WEXITSTATUS(status), expected) << resources;
    }
}

}  // namespace
