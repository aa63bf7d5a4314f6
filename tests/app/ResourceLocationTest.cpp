// Where the game finds its resources: the folder given, the installed folder beside the program,
// and the build's folder only for the program in its build folder. Real folders on disk, and the
// real binary run from a copy that has no resources beside it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ResourceLocation.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct ResourceLocationTest : ::testing::Test {
    support::TempDir scratch{"fortlink-resloc"};
    const fs::path& root = scratch.path;

    // A folder that holds the build settings, like a real resource folder.
    fs::path resourceFolder(const std::string& relative) {
        fs::path dir = root / relative;
        fs::create_directories(dir / "config");
        std::ofstream(dir / "config" / "settings.json") << "{}";
        return dir;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(ResourceLocationTest, LookupOrderAndTheFoldersNamedWhenNothingIsFound) {
    // Folders made for every case: an installed tree prefix/{bin,share/fortlink} and a build
    // folder holding the program and its resources; "bare" has a bin folder and an empty share/fortlink
    // beside it.
    const fs::path installed = resourceFolder("prefix/share/fortlink");
    fs::create_directories(root / "prefix" / "bin");
    const fs::path build = root / "build";
    const fs::path buildResources = resourceFolder("build/resources");
    fs::create_directories(root / "bare" / "bin");
    fs::create_directories(root / "bare" / "share" / "fortlink");  // emptied by an uninstall
    const fs::path buildWithInstalled = root / "both" / "bin";
    const fs::path bothBuildResources = resourceFolder("both/bin/resources");
    resourceFolder("both/share/fortlink");
    const fs::path debian = resourceFolder("deb/share/games/fortlink");

    struct Case {
        const char* what;
        std::string given;
        std::optional<fs::path> executable;
        fs::path buildDir, buildRes;
        std::optional<fs::path> expected;
        std::vector<fs::path> looked;
        fs::path layout = "../share/fortlink";  // the installed folder from the program's
    };
    const Case cases[] = {
        {"the folder given wins over the installed one",
         buildResources.string(),
         root / "prefix/bin/fortlink",
         build,
         buildResources,
         buildResources,
         {buildResources}},
        {"a given folder that is not there is an error, with no fallback",
         (root / "gone").string(),
         root / "prefix/bin/fortlink",
         build,
         buildResources,
         std::nullopt,
         {root / "gone"}},
        {"installed: ../share/fortlink beside bin",
         "",
         root / "prefix/bin/fortlink",
         build,
         buildResources,
         installed,
         {installed}},
        {"the program in its build folder runs on the build's resources",
         "",
         build / "fortlink",
         build,
         buildResources,
         buildResources,
         {root / "share/fortlink", buildResources}},
        {"the installed folder comes before the build's",
         "",
         buildWithInstalled / "fortlink",
         buildWithInstalled,
         bothBuildResources,
         root / "both/share/fortlink",
         {root / "both/share/fortlink"}},
        {"a copy outside the build folder never uses the build's files, nor an empty folder",
         "",
         root / "bare/bin/fortlink",
         build,
         buildResources,
         std::nullopt,
         {root / "bare/share/fortlink"}},
        {"the Debian games layout: games/fortlink -> ../share/games/fortlink",
         "",
         root / "deb/games/fortlink",
         build,
         buildResources,
         debian,
         {debian},
         "../share/games/fortlink"},
        {"no program path (the web page): the build's folder is the one there is",
         "",
         std::nullopt,
         build,
         buildResources,
         buildResources,
         {buildResources}},
        {"no program path and no build folder either",
         "",
         std::nullopt,
         build,
         root / "gone",
         std::nullopt,
         {root / "gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::ResourceLocation got =
            app::locateResources({c.given, c.executable, c.buildDir, c.buildRes, c.layout});
        EXPECT_EQ(got.folder, c.expected);
        EXPECT_EQ(got.looked, c.looked);
        if (c.expected) {
            EXPECT_TRUE(got.error.empty());
        } else {
            EXPECT_EQ(got.error.find('\n'), std::string::npos) << "one line";
            EXPECT_NE(got.error.find("--resources"), std::string::npos) << got.error;
            for (const fs::path& dir : c.looked)
                EXPECT_NE(got.error.find(dir.string()), std::string::npos) << got.error;
        }
    }
}

// The real program copied away from its build folder, with nothing installed beside it, stops
// with one line naming where it looked, for the game and for simulate alike; given a resource
// folder it runs.
TEST_F(ResourceLocationTest, ProgramAwayFromItsResourcesStopsWithOneLineNamingWhereItLooked) {
    const fs::path bin = root / "elsewhere" / "bin";
    fs::create_directories(bin);
    std::error_code ec;
    fs::create_hard_link(FORTLINK_BINARY, bin / "fortlink", ec);
    if (ec) fs::copy_file(FORTLINK_BINARY, bin / "fortlink");
    const fs::path script = root / "menu.txt", err = root / "err.txt";
    std::ofstream(script) << "wait-for SceneMenu 3000\nexit\n";
    const std::string game =
        "--headless --script '" + script.string() + "' --documents '" + (root / "docs").string() + "'";
    const fs::path looked = (root / "elsewhere" / "share" / "fortlink").lexically_normal();

    struct Case {
        const char* what;
        std::string args;
        int code;
        std::string named;  // the folder the error line names; empty: no error
    };
    const Case cases[] = {
        {"the game", game, 1, looked.string()},
        {"simulate", "simulate --map 7", 1, looked.string()},
        {"a given folder that is not there", game + " --resources '" + (root / "gone").string() + "'", 1,
         (root / "gone").string()},
        {"a given folder that is one", game + " --resources '" + FORTLINK_DEFAULT_RESOURCES + "'", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command =
            "cd '" + root.string() +
            "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
            (bin / "fortlink").string() + "' " + c.args + " >/dev/null 2>'" + err.string() + "'";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        if (c.named.empty()) continue;
        const std::string text = read(err);
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
}

TEST_F(ResourceLocationTest, VersionPrintsTheBuildsVersionAndExits) {
    const fs::path out = root / "out.txt";
    // From a folder with nothing in it: the version needs no resources and no display.
    const std::string command = "cd '" + root.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                                std::string(FORTLINK_BINARY) + "' --version >'" + out.string() + "' 2>&1";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(out), std::string("fortlink ") + FORTLINK_VERSION + "\n");
}

}  // namespace
