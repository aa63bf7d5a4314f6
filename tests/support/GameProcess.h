#pragma once
// The real game, headless, driven line by line over a pipe (the script protocol: every command
// answers "ok" or "error: ..."), optionally with the sync-point shim preloaded. Used by the tests
// that kill the game part-way and then look at what it left on disk (here and in the screens'
// kill-and-resume test).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace durability {

// In the sanitizer build the shim is preloaded before the sanitizer runtime, which it must
// allow; the rest of the run's sanitizer options (where reports go) are kept.
inline std::string asanOptionsWithShim() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string(given && *given ? std::string(given) + ":" : "") + "verify_asan_link_order=0";
}

class GameProcess {
public:
    GameProcess(const std::filesystem::path& documents, const std::filesystem::path& resources,
                const std::vector<std::string>& extra, const std::map<std::string, std::string>& env = {}) {
        // A game that was killed closes its end of the pipe; writing to it must not kill the test.
        signal(SIGPIPE, SIG_IGN);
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
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<std::string> args = {
                FORTLINK_BINARY,    "--headless",  "--script",         "-",      "--documents",
                documents.string(), "--resources", resources.string(), "--seed", "11"};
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
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one command; "ok", "error: ...", or "<no answer>" when the game is gone. A line the
    // game printed before its answer (a dump) goes to `before`.
    std::string send(const std::string& command, std::string* before = nullptr) {
        if (fprintf(toGame, "%s\n", command.c_str()) < 0 || fflush(toGame) != 0) return "<no answer>";
        std::string line;
        while (readLine(line)) {
            if (line == "ok" || line.rfind("error:", 0) == 0) return line;
            if (before) *before = line;
        }
        return "<no answer>";
    }
    // What is on screen, as the script's dump describes it; empty when the game did not answer.
    nlohmann::json dump() {
        std::string json;
        if (send("dump", &json) != "ok") return {};
        return nlohmann::json::parse(json, nullptr, false);
    }
    // Ends the game at once, as a phone's system would: no exit handlers, nothing flushed.
    void killNow() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // Waits for the process to end; true when a signal ended it (the shim's SIGKILL).
    bool endedBySignal() {
        if (toGame) {
            fclose(toGame);
            toGame = nullptr;
        }
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
        pid = -1;
        return WIFSIGNALED(status);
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

}  // namespace durability
