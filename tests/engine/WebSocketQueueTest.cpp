// The queue both WebSocket builds hand their connection's events out through: in order, what a
// callback queues is handed out in the same pass, and a callback that destroys the socket ends
// the pass without touching it again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/WebSocketQueue.h"

namespace {

struct Heard {
    std::vector<std::string> lines;
    engine::WebSocket::Callbacks callbacks(const std::function<void(const std::string&)>& onMessage = {}) {
        return {[this] { lines.push_back("opened"); },
                [this, onMessage](const std::string& text) {
                    lines.push_back("message " + text);
                    if (onMessage) onMessage(text);
                },
                [this](const std::string& reason) { lines.push_back("closed " + reason); }};
    }
};

}  // namespace

TEST(WebSocketQueue, HandsOutInOrderWhatWasQueuedAndWhatTheCallbacksQueue) {
    Heard heard;
    engine::WebSocketQueue queue;
    queue.listen(heard.callbacks([&](const std::string& text) {
        if (text == "bye") queue.closed("done");
    }));
    queue.opened();
    queue.message("a");
    queue.message("bye");
    EXPECT_FALSE(queue.empty());
    queue.deliver();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"opened", "message a", "message bye", "closed done"}));
    queue.deliver();
    EXPECT_EQ(heard.lines.size(), 4u) << "each event is handed out once";
}

TEST(WebSocketQueue, ACallbackThatDestroysTheSocketEndsThePass) {
    Heard heard;
    auto queue = std::make_unique<engine::WebSocketQueue>();
    queue->listen(heard.callbacks([&](const std::string&) { queue.reset(); }));
    queue->message("first");
    queue->message("second");
    queue->closed("lost");
    queue->deliver();
    EXPECT_EQ(queue, nullptr);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"message first"}));
}
