// A saved match survives the game being killed: the real binary, headless, driven line by line
// over a pipe, is killed (SIGKILL, no exit handlers) while a computer player is in the middle of
// its turn; started again on the same documents folder, the menu offers the match and resuming it
// brings back the board as it was saved at the start of the human's turn.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameWorld.h"

namespace {

namespace fs = std::filesystem;

// One run of the game on the line protocol: each command is answered by "ok" or "error: ...",
// a dump by its JSON line first.
class GameProcess {
public:
    GameProcess(const fs::path& documents, const std::vector<std::string>& extra) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            close(in[1]);
            close(out[0]);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_RENDER_DRIVER", "software", 1);
            std::vector<std::string> args = {FORTLINK_BINARY, "--headless", "--script", "-", "--documents",
                                             documents.string(), "--resources", FORTLINK_DEFAULT_RESOURCES,
                                             "--seed", "11"};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame = fdopen(in[1], "w");
        fromGame = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (toGame) fclose(toGame);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fromGame) fclose(fromGame);
    }
    // Sends one command; returns the answer line ("ok" / "error: ...") and any line before it.
    std::string send(const std::string& command, std::string* before = nullptr) {
        fprintf(toGame, "%s\n", command.c_str());
        fflush(toGame);
        std::string line;
        while (readLine(line)) {
            if (line == "ok" || line.rfind("error:", 0) == 0) return line;
            if (before) *before = line;
        }
        return "<no answer>";
    }
    nlohmann::json dump() {
        std::string json;
        if (send("dump", &json) != "ok") return {};
        return nlohmann::json::parse(json, nullptr, false);
    }
    void killNow() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    bool readLine(std::string& line) {
        line.clear();
        int c;
        while ((c = fgetc(fromGame)) != EOF && c != '\n') line += char(c);
        return c != EOF || !line.empty();
    }
    pid_t pid = -1;
    FILE* toGame = nullptr;
    FILE* fromGame = nullptr;
};

// Owner and troops of every fort, the part of the board the save must bring back.
std::vector<std::pair<int, int>> board(const nlohmann::json& dump) {
    std::vector<std::pair<int, int>> out;
    if (!dump.contains("match")) return out;
    for (const auto& f : dump["match"]["forts"]) out.emplace_back(f["flag"].get<int>(), f["troops"].get<int>());
    return out;
}

TEST(KillResumeTest, AMatchKilledDuringAComputerTurnResumesAsSavedAtTheHumansTurn) {
    fs::path root = gameworld::freshDir();
    fs::path documents = root / "documents";
    std::vector<std::pair<int, int>> saved;
    {
        GameProcess game(documents, {"--match", "7", "--slots", "computer,computer,none,none,none"});
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        game.send("try alert 2");  // a fresh install first asks about the leaderboard login
        ASSERT_EQ(game.send("wait 100"), "ok");
        nlohmann::json atStart = game.dump();
        ASSERT_EQ(atStart["match"]["current"], 1);
        saved = board(atStart);
        ASSERT_FALSE(saved.empty());
        ASSERT_EQ(game.send("tap @btn_endturn_1"), "ok");
        // Into the computers' turns: colour 2 is thinking or attacking now.
        ASSERT_EQ(game.send("wait 1500"), "ok");
        nlohmann::json midTurn = game.dump();
        ASSERT_NE(midTurn["match"]["current"], 1);
        ASSERT_FALSE(midTurn["match"]["humanTurn"]);
        ASSERT_NE(board(midTurn), saved);  // colour 1's reinforcement at least is not in the save
        game.killNow();
    }
    {
        GameProcess game(documents, {});
        ASSERT_EQ(game.send("wait-for SceneMenu 3000"), "ok");
        game.send("try alert 2");
        ASSERT_EQ(game.send("wait 600"), "ok");
        ASSERT_EQ(game.send("tap 480 200"), "ok");
        ASSERT_EQ(game.send("wait-for SceneloadingGame 1000"), "ok");
        ASSERT_EQ(game.send("tap @btn_resume"), "ok");
        ASSERT_EQ(game.send("wait-for SceneGame 3000"), "ok");
        ASSERT_EQ(game.send("wait 100"), "ok");
        nlohmann::json resumed = game.dump();
        EXPECT_EQ(resumed["match"]["current"], 1);
        EXPECT_EQ(resumed["match"]["map"], 7);
        EXPECT_EQ(board(resumed), saved);
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
