/*
 * Stores reminders and the badge number in a JSON file and hands out the ones that are due.
 * Nothing stored is cached in memory: an operation reads the whole file, and one that changes
 * something writes it all back. Listeners are the exception, held in memory only and served by
 * deliver(), which does not touch the file.
 */
#include "engine/LocalNotifications.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Files.h"

namespace engine {

using nlohmann::json;

LocalNotifications::LocalNotifications(std::filesystem::path file, const EpochTime& time, Log& log)
    : file(std::move(file)), time(time), log(log) {}

void LocalNotifications::schedule(int64_t delaySeconds, Notification n) {
    // A negative delay counts as 0, so the reminder is due at once.
    n.fireAt = time.now() + std::max<int64_t>(0, delaySeconds);
    Stored s = read();
    s.pending.push_back(std::move(n));
    write(s);
    log.prt("[Notifications]: a reminder is waiting; start the game with --notification to open it.");
}

void LocalNotifications::cancelAll() {
    // Reading first keeps the badge, which shares the file with the reminders.
    Stored s = read();
    s.pending.clear();
    write(s);
}

void LocalNotifications::setBadge(int number) {
    Stored s = read();
    s.badge = number;
    write(s);
}

int LocalNotifications::badge() const { return read().badge; }

std::vector<Notification> LocalNotifications::pending() const { return read().pending; }

int LocalNotifications::addListener(Listener listener) {
    // Handles count up and are not reused, so an old handle cannot remove a newer listener.
    int h = nextHandle++;
    listeners.emplace(h, std::move(listener));
    return h;
}

void LocalNotifications::removeListener(int handle) { listeners.erase(handle); }

bool LocalNotifications::deliver(const Notification& n) {
    // Handles are copied first: a listener usually removes itself when it takes a notification.
    std::vector<int> handles;
    for (const auto& [h, _] : listeners) handles.push_back(h);
    for (int h : handles) {
        // Looked up again because a listener called earlier in this loop may have removed this
        // one.
        auto it = listeners.find(h);
        if (it == listeners.end()) continue;
        // The copy keeps the function alive while it runs, even if it erases its own entry.
        Listener copy = it->second;
        if (copy(n)) return true;
    }
    return false;
}

std::optional<Notification> LocalNotifications::takeDue() {
    Stored s = read();
    int64_t now = time.now();
    auto due = s.pending.end();
    // With now at 100 and reminders at 90, 80 and 120, the one at 80 is taken. On equal times the
    // one stored first wins.
    for (auto it = s.pending.begin(); it != s.pending.end(); ++it)
        if (it->fireAt <= now && (due == s.pending.end() || it->fireAt < due->fireAt)) due = it;
    if (due == s.pending.end()) return std::nullopt;
    // Copied out before the erase, which ends the life of the element.
    Notification n = *due;
    s.pending.erase(due);
    write(s);
    return n;
}

// A damaged or foreign file reads as "nothing pending": a lost reminder is harmless, a crash
// at start-up is not.
LocalNotifications::Stored LocalNotifications::read() const {
    Stored s;
    auto text = Files::readAll(file);
    if (!text) return s;
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so ends
    // the read below.
    json doc = json::parse(*text, nullptr, false);
    if (!doc.is_object()) return s;
    if (doc.contains("badge") && doc["badge"].is_number_integer()) s.badge = doc["badge"].get<int>();
    if (!doc.contains("pending") || !doc["pending"].is_array()) return s;
    for (const auto& item : doc["pending"]) {
        if (!item.is_object()) continue;
        // Fields are checked for type before conversion, as a mismatch would throw. A missing
        // fireAt stays 0, which makes the reminder due at once.
        Notification n;
        if (item.contains("alert") && item["alert"].is_string()) n.alert = item["alert"];
        if (item.contains("badge") && item["badge"].is_number_integer()) n.badge = item["badge"];
        if (item.contains("fireAt") && item["fireAt"].is_number_integer()) n.fireAt = item["fireAt"];
        if (item.contains("custom") && item["custom"].is_object())
            for (auto it = item["custom"].begin(); it != item["custom"].end(); ++it)
                if (it.value().is_string()) n.custom[it.key()] = it.value().get<std::string>();
        s.pending.push_back(std::move(n));
    }
    return s;
}

void LocalNotifications::write(const Stored& s) const {
    json doc = {{"badge", s.badge}, {"pending", json::array()}};
    for (const auto& n : s.pending)
        doc["pending"].push_back(
            {{"alert", n.alert}, {"badge", n.badge}, {"custom", n.custom}, {"fireAt", n.fireAt}});
    // The error code form does not throw; a folder that could not be made shows up as a failed
    // write.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!Files::writeAtomically(file, doc.dump(2) + "\n"))
        log.prt("[Notifications]: cannot write " + file.filename().string());
}

}  // namespace engine
