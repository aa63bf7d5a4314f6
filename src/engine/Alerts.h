#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Native alerts: a title, a message and buttons; the answer arrives later through the callback
// with the number of the button pressed, counted from 1. The window backend draws them as a
// topmost modal box; headless runs and tests keep them pending until answered.
class Alerts {
public:
    using Answer = std::function<void(int button)>;
    struct Pending {
        int id;
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        Answer onAnswer;
    };

    virtual ~Alerts() = default;
    virtual int show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                     Answer onAnswer);
    // Answers the oldest alert on screen; false when none is up or the button does not exist.
    bool answer(int button);
    void cancel(int id);
    const std::vector<Pending>& pending() const { return alerts; }

private:
    std::vector<Pending> alerts;
    int nextId = 1;
};

}  // namespace engine
