// scripts/cluster.sh as someone trying several nodes runs it (serve.sh --nodes N --postgres calls
// it so): it prints one address, a client is answered through it, and Ctrl-C (SIGINT) stops
// PostgreSQL, every node and nginx. Without --dir, it works in a new temporary folder, which the
// PostgreSQL and nginx users must be able to pass through, and which is gone afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "BotClient.h"

namespace {

bool listening(const std::string& port) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket s(io);
    boost::system::error_code ec;
    s.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::stoi(port))}, ec);
    return !ec;
}

TEST(ClusterScript, PrintsOneAddressAndCtrlCStopsEverything) {
    if (!std::filesystem::exists("/usr/lib/postgresql") || !std::filesystem::exists("/usr/sbin/nginx"))
        GTEST_SKIP() << "the PostgreSQL server or nginx is not installed (postgresql-15, nginx)";
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl("/bin/bash", "bash", FORTLINK_SOURCE_DIR "/scripts/cluster.sh", "--nodes", "2", "--server",
                FORTLINK_SERVER_BINARY, "--no-fsync", "--", "--resources", FORTLINK_SOURCE_RESOURCES,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Its lines, up to the one with the address.
    std::string text, line, front, pgPort, dir;
    std::vector<std::string> nodePorts;
    char c;
    while (front.empty() && ::read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        text += line + "\n";
        std::smatch m;
        if (std::regex_search(
                line, m, std::regex(R"(^node \d+: 127\.0\.0\.1:(\d+) \(log: (.*)/node\d+/server\.log)"))) {
            nodePorts.push_back(m[1]);
            dir = m[2];
        }
        if (std::regex_search(line, m,
                              std::regex(R"(^PostgreSQL: postgresql://fortlink@127\.0\.0\.1:(\d+)/)")))
            pgPort = m[1];
        if (std::regex_search(line, m, std::regex(R"(^Fortlink on 2 node\(s\): http://127\.0\.0\.1:(\d+)/)")))
            front = m[1];
        line.clear();
    }
    if (front.empty()) ::kill(pid, SIGINT);
    ASSERT_FALSE(front.empty()) << text;
    ASSERT_EQ(nodePorts.size(), 2u) << text;
    ASSERT_FALSE(pgPort.empty()) << text;

    cluster::BotClient client({"127.0.0.1", front});
    EXPECT_TRUE(client.connect());
    EXPECT_TRUE(client.send({{"type", "ping"}}));
    EXPECT_FALSE(client.await("pong", 10000).is_null());
    client.drop();

    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    for (const std::string& p : nodePorts) EXPECT_FALSE(listening(p)) << "node on " << p;
    EXPECT_FALSE(listening(front)) << "nginx";
    EXPECT_FALSE(listening(pgPort)) << "PostgreSQL";
    EXPECT_FALSE(std::filesystem::exists(dir)) << dir << " is left";
}

}  // namespace
