// Several fortlink-server nodes under load: a PostgreSQL cluster of its own (commits flushed, as
// a real installation has them), N nodes sharing it, and M bot matches held at once, each a host
// and a friend on different nodes (when there are two) and the computer, every player making a
// plain player's moves as fast as the server's rate limit lets a client; a match that ends is
// followed by a new one, so M matches are open all along. Prints, as JSON: matches held, moves
// played, the round trip of a move (sent -> its event heard by the sender; median and 99th
// percentile), the floor (a ping's round trip on the idle cluster, first in the same run) and the
// ratio to it, the CPU each node used, PostgreSQL's commits a second, and the refusals.
//
//   build/bench/cluster/fortlink_cluster_bench --nodes 2 --matches 100 --seconds 20
// It is not a test: it asserts nothing and runs only when asked.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "cluster/BotClient.h"
#include "cluster/ClusterRig.h"

namespace {

using cluster::BotClient;
using cluster::ClusterRig;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

long long commits(const std::string& url) {
    pqxx::connection c(url);
    pqxx::read_transaction t(c);
    return t.exec("SELECT xact_commit FROM pg_stat_database WHERE datname = current_database()")[0][0]
        .as<long long>();
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct Totals {
    std::mutex lock;
    std::vector<double> roundTrips;
    long long matchesEnded = 0, refusals = 0, faults = 0;
};

// One seat pair after another, until the deadline: make a match, seat the friend, start, play.
void keepAMatchGoing(ClusterRig& rig, int nodes, int i, Clock::time_point until, Totals& totals) {
    const json setup = {
        {"map", 7}, {"slots", {"online", "computer", "none", "none", "none"}}, {"difficulty", 2}};
    while (Clock::now() < until) {
        BotClient host(rig.node(1 + i % nodes).address()), guest(rig.node(1 + (i + 1) % nodes).address());
        if (!host.connect() || !host.create(setup) || !guest.connect()) continue;
        bool joined = false;
        while (!joined && Clock::now() < until) {
            guest.send({{"type", "join"}, {"code", host.code}});
            json m = guest.await("state", 2000);
            joined = !m.is_null();
        }
        while (Clock::now() < until && host.replica.version() < 1) host.receive(50);
        bool started = false;
        while (!started && Clock::now() < until) {
            host.start();
            while (Clock::now() < until && !host.replica.rules()) {
                json m = host.receive(50);
                if (cluster::typeOf(m) == "error") break;
            }
            started = host.replica.rules() != nullptr;
        }
        std::thread other([&] { guest.playToEnd(until); });
        host.playToEnd(until);
        other.join();
        std::lock_guard<std::mutex> hold(totals.lock);
        for (BotClient* b : {&host, &guest}) {
            totals.roundTrips.insert(totals.roundTrips.end(), b->roundTripsMs.begin(), b->roundTripsMs.end());
            totals.refusals += static_cast<long long>(b->errors.size());
            totals.faults += static_cast<long long>(b->faults.size());
        }
        totals.matchesEnded += host.ended;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int nodes = 1, matches = 50, seconds = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--nodes")
            nodes = std::max(1, v);
        else if (a == "--matches")
            matches = std::max(1, v);
        else if (a == "--seconds")
            seconds = std::max(1, v);
    }
    cluster::RigOptions options;
    options.nodes = nodes;
    options.ownCluster = true;
    options.durable = true;
    ClusterRig rig("bench", options);
    if (!rig.ok()) {
        std::fprintf(stderr, "the cluster did not start; logs in %s\n", rig.logs().c_str());
        return 1;
    }
    // The floor: a ping's round trip on the idle cluster.
    std::vector<double> pings;
    {
        BotClient probe(rig.node(1).address());
        probe.connect();
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Clock::now();
            probe.send({{"type", "ping"}});
            if (probe.await("pong", 2000).is_null()) break;
            pings.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
    }
    std::vector<double> cpuBefore;
    for (int n = 1; n <= nodes; ++n) cpuBefore.push_back(cpuSeconds(rig.node(n).processId()));
    const long long commitsBefore = commits(rig.databaseUrl());
    rusage selfBefore{};
    ::getrusage(RUSAGE_SELF, &selfBefore);
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(seconds);
    Totals totals;
    std::vector<std::thread> pairs;
    for (int i = 0; i < matches; ++i)
        pairs.emplace_back([&, i] { keepAMatchGoing(rig, nodes, i, until, totals); });
    for (auto& t : pairs) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const long long commitsAfter = commits(rig.databaseUrl());
    rusage selfAfter{};
    ::getrusage(RUSAGE_SELF, &selfAfter);
    auto cpu = [](const rusage& r) {
        return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
               static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };

    json out;
    out["nodes"] = nodes;
    out["matchesHeld"] = matches;
    out["connections"] = 2 * matches;
    out["seconds"] = wall;
    out["moves"] = totals.roundTrips.size();
    out["movesPerSecond"] = static_cast<double>(totals.roundTrips.size()) / wall;
    out["matchesEnded"] = totals.matchesEnded;
    out["moveRoundTripMs"] = {{"median", percentile(totals.roundTrips, 0.5)},
                              {"p99", percentile(totals.roundTrips, 0.99)}};
    const double floor = percentile(pings, 0.5);
    out["floorPingMs"] = floor;
    out["medianOverFloor"] = floor > 0 ? percentile(totals.roundTrips, 0.5) / floor : 0;
    json cpus = json::array();
    for (int n = 1; n <= nodes; ++n)
        cpus.push_back((cpuSeconds(rig.node(n).processId()) - cpuBefore[static_cast<std::size_t>(n - 1)]) /
                       wall);
    out["nodeCpuCores"] = cpus;
    out["botsCpuCores"] = (cpu(selfAfter) - cpu(selfBefore)) / wall;
    out["postgresCommitsPerSecond"] = static_cast<double>(commitsAfter - commitsBefore) / wall;
    out["refusals"] = totals.refusals;
    out["faults"] = totals.faults;
    std::printf("%s\n", out.dump().c_str());
    return 0;
}
