#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace engine {

// Values that belong to the build rather than the code (store ids, analytics keys, leaderboard
// ids, outside addresses), read from resources/config/settings.json. Every key of the shipped
// file can be overridden at launch with --setting KEY=VALUE; unknown keys are refused so a typo
// does not silently do nothing.
class Settings {
public:
    // Missing or unreadable file: no keys (error() says why). Non-string values are refused.
    bool load(const std::filesystem::path& file);
    bool loadText(const std::string& json);

    std::string get(const std::string& key) const;  // "" when absent
    bool has(const std::string& key) const { return values.count(key) > 0; }
    void set(const std::string& key, const std::string& value) { values[key] = value; }
    // "KEY=VALUE"; false (with error()) for a malformed text or an unknown key.
    bool applyOverride(const std::string& assignment);

    const std::string& error() const { return lastError; }

private:
    std::map<std::string, std::string> values;
    std::string lastError;
};

}  // namespace engine
