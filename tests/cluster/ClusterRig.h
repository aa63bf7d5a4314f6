#pragma once
// Several real fortlink-server nodes over one PostgreSQL database, with nginx in front, for the
// several-node tests: every part a real process on 127.0.0.1, started and stopped by the rig.
// Nodes can be killed (SIGKILL, as a crash) or stopped (SIGTERM) and started again on the same
// port, so nginx's list of nodes stays right.
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <string>
#include <vector>

#include "BotClient.h"
#include "PgTestCluster.h"

namespace cluster {

// A port nobody listens on now (the kernel's pick for a socket bound to port 0).
inline unsigned short freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// One node: the real program, its log in a file, started when asked and waited for until it
// prints that it listens.
class NodeProcess {
public:
    NodeProcess(std::string name, std::vector<std::string> args, std::filesystem::path logFile)
        : name(std::move(name)), port(freePort()), args(std::move(args)), logFile(std::move(logFile)) {}
    ~NodeProcess() { stop(SIGKILL); }

    bool start() {
        ::signal(SIGPIPE, SIG_IGN);
        int out[2];
        if (::pipe(out) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(log, 2);
            ::close(out[0]);
            std::vector<std::string> argv = {FORTLINK_SERVER_BINARY,   "--host", "127.0.0.1", "--port",
                                             std::to_string(port),     "--node", name,        "--resources",
                                             FORTLINK_SOURCE_RESOURCES};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The node says it listens once its store is ready; nothing else comes on its stdout.
        stdoutFd = out[0];
        std::string line;
        char c;
        while (::read(stdoutFd, &c, 1) == 1) {
            if (c == '\n') break;
            line += c;
        }
        return line.find("listening on") != std::string::npos;
    }
    // SIGKILL: a crash, nothing done at exit. SIGTERM: a clean stop.
    void stop(int sig) {
        if (pid <= 0) return;
        ::kill(pid, sig);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        if (stdoutFd >= 0) ::close(stdoutFd);
        stdoutFd = -1;
    }
    bool running() const { return pid > 0; }
    pid_t processId() const { return pid; }
    BotClient::Address address() const { return {"127.0.0.1", std::to_string(port)}; }

    std::string name;
    unsigned short port;

private:
    std::vector<std::string> args;
    std::filesystem::path logFile;
    pid_t pid = -1;
    int stdoutFd = -1;
};

struct RigOptions {
    int nodes = 2;
    int turnSeconds = 60;
    int leaseSeconds = 10;
    bool nginx = false;
    bool ownCluster = false;  // a cluster of the test's own, which it may stop and start
    bool durable = false;     // that cluster flushes its commits (the bench)
};

class ClusterRig {
public:
    explicit ClusterRig(const std::string& name, RigOptions options) : options(options) {
        dir = std::filesystem::temp_directory_path() /
              ("fortlink-rig-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec);
        if (options.ownCluster) {
            pg.emplace(PgTestCluster::own(name, options.durable));
            if (!pg->started()) return;
        } else {
            std::optional<PgTestCluster> shared = PgTestCluster::shared();
            if (!shared) return;
            pg.emplace(std::move(*shared));
        }
        url = pg->freshDatabase(name);
        for (int i = 1; i <= options.nodes; ++i) {
            nodes.push_back(std::make_unique<NodeProcess>(
                "node" + std::to_string(i),
                std::vector<std::string>{"--database", url, "--turn-seconds",
                                         std::to_string(options.turnSeconds), "--lease-seconds",
                                         std::to_string(options.leaseSeconds)},
                dir / ("node" + std::to_string(i) + ".log")));
            if (!nodes.back()->start()) return;
        }
        if (options.nginx) {
            std::string line = "bash '" FORTLINK_SOURCE_DIR "/scripts/nginx-front.sh' start '" +
                               (dir / "nginx").string() + "' --site '" + (dir / "nosite").string() + "'";
            for (const auto& n : nodes) line += " --node 127.0.0.1:" + std::to_string(n->port);
            if (std::system((line + " >/dev/null").c_str()) != 0) return;
            std::ifstream in(dir / "nginx" / "url");
            std::string u;
            std::getline(in, u);  // http://127.0.0.1:PORT/
            frontPort = u.substr(u.rfind(':') + 1, u.size() - u.rfind(':') - 2);
        }
        ready = true;
    }
    ~ClusterRig() {
        for (auto& n : nodes) n->stop(SIGKILL);
        if (options.nginx)
            std::system(("bash '" FORTLINK_SOURCE_DIR "/scripts/nginx-front.sh' stop '" +
                         (dir / "nginx").string() + "'")
                            .c_str());
        if (pg) pg->dropDatabase();
        pg.reset();
        if (!keepLogs) std::filesystem::remove_all(dir);
    }

    bool ok() const { return ready; }
    // Why the rig cannot run here at all (a package that is not installed), or empty.
    std::string missing() const {
        if (!PgTestCluster::installed())
            return "the PostgreSQL server is not installed (Debian package postgresql-15)";
        if (options.nginx && !std::filesystem::exists("/usr/sbin/nginx"))
            return "nginx is not installed (Debian package nginx)";
        return "";
    }
    // Keeps the nodes' logs after the rig is gone (a test that failed sets it).
    bool keepLogs = false;
    // Where to look when a test failed: the nodes' logs are kept then.
    std::string logs() const { return dir.string(); }
    BotClient::Address front() const { return {"127.0.0.1", frontPort}; }
    NodeProcess& node(int i) { return *nodes[static_cast<std::size_t>(i - 1)]; }

    // The match's log as the database holds it.
    std::vector<nlohmann::json> storedLog(std::int64_t match) {
        pqxx::connection c(url);
        pqxx::read_transaction t(c);
        std::vector<nlohmann::json> out;
        for (const auto& row : t.exec_params("SELECT body FROM events WHERE match = $1 ORDER BY seq", match))
            out.push_back(nlohmann::json::parse(row[0].as<std::string>()));
        return out;
    }
    // The node that runs the match's clock now, or empty.
    std::string leaseHolder(std::int64_t match) {
        pqxx::connection c(url);
        pqxx::read_transaction t(c);
        const pqxx::result r =
            t.exec_params("SELECT node FROM leases WHERE match = $1 AND expires > now()", match);
        return r.empty() ? "" : r[0][0].as<std::string>();
    }
    int unfinishedMatches() {
        pqxx::connection c(url);
        pqxx::read_transaction t(c);
        return t.exec("SELECT count(*) FROM matches WHERE NOT finished")[0][0].as<int>();
    }
    PgTestCluster& postgres() { return *pg; }
    const std::string& databaseUrl() const { return url; }

private:
    RigOptions options;
    std::filesystem::path dir;
    std::optional<PgTestCluster> pg;
    std::string url;
    std::vector<std::unique_ptr<NodeProcess>> nodes;
    std::string frontPort;
    bool ready = false;
};

// What a store's body and a client's copy of the same event share: everything the server told
// (the token hash is the server's alone).
inline nlohmann::json publicOf(nlohmann::json body) {
    body.erase("tokenHash");
    return body;
}

}  // namespace cluster
