/*
 * Starts a child with fork and execv, its standard output tied to a pipe, and holds the
 * constructor until the child's first output line arrives or the wait fails. A usable port comes
 * only from that line, so listening() has to be checked before the URLs mean anything. The child's
 * pid is the shared state: killNow() and ended() both reap the process and then set the pid to -1,
 * so either can follow the other, and the destructor can run after both.
 */
#pragma once
// The real fortlink-server as a child process on 127.0.0.1 and a port of the system's choosing
// (--port 0): it prints "fortlink-server listening on http://127.0.0.1:PORT/" once it listens,
// and the port is read from that line. Optionally with the sync-point shim preloaded, so a test
// can kill it at one of its commits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace serverprocess {

class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& data, const std::vector<std::string>& extra = {},
                  const std::map<std::string, std::string>& env = {}) {
        // A test may write to a connection whose server has just been killed; with the signal
        // ignored that write returns an error instead of ending the whole test process.
        signal(SIGPIPE, SIG_IGN);
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            if (!std::getenv("FORTLINK_SERVER_VERBOSE")) {
                int devnull = ::open("/dev/null", O_WRONLY);
                dup2(devnull, 2);
            }
            close(out[0]);
            // Set after the fork, so the variables reach the server alone and the test's own
            // environment stays as it was.
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<std::string> args = {FORTLINK_SERVER_BINARY,
                                             "--host",
                                             "127.0.0.1",
                                             "--port",
                                             "0",
                                             "--data",
                                             data.string(),
                                             "--resources",
                                             FORTLINK_SOURCE_RESOURCES};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            // The pointers lead into the strings of args, so args must be complete, extras
            // included, before this loop.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails; _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        // With the parent's write end closed, a child that dies early gives end of file at once
        // rather than a wait for the full timeout.
        close(out[1]);
        fromServer = out[0];
        std::string line;
        if (readLine(line, 20000)) {
            const std::size_t colon = line.rfind(':');
            if (line.rfind("fortlink-server listening on ", 0) == 0 && colon != std::string::npos)
                port = std::atoi(line.c_str() + colon + 1);
        }
    }
    ~ServerProcess() {
        killNow();
        if (fromServer >= 0) close(fromServer);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool listening() const { return port > 0; }
    std::string wsUrl() const { return "ws://127.0.0.1:" + std::to_string(port) + "/ws"; }
    std::string httpUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int portNumber() const { return port; }

    void killNow() {
        // A pid of -1 passed to kill would signal every process the user may signal, so this guard
        // must come first.
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // True once the process has ended (the shim's SIGKILL); does not wait.
    bool ended() {
        if (pid <= 0) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return true;
        }
        return false;
    }

private:
    // Reads byte by byte up to the newline, which is dropped. The timeout counts afresh for each
    // byte, not for the whole line; a timeout, an error or end of file gives false.
    bool readLine(std::string& line, int timeoutMs) {
        line.clear();
        char c;
        while (true) {
            pollfd p{fromServer, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            if (::read(fromServer, &c, 1) != 1) return false;
            if (c == '\n') return true;
            line += c;
        }
    }
    pid_t pid = -1;
    int fromServer = -1;
    int port = 0;
};

}  // namespace serverprocess
