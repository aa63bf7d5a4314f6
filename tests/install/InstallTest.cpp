// The game as a player's machine gets it: `cmake --install` of this build into a temporary
// prefix, and the Debian package made by cpack, unpacked with dpkg-deb. Each tree must be
// complete (every picture the game opens, the desktop files, the icon, the manual page), hold
// nothing that is not the game's, and run headless from another folder with no --resources.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "presentation/frameNames.h"

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the command could not be started or did not exit normally, so a
// comparison with 0 fails in those cases too.
struct Outcome {
    int code = -1;
    std::string out;
};

// The command's exit status and its output (standard error included).
Outcome run(const std::string& command) {
    Outcome r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    // The pipe is read to its end before it is closed, so a long output cannot block the command.
    // WEXITSTATUS has a meaning only after a normal exit, hence the check first.
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool onPath(const std::string& tool) { return run("command -v " + tool).code == 0; }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Returns an empty string when the file cannot be opened, so callers meet a missing file as a
// failed search or size check.
std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width and height from a PNG's header.
std::pair<int, int> pngSize(const fs::path& file) {
    // A PNG opens with an 8-byte signature, then the length and type of its first chunk, 4 bytes
    // each, so the width begins at byte 16 and the height at byte 20. A short or foreign file
    // gives 0 by 0, which matches none of the expected sizes.
    std::string head = read(file).substr(0, 24);
    if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise extend its
        // sign into the higher bits. The bytes 00 00 01 00 give 256.
        return (unsigned char)head[at] << 24 | (unsigned char)head[at + 1] << 16 |
               (unsigned char)head[at + 2] << 8 | (unsigned char)head[at + 3];
    };
    return {int(be32(16)), int(be32(20))};
}

// Gives each test a temporary folder of its own, removed afterwards. A test builds its tree there,
// through install or by unpacking the package, and may then hand the program's path to
// expectReachesTheMenu. Both kinds of tree are checked against the same desktopFiles list.
struct InstallTest : ::testing::Test {
    fs::path root;

    InstallTest() {
        std::string pattern = (fs::temp_directory_path() / "fortlink-install-XXXXXX").string();
        // mkdtemp writes the generated name into the pattern and returns a pointer into that same
        // buffer, so the path is copied out before the constructor ends.
        char* made = mkdtemp(pattern.data());
        root = made ? fs::path(made) : fs::path();
    }
    ~InstallTest() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    fs::path install() {
        const fs::path prefix = root / "prefix";
        Outcome r = run(std::string("'") + FORTLINK_CMAKE + "' --install " + quoted(FORTLINK_BUILD_DIR) +
                        " --prefix " + quoted(prefix));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns one. The prefix comes back even after a failure.
        EXPECT_EQ(r.code, 0) << r.out;
        return prefix;
    }

    // The program run from a folder of its own with no --resources: it must reach the menu.
    void expectReachesTheMenu(const fs::path& program) {
        const fs::path away = root / "away", dump = root / "menu.json";
        fs::create_directories(away);
        // The stream is a temporary that closes at the end of this statement, which writes the
        // script out before the program starts.
        std::ofstream(away / "menu.txt")
            << "wait-for SceneMenu 3000\ntry alert 2\ndump " << dump.string() << "\nexit\n";
        Outcome r =
            run("cd " + quoted(away) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + quoted(program) +
                " --headless --script menu.txt --documents " + quoted(root / "documents"));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("fortlink:"), std::string::npos) << "no complaint at start:\n" << r.out;
        // Without a dump the text is empty and the search fails, so this also shows that the
        // script got as far as writing one.
        EXPECT_NE(read(dump).find("\"scene\":\"SceneMenu\""), std::string::npos) << read(dump);
    }

    // What every install holds besides the resources, relative to the prefix.
    static std::vector<std::string> desktopFiles() {
        std::vector<std::string> files = {
            "share/applications/fortlink.desktop",
            std::string("share/metainfo/") + FORTLINK_APP_ID + ".metainfo.xml",
            "share/man/man6/fortlink.6.gz",
            "share/doc/fortlink/copyright",
        };
        for (const char* size : {"48x48", "64x64", "128x128", "256x256"})
            files.push_back(std::string("share/icons/hicolor/") + size + "/apps/fortlink.png");
        return files;
    }
    // Every file the game opens from its resources.
    static std::vector<std::string> resourceFiles() {
        // The pictures come from the game's own list, so a name added there is demanded of the
        // install without a change here.
        std::vector<std::string> files = presentation::frameNames::pictureFiles();
        for (const char* f : {"config/settings.json", "dat/maps.json", "dat/battle.json", "image/ui.json",
                              "image/app_ui.json", "audio/Ri001.mp3"})
            files.push_back(f);
        files.push_back(std::string(presentation::frameNames::fontFile));
        return files;
    }
};

TEST_F(InstallTest, InstalledTreeIsCompleteHoldsOnlyTheGameAndRunsFromAnotherFolder) {
    const fs::path prefix = install();
    for (const std::string& f : desktopFiles()) EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    for (const std::string& f : resourceFiles())
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/fortlink" / f)) << f;
    // Only the game and its match server: no libraries, headers, tests or tools.
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(prefix)) top.insert(e.path().filename().string());
    // Whole sets are compared, so an extra entry fails as surely as a missing one.
    EXPECT_EQ(top, (std::set<std::string>{"bin", "lib", "share"}));
    EXPECT_TRUE(fs::is_regular_file(prefix / "lib/systemd/system/fortlink-server.service"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man6/fortlink-server.6.gz"));
    std::set<std::string> programs;
    for (const auto& e : fs::directory_iterator(prefix / "bin"))
        programs.insert(e.path().filename().string());
    EXPECT_EQ(programs, (std::set<std::string>{"fortlink", "fortlink-server"}));
    std::set<std::string> shared;
    for (const auto& e : fs::directory_iterator(prefix / "share"))
        shared.insert(e.path().filename().string());
    EXPECT_EQ(shared, (std::set<std::string>{"applications", "doc", "fortlink", "icons", "man", "metainfo"}));

    expectReachesTheMenu(prefix / "bin" / "fortlink");
    // The server finds the installed boards from its own folder and listens.
    Outcome served = run("timeout 2 " + quoted(prefix / "bin" / "fortlink-server") + " --port 0 --data " +
                         quoted(root / "server-data"));
    // Port 0 lets the system choose a free port, so the search stops before the number. timeout
    // ends the server after two seconds, so the line it printed is checked rather than its exit
    // status.
    EXPECT_NE(served.out.find("fortlink-server listening on http://127.0.0.1:"), std::string::npos)
        << served.out;
}

TEST_F(InstallTest, DesktopEntryIconAndMetainfoAreWhatMenusAndSoftwareCentresRead) {
    const fs::path prefix = install();
    // The first searches below put a newline on both sides of the text, so a line must match
    // whole: Name=Fortlink is not found inside GenericName=Fortlink.
    const std::string entry = read(prefix / "share/applications/fortlink.desktop");
    // The keys a menu needs, and the icon and program they name are the installed ones.
    for (const char* line : {"Type=Application", "Name=Fortlink", "Exec=fortlink", "Icon=fortlink",
                             "Categories=Game;StrategyGame;"})
        EXPECT_NE(entry.find(std::string("\n") + line + "\n"), std::string::npos) << line;
    for (const char* key : {"\nComment=", "\nKeywords="})
        EXPECT_NE(entry.find(key), std::string::npos) << key;
    for (int size : {48, 64, 128, 256}) {
        const std::string edge = std::to_string(size);
        // The size is read from the picture itself, so a PNG of another size in the 48x48 folder
        // fails, as does a missing one.
        EXPECT_EQ(pngSize(prefix / ("share/icons/hicolor/" + edge + "x" + edge + "/apps/fortlink.png")),
                  std::make_pair(size, size));
    }
    const std::string metainfo =
        read(prefix / (std::string("share/metainfo/") + FORTLINK_APP_ID + ".metainfo.xml"));
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">fortlink.desktop</launchable>"),
              std::string::npos);
    EXPECT_NE(metainfo.find(std::string("<release version=\"") + FORTLINK_VERSION + "\""), std::string::npos);

    // Either tool is enough. The skip at the end is reached when neither is found, and by then the
    // checks above have run; a failure among them still fails the test.
    bool validated = false;
    if (onPath("desktop-file-validate")) {
        Outcome r = run("desktop-file-validate " + quoted(prefix / "share/applications/fortlink.desktop"));
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out, "") << "no warnings either";
        validated = true;
    }
    if (onPath("appstreamcli")) {
        // The file pattern stands outside the quotes so that the shell expands it.
        Outcome r =
            run("appstreamcli validate --no-net " + quoted(prefix / "share/metainfo") + "/*.metainfo.xml");
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(r.out.find("\nW:"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\nE:"), std::string::npos) << r.out;
        validated = true;
    }
    if (!validated)
        GTEST_SKIP() << "desktop-file-validate and appstreamcli are not installed (scripts/install-deps.sh)";
}

// The page is made from the help text at build time: every option the help names is in it.
TEST_F(InstallTest, ManualPageCarriesEveryOptionOfTheHelp) {
    const fs::path prefix = install();
    Outcome help = run(quoted(prefix / "bin/fortlink") + " --help");
    ASSERT_EQ(help.code, 0);
    Outcome page = run("gzip -dc " + quoted(prefix / "share/man/man6/fortlink.6.gz"));
    ASSERT_EQ(page.code, 0) << page.out;
    EXPECT_EQ(page.out.rfind(".TH FORTLINK 6 ", 0), 0u) << page.out.substr(0, 80);
    EXPECT_NE(page.out.find(".SH NAME\nfortlink \\- "), std::string::npos);
    std::set<std::string> options;
    const std::regex option("--[a-z][a-z-]*");
    for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it)
        options.insert(it->str());
    // Guards the loop below, which would pass without checking anything if the pattern found no
    // options.
    EXPECT_GE(options.size(), 20u);
    for (const std::string& o : options) {
        // The two leading dashes are looked up in their escaped form: --headless becomes
        // \-\-headless. Any later dash in the name is expected as it is.
        const std::string inRoff = "\\-\\-" + o.substr(2);
        EXPECT_NE(page.out.find(inRoff), std::string::npos) << o;
    }
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH KEYS", ".SH FILES"})
        EXPECT_NE(page.out.find(section), std::string::npos) << section;
}

// The package's control data, its file list, and the game run from its unpacked contents.
TEST_F(InstallTest, DebianPackageHoldsTheGameAndRunsFromItsContents) {
    if (!onPath("dpkg-deb") || !onPath("dpkg-shlibdeps"))
        GTEST_SKIP() << "dpkg-deb and dpkg-shlibdeps (dpkg-dev) are not installed (scripts/install-deps.sh)";
    const fs::path out = root / "package";
    // gzip instead of the package's xz: the same contents, made in a fraction of the time.
    Outcome made =
        run(std::string("'") + FORTLINK_CPACK + "' -G DEB -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip --config " +
            quoted(fs::path(FORTLINK_BUILD_DIR) / "CPackConfig.cmake") + " -B " + quoted(out));
    ASSERT_EQ(made.code, 0) << made.out;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << made.out;
    EXPECT_EQ(deb.filename().string().rfind(std::string("fortlink_") + FORTLINK_VERSION + "_", 0), 0u) << deb;

    auto field = [&](const std::string& name) {
        Outcome r = run("dpkg-deb --field " + quoted(deb) + " " + name);
        // Cuts the newlines at the end but keeps inner ones, which the Description check needs.
        // For empty output find_last_not_of gives npos, and adding 1 wraps to 0, so the result is
        // empty.
        return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
    };
    EXPECT_EQ(field("Package"), "fortlink");
    EXPECT_EQ(field("Version"), FORTLINK_VERSION);
    EXPECT_EQ(field("Section"), "games");
    const std::string depends = field("Depends");
    // Names are searched as substrings, so a version bound after the name, or a longer package
    // name such as libssl3t64, still matches.
    for (const char* lib : {"libc6", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                            "libsdl2-ttf-2.0-0", "libsqlite3-0", "libcurl4", "libssl3"})
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;
    EXPECT_NE(field("Description").find('\n'), std::string::npos) << "a long description below the summary";

    Outcome contents = run("dpkg-deb --contents " + quoted(deb));
    ASSERT_EQ(contents.code, 0) << contents.out;
    std::istringstream lines(contents.out);
    std::set<std::string> listed;
    for (std::string line; std::getline(lines, line);) {
        // Each entry must belong to root, or the files would be installed under the ids of whoever
        // built the package.
        EXPECT_NE(line.find(" root/root "), std::string::npos) << line;
        listed.insert(line.substr(line.find("./")));
    }
    // Where the build's install layout puts the program and its resources under /usr.
    std::string bin;
    // The ending compared is nine characters long. fortlink-server does not have it, and a
    // directory is listed with a closing slash, so share/fortlink/ does not match either.
    for (const std::string& f : listed)
        if (f.size() > 9 && f.compare(f.size() - 9, 9, "/fortlink") == 0 &&
            f.find("/share/") == std::string::npos)
            bin = f;
    ASSERT_FALSE(bin.empty()) << contents.out;
    for (const std::string& f : desktopFiles()) EXPECT_TRUE(listed.count("./usr/" + f)) << f;
    EXPECT_TRUE(listed.count("./usr/share/doc/fortlink/changelog.gz"));
    EXPECT_TRUE(listed.count("./usr/lib/systemd/system/fortlink-server.service"));

    const fs::path unpacked = root / "unpacked";
    Outcome x = run("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked));
    ASSERT_EQ(x.code, 0) << x.out;
    // bin starts with ./ and so is relative; appending a path that starts with / would replace
    // unpacked and point at the system's own folders.
    expectReachesTheMenu(unpacked / bin);
}

}  // namespace
