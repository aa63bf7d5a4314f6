// scripts/cluster.sh as someone trying several nodes runs it: it prints one address, a client
// plays through it, and Ctrl-C (SIGINT) stops PostgreSQL, every node and nginx.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fortlink-cluster-sh-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::execl("/bin/bash", "bash", FORTLINK_SOURCE_DIR "/scripts/cluster.sh", "--nodes", "2", "--dir",
                dir.c_str(), "--server", FORTLINK_SERVER_BINARY, "--no-fsync", "--", "--resources",
                FORTLINK_SOURCE_RESOURCES, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    // Its lines, up to the one with the address.
    std::string text, line;
    std::vector<std::string> nodePorts;
    std::string front;
    char c;
    while (front.empty() && ::read(out[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        text += line + "\n";
        std::smatch m;
        if (std::regex_search(line, m, std::regex(R"(^node \d+: 127\.0\.0\.1:(\d+))")))
            nodePorts.push_back(m[1]);
        if (std::regex_search(line, m, std::regex(R"(^Fortlink on 2 node\(s\): http://127\.0\.0\.1:(\d+)/)")))
            front = m[1];
        line.clear();
    }
    ASSERT_FALSE(front.empty()) << text;
    ASSERT_EQ(nodePorts.size(), 2u) << text;

    cluster::BotClient client({"127.0.0.1", front});
    ASSERT_TRUE(client.connect());
    ASSERT_TRUE(client.send({{"type", "ping"}}));
    EXPECT_FALSE(client.await("pong", 10000).is_null());
    client.drop();

    ::kill(pid, SIGINT);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out[0]);
    for (const std::string& p : nodePorts) EXPECT_FALSE(listening(p)) << "node on " << p;
    EXPECT_FALSE(listening(front)) << "nginx";
    const std::string pgPort = [&] {
        std::ifstream in(dir / "pg" / "port");
        std::string p;
        std::getline(in, p);
        return p;
    }();
    ASSERT_FALSE(pgPort.empty());
    EXPECT_FALSE(listening(pgPort)) << "PostgreSQL";
    std::filesystem::remove_all(dir);
}

}  // namespace
