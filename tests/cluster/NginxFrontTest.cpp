// The repository's nginx configuration, run by scripts/nginx-front.sh in front of two stand-in
// nodes: the site comes from its folder, every WebSocket reaches a node whatever its path and
// its frames pass both ways, requests are spread over the nodes, and once a node is gone every
// new connection lands on the other one, which is what a client that reconnects relies on.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A stand-in node: answers a plain request with its name and the path, and echoes each frame of
// a WebSocket with its name before it. Blocking sockets on threads of its own, until stopped.
class StandInNode {
public:
    explicit StandInNode(std::string name)
        : name(std::move(name)), acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        portNumber = acceptor.local_endpoint().port();
        accepting = std::thread([this] { acceptAll(); });
    }
    ~StandInNode() { stop(); }
    unsigned short port() const { return portNumber; }
    // Stops listening and drops every connection, as a killed process would.
    void stop() {
        if (!accepting.joinable()) return;
        ::shutdown(acceptor.native_handle(), SHUT_RDWR);
        accepting.join();
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> hold(lock);
            for (auto& s : sockets) ::shutdown(s->native_handle(), SHUT_RDWR);
            done.swap(workers);
        }
        for (auto& t : done) t.join();
        beast::error_code ignored;
        acceptor.close(ignored);
    }
    int websockets() const { return upgrades; }

private:
    void acceptAll() {
        for (;;) {
            auto s = std::make_shared<tcp::socket>(io);
            beast::error_code ec;
            acceptor.accept(*s, ec);
            if (ec) return;
            std::lock_guard<std::mutex> hold(lock);
            sockets.push_back(s);
            workers.emplace_back([this, s] { serve(*s); });
        }
    }
    void serve(tcp::socket& s) {
        beast::error_code ec;
        beast::flat_buffer buffer;
        http::request<http::string_body> req;
        http::read(s, buffer, req, ec);
        if (ec) return;
        if (websocket::is_upgrade(req)) {
            ++upgrades;
            websocket::stream<tcp::socket&> ws(s);
            ws.accept(req, ec);
            while (!ec) {
                beast::flat_buffer in;
                ws.read(in, ec);
                if (ec) break;
                ws.text(true);
                ws.write(asio::buffer(name + ": " + beast::buffers_to_string(in.data())), ec);
            }
            return;
        }
        http::response<http::string_body> res{http::status::ok, req.version()};
        res.body() = name + " " + std::string(req.target());
        res.prepare_payload();
        http::write(s, res, ec);
    }

    std::string name;
    asio::io_context io;
    tcp::acceptor acceptor;
    unsigned short portNumber = 0;
    std::mutex lock;
    std::vector<std::shared_ptr<tcp::socket>> sockets;
    std::vector<std::thread> workers;
    std::atomic<int> upgrades = 0;
    std::thread accepting;
};

struct Front {
    std::string host;
    std::string port;
};

std::string get(const Front& f, const std::string& target) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::resolver(io).resolve(f.host, f.port));
    stream.expires_after(std::chrono::seconds(10));
    http::request<http::empty_body> req{http::verb::get, target, 11};
    req.set(http::field::host, f.host);
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    return std::to_string(res.result_int()) + " " + res.body();
}

// Opens a WebSocket through the front, sends `text`, and gives back the answer.
std::string echo(const Front& f, const std::string& target, const std::string& text) {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws(io);
    beast::get_lowest_layer(ws).connect(tcp::resolver(io).resolve(f.host, f.port));
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(10));
    ws.handshake(f.host + ":" + f.port, target);
    ws.write(asio::buffer(text));
    beast::flat_buffer in;
    ws.read(in);
    beast::error_code ignored;
    ws.close(websocket::close_code::normal, ignored);
    return beast::buffers_to_string(in.data());
}

class NginxFront : public testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("fortlink-nginx-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "site");
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all |
                                              std::filesystem::perms::group_exec |
                                              std::filesystem::perms::others_exec);
        std::ofstream(dir / "site" / "index.html") << "<title>Fortlink</title>";
        std::ofstream(dir / "site" / "fortlink.wasm") << "wasm";
        a = std::make_unique<StandInNode>("node a");
        b = std::make_unique<StandInNode>("node b");
        const std::string line = "bash '" FORTLINK_SOURCE_DIR "/scripts/nginx-front.sh' start '" +
                                 (dir / "front").string() + "' --site '" + (dir / "site").string() +
                                 "' --node 127.0.0.1:" + std::to_string(a->port()) +
                                 " --node 127.0.0.1:" + std::to_string(b->port()) + " >/dev/null";
        const int status = std::system(line.c_str());
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "nginx is not installed";
        ASSERT_EQ(status, 0) << "scripts/nginx-front.sh could not start nginx";
        std::ifstream in(dir / "front" / "url");
        std::string url;
        std::getline(in, url);  // http://127.0.0.1:PORT/
        const std::string hostPort = url.substr(7, url.size() - 8);
        front = {hostPort.substr(0, hostPort.find(':')), hostPort.substr(hostPort.find(':') + 1)};
    }
    void TearDown() override {
        std::system(
            ("bash '" FORTLINK_SOURCE_DIR "/scripts/nginx-front.sh' stop '" + (dir / "front").string() + "'")
                .c_str());
        a.reset();
        b.reset();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<StandInNode> a, b;
    Front front;
};

TEST_F(NginxFront, ServesTheSiteAndPassesEverythingElseToANode) {
    EXPECT_EQ(get(front, "/"), "200 <title>Fortlink</title>");
    EXPECT_EQ(get(front, "/fortlink.wasm"), "200 wasm");
    const std::string other = get(front, "/health?x=1");
    EXPECT_TRUE(other == "200 node a /health?x=1" || other == "200 node b /health?x=1") << other;
}

TEST_F(NginxFront, AWebSocketReachesANodeOnAnyPathAndItsFramesPass) {
    std::set<std::string> nodes;
    for (const char* path : {"/", "/ws", "/index.html", "/match?code=123456"}) {
        const std::string answer = echo(front, path, R"({"type":"ping","v":1})");
        ASSERT_TRUE(answer.ends_with(R"(: {"type":"ping","v":1})")) << path << " -> " << answer;
        nodes.insert(answer.substr(0, answer.find(':')));
    }
    EXPECT_EQ(nodes, (std::set<std::string>{"node a", "node b"})) << "connections are spread over the nodes";
    EXPECT_EQ(a->websockets() + b->websockets(), 4);
}

TEST_F(NginxFront, ANodeThatIsGoneIsSkippedForEveryNewConnection) {
    a->stop();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(echo(front, "/ws", "again"), "node b: again") << "connection " << i;
    EXPECT_EQ(get(front, "/x"), "200 node b /x");
}

}  // namespace
