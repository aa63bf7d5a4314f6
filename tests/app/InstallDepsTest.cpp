// scripts/install-deps.sh run against stand-ins for the package tools, so every path through it
// (nothing missing, root, sudo, neither) is exercised without touching the machine's packages.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The script is found relative to the source resources folder, as its sibling
// scripts/install-deps.sh.
const fs::path script = fs::path(FORTLINK_SOURCE_RESOURCES).parent_path() / "scripts" / "install-deps.sh";

// Builds a private PATH folder of links and fake tools in a scratch directory. The fakes and the
// tests talk through files there: "missing" tells dpkg-query what to deny, "calls" collects what
// was run, and "out" holds the script's own output.
class InstallDepsTest : public ::testing::Test {
protected:
    support::TempDir scratch{"fortlink-deps"};
    // Refers into scratch, so it must be declared after it.
    const fs::path& dir = scratch.path;
    fs::path bin;

    void SetUp() override {
        bin = dir / "bin";
        fs::create_directories(bin);
        // Only these tools are on the PATH, so a sudo of the machine never stands in.
        for (const char* tool : {"bash", "env", "grep", "cat"}) {
            for (const char* where : {"/usr/bin/", "/bin/"}) {
                if (fs::exists(std::string(where) + tool)) {
                    // The first location that has the tool wins; a second link under the same name
                    // would fail.
                    fs::create_symlink(std::string(where) + tool, bin / tool);
                    break;
                }
            }
        }
        // Everything but the packages named in "missing" is installed.
        fake("dpkg-query",
             "for last; do :; done\n"
             "if grep -qx \"$last\" \"$FAKE_DIR/missing\"; then exit 1; fi\n"
             "printf 'install ok installed'\n");
        // Prints the chosen uid whatever the arguments, which lets a test play root without being
        // root.
        fake("id", "echo \"$FAKE_UID\"\n");
        // Logs the frontend variable beside the arguments, so a test can tell whether it reached
        // apt-get; "unset" shows that it did not.
        fake("apt-get", "echo \"apt-get frontend=${DEBIAN_FRONTEND:-unset} $*\" >> \"$FAKE_DIR/calls\"\n");
        write(dir / "missing", "");
    }

    void write(const fs::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::trunc);
        out << text;
    }
    void fake(const std::string& name, const std::string& body) {
        write(bin / name, "#!" + (bin / "bash").string() + "\n" + body);
        // The execute permission is what lets the shell run the fake as a command.
        fs::permissions(bin / name, fs::perms::owner_all);
    }
    // sudo resets the environment by default; the stand-in does the same.
    void withSudo() {
        // Only PATH and FAKE_DIR survive, so a DEBIAN_FRONTEND merely exported by the script would
        // be lost here. It has to be set on the far side of sudo to show up in the log.
        fake("sudo",
             "echo sudo >> \"$FAKE_DIR/calls\"\n"
             "exec env -i PATH=\"$PATH\" FAKE_DIR=\"$FAKE_DIR\" \"$@\"\n");
    }

    int run(const std::string& uid) {
        const std::string command = "env -i PATH='" + bin.string() + "' FAKE_DIR='" + dir.string() +
                                    "' FAKE_UID=" + uid + " '" + (bin / "bash").string() + "' '" +
                                    script.string() + "' > '" + (dir / "out").string() + "' 2>&1";
        int status = std::system(command.c_str());
        // Returns -1 when the shell did not exit normally, which no expected status equals.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The file exists only once a fake has logged something, so an empty string stands for no
    // calls.
    std::string calls() const { return engine::Files::readAll(dir / "calls").value_or(""); }
    std::string output() const { return engine::Files::readAll(dir / "out").value_or(""); }
};

TEST_F(InstallDepsTest, NothingMissingCallsNoPackageTool) {
    // With sudo available, an empty log shows that it was not needed, rather than that it could
    // not be found.
    withSudo();
    for (const char* uid : {"0", "1000"}) {
        SCOPED_TRACE(uid);
        EXPECT_EQ(run(uid), 0) << output();
        EXPECT_EQ(calls(), "");
    }
}

TEST_F(InstallDepsTest, InstallsOnlyWhatIsMissingAfterAnUpdate) {
    write(dir / "missing", "cmake\nlibsqlite3-dev\n");
    // The log is compared whole, so the order counts too: update first, then one install naming
    // just the two missing packages.
    const std::string apt =
        "apt-get frontend=noninteractive update\n"
        "apt-get frontend=noninteractive install -y --no-install-recommends cmake libsqlite3-dev\n";
    struct Case {
        const char* who;
        std::string uid;
        std::string expected;
    };
    const Case cases[] = {
        {"root", "0", apt},
        {"through sudo", "1000",
         "sudo\napt-get frontend=noninteractive update\n"
         "sudo\napt-get frontend=noninteractive install -y --no-install-recommends cmake libsqlite3-dev\n"},
    };
    withSudo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        // The fakes append to the log, so the first case's calls would otherwise be counted in the
        // second.
        fs::remove(dir / "calls");
        EXPECT_EQ(run(c.uid), 0) << output();
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(InstallDepsTest, WithoutRootOrSudoItFailsAndSaysWhatIsMissing) {
    write(dir / "missing", "cmake\n");
    // withSudo() is not called, so the private PATH has no sudo and uid 1000 has no way to
    // install.
    EXPECT_EQ(run("1000"), 1);
    EXPECT_EQ(calls(), "");
    EXPECT_NE(output().find("need root or sudo to install: cmake"), std::string::npos) << output();
}

}  // namespace
