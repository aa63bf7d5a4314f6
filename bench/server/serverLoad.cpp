// fortlink-server under load: many bot matches at once on one server process (four devices a
// match: the host and three friends), every device playing a plain player's moves as fast as the
// server answers, for a bounded time. Prints, as JSON: the matches and connections held, the moves
// played, the round trip of a move (sent -> its event back at the sender; median and 99th
// percentile), the floor (a ping's round trip on the idle server, measured first in the same run)
// with the ratio to it, the time one sweep of the bench over all its devices takes (the bench's
// own part of each round trip), and the server's memory per match (resident set growth / matches).
//
//   build/bench/fortlink_server_bench --matches 1000 --seconds 30
// Options: --matches N (default 250), --seconds S (default 20), --server PATH, --resources DIR.
// It is not a test: it asserts nothing and runs only when asked.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "online/OnlineSession.h"
#include "server/Boards.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using online::Move;
using online::OnlineSession;

namespace {

struct Server {
    pid_t pid = -1;
    int port = 0;
    fs::path data;
};

Server startServer(const std::string& binary, const std::string& resources) {
    Server s;
    s.data = fs::temp_directory_path() / ("fortlink-server-bench-" + std::to_string(::getpid()));
    fs::remove_all(s.data);
    fs::create_directories(s.data);
    int out[2];
    if (pipe(out) != 0) return s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(binary.c_str(), binary.c_str(), "--port", "0", "--data", s.data.c_str(), "--resources",
              resources.c_str(), "--rate-limit", "100000", "--turn-seconds", "0",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) s.port = std::atoi(line.c_str() + colon + 1);
    return s;
}

long residentKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Bot {
    std::unique_ptr<OnlineSession> session;
    std::string code;
    std::int64_t sentAt = -1;
    Clock::time_point sentTime;
    int refusalsSeen = 0;
};

Move plainMove(const match::MatchState& s, int colour) {
    for (const match::Fort& f : s.allForts()) {
        if (f.getFlag() != colour || f.getNumber() < 2) continue;
        for (int to : f.linkTable)
            if (s.fort(to).getFlag() != colour && s.fort(to).getNumber() <= f.getNumber())
                return Move::attack(f.no, to);
    }
    return Move::endTurn();
}

}  // namespace

int main(int argc, char** argv) {
    int matches = 250, seconds = 20;
    std::string binary = FORTLINK_SERVER_BINARY, resources = FORTLINK_SOURCE_RESOURCES;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--matches")
            matches = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--seconds")
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--server")
            binary = argv[i + 1];
        else if (a == "--resources")
            resources = argv[i + 1];
    }
    // Four connections a match, and the server's as many: more descriptors than the default.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);

    engine::Log log(false);
    server::Boards boards(resources, log);
    auto lookup = [&boards](int map) { return boards.board(map); };
    Server srv = startServer(binary, resources);
    if (srv.port == 0) {
        std::fprintf(stderr, "serverLoad: the server did not start\n");
        return 1;
    }
    const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port) + "/ws";
    auto newBot = [&](Bot& b) {
        OnlineSession::Callbacks cb;
        cb.seated = [&b](const std::string&, const std::string& code) { b.code = code; };
        b.session = std::make_unique<OnlineSession>(lookup, cb);
    };

    // The floor: pings on the idle server, one connection polled without pause.
    std::vector<double> floorMs;
    {
        engine::WebSocket ws;
        bool open = false;
        int answers = 0;
        ws.open(url,
                {[&] { open = true; }, [&](const std::string&) { ++answers; }, [](const std::string&) {}});
        while (!open) ws.poll(1);
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Clock::now();
            const int before = answers;
            ws.send(R"({"type":"ping","v":1})");
            while (answers == before) ws.poll(0);
            floorMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    const long rssBefore = residentKb(srv.pid);

    // The matches: hosts create, three friends join each, hosts start.
    std::vector<std::array<Bot, 4>> tables(static_cast<std::size_t>(matches));
    online::MatchSetup setup;
    setup.map = 7;
    setup.slots = {online::SeatKind::Online, online::SeatKind::Online, online::SeatKind::Online,
                   online::SeatKind::None, online::SeatKind::None};
    for (auto& t : tables) {
        for (Bot& b : t) newBot(b);
        t[0].session->host(url, setup);
    }
    auto sweep = [&] {
        for (auto& t : tables)
            for (Bot& b : t) b.session->poll(0);
    };
    const auto setupEnd = Clock::now() + std::chrono::seconds(120);
    for (bool ready = false; !ready && Clock::now() < setupEnd;) {
        sweep();
        ready = true;
        for (auto& t : tables) {
            if (t[0].code.empty()) {
                ready = false;
                continue;
            }
            for (int g = 1; g < 4; ++g)
                if (t[static_cast<std::size_t>(g)].session->stage() == OnlineSession::Stage::Idle)
                    t[static_cast<std::size_t>(g)].session->join(url, t[0].code);
            if (t[0].session->stage() == OnlineSession::Stage::Lobby && t[0].session->version() == 3) {
                t[0].session->start();
                t[0].code += "*";  // started
            }
            if (t[3].session->stage() != OnlineSession::Stage::Playing) ready = false;
        }
    }
    const long rssAfter = residentKb(srv.pid);

    // Play for the time given.
    std::vector<double> roundTrips, sweeps;
    long moves = 0, finished = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        const auto s0 = Clock::now();
        for (auto& t : tables)
            for (Bot& b : t) {
                b.session->poll(0);
                if (b.sentAt >= 0 && b.session->version() > b.sentAt) {
                    roundTrips.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - b.sentTime).count());
                    b.sentAt = -1;
                    ++moves;
                }
                if (b.session->refusals() != b.refusalsSeen) {
                    b.refusalsSeen = b.session->refusals();
                    b.sentAt = -1;
                }
                if (b.session->myTurn() && b.sentAt < 0 &&
                    b.session->sendMove(plainMove(b.session->match()->state(), b.session->colour()))) {
                    b.sentAt = b.session->version();
                    b.sentTime = Clock::now();
                }
            }
        sweeps.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s0).count());
    }
    long playing = 0;
    for (auto& t : tables) {
        playing += t[0].session->stage() == OnlineSession::Stage::Playing;
        finished += t[0].session->stage() == OnlineSession::Stage::Over;
    }
    const double floorMedian = percentile(floorMs, 0.5);
    const double median = percentile(roundTrips, 0.5);
    std::printf(
        "{\"matches\": %d, \"connections\": %d, \"playingAtEnd\": %ld, \"finished\": %ld, \"seconds\": %d, "
        "\"moves\": %ld, \"movesPerSecond\": %.1f, \"roundTripMedianMs\": %.3f, \"roundTripP99Ms\": %.3f, "
        "\"floorPingMedianMs\": %.3f, \"medianOverFloor\": %.1f, \"benchSweepMedianMs\": %.3f, "
        "\"serverKbPerMatch\": %.1f, \"serverRssKb\": %ld}\n",
        matches, matches * 4, playing, finished, seconds, moves, static_cast<double>(moves) / seconds, median,
        percentile(roundTrips, 0.99), floorMedian, floorMedian > 0 ? median / floorMedian : 0,
        percentile(sweeps, 0.5), static_cast<double>(rssAfter - rssBefore) / matches, rssAfter);
    kill(srv.pid, SIGTERM);
    waitpid(srv.pid, nullptr, 0);
    fs::remove_all(srv.data);
    return 0;
}
