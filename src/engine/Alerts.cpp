/*
 * Keeps alerts in order of arrival and lets only the front one be answered. cancel() removes an
 * alert wherever it stands, without calling its callback.
 */
#include "engine/Alerts.h"

#include <algorithm>

namespace engine {

int Alerts::show(const std::string& title, const std::string& message, std::vector<std::string> buttons,
                 Answer onAnswer) {
    int id = nextId++;
    alerts.push_back({id, title, message, std::move(buttons), std::move(onAnswer)});
    return id;
}

bool Alerts::answer(int button) {
    if (alerts.empty()) return false;
    if (button < 1 || button > static_cast<int>(alerts.front().buttons.size())) return false;
    // The entry leaves the queue before its callback runs, so the callback can show or cancel
    // alerts without touching the one being answered.
    Pending p = std::move(alerts.front());
    alerts.erase(alerts.begin());
    if (p.onAnswer) p.onAnswer(button);
    return true;
}

void Alerts::cancel(int id) {
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(), [id](const Pending& p) { return p.id == id; }),
                 alerts.end());
}

}  // namespace engine
