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
        // Everything the child needs is made before the fork: the suites start games from several
        // threads at once, and a child that allocates (setenv, strings) can hang on an allocator
        // lock another thread held at the fork (seen under AddressSanitizer). The child only
        // rewires its descriptors and executes.
        std::vector<std::string> args = {
            FORTLINK_BINARY,    "--headless",  "--script",         "-",      "--documents",
            documents.string(), "--resources", resources.string(), "--seed", "11"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::map<std::string, std::string> vars;
        for (char** e = environ; e && *e; ++e) {
            const std::string entry = *e;
            const std::size_t eq = entry.find('=');
            if (eq != std::string::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        vars["SDL_VIDEODRIVER"] = "dummy";
        vars["SDL_AUDIODRIVER"] = "dummy";
        vars["SDL_RENDER_DRIVER"] = "software";
        for (const auto& [name, value] : env) vars[name] = value;
        std::vector<std::string> entries;
        for (const auto& [name, value] : vars) entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : entries) envp.push_back(e.data());
        envp.push_back(nullptr);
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
            execve(argv[0], argv.data(), envp.data());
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
