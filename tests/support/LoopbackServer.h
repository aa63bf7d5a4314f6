/*
 * Binds a socket to a port the system picks, then has a worker thread take one connection at a
 * time: read a whole request, record it, send the fixed answer and close. The port is known before
 * the thread starts, so url can be used as soon as the constructor returns. The list of requests
 * is shared between the threads under a mutex, and an atomic flag tells the worker to end.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the service tests: it answers every request with one
// chosen body and remembers what it was asked. It runs on its own test thread; the code under
// test stays on the test's thread and polls its transfers as the game's event loop would.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackServer {
public:
    struct Seen {
        std::string requestLine;
        std::string headers;
        std::string body;
    };

    explicit LoopbackServer(std::string body, std::string contentType = "application/json")
        : answer(std::move(body)), type(std::move(contentType)) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // Zeroed, so the port stays 0, which asks the system for a free one; getsockname reads
        // back the number it chose.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        portNumber = ntohs(a.sin_port);
        ::listen(fd, 8);
        // Started last, once the socket is listening. A client that connects before the first poll
        // waits in the backlog.
        worker = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop = true;
        // The worker is joined before the socket closes, so it never polls a closed descriptor. An
        // idle worker notices the flag within about 20 ms; one in the middle of a request finishes
        // that first.
        worker.join();
        ::close(fd);
    }

    std::string url(const std::string& path = "/lookup") const {
        return "http://127.0.0.1:" + std::to_string(portNumber) + path;
    }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> g(lock);
        return requests;
    }

    // An address on this machine where nothing listens: the request fails to connect.
    static std::string closedPortUrl() {
        // Binding without listening yields a free port number, and the socket is closed again
        // before the address is returned.
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/lookup";
    }

private:
    void serve() {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            // The short timeout brings the loop back to check stop even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd, nullptr, nullptr);
            if (c < 0) continue;
            handle(c);
            ::close(c);
        }
    }
    void handle(int c) {
        std::string in;
        char buf[4096];
        size_t headerEnd = std::string::npos;
        // Stays 0 when there is no Content-Length, and the request then ends with its headers.
        size_t need = 0;
        while (true) {
            pollfd p{c, POLLIN, 0};
            // After two seconds of silence the request is given up, neither recorded nor answered.
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) return;
            in.append(buf, static_cast<size_t>(n));
            // Searches the whole text gathered so far, so a blank line split across two reads is
            // still found.
            if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
                auto cl = in.find("Content-Length: ");
                // 16 is the length of "Content-Length: " with its space, and stoul stops at the
                // line end. The name is matched with exactly this capitalisation.
                if (cl != std::string::npos && cl < headerEnd) need = std::stoul(in.substr(cl + 16));
            }
            // The 4 covers the blank line's bytes: with headerEnd at 100 and a body of 12, reading
            // stops at 116 bytes.
            if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + need) break;
        }
        {
            // Recorded before the answer is sent, so a client that has its answer will find its
            // request in seen.
            std::lock_guard<std::mutex> g(lock);
            auto lineEnd = in.find("\r\n");
            requests.push_back({in.substr(0, lineEnd), in.substr(lineEnd + 2, headerEnd - lineEnd - 2),
                                in.substr(headerEnd + 4, need)});
        }
        std::string out = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                          "\r\nConnection: close\r\nContent-Length: " + std::to_string(answer.size()) +
                          "\r\n\r\n" + answer;
        ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    }

    std::string answer;
    std::string type;
    int fd = -1;
    int portNumber = 0;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<Seen> requests;
    std::thread worker;
};

}  // namespace testsupport
