/*
 * Fills a map of strings from a flat JSON object and lets KEY=VALUE texts replace its entries.
 * Loading must come before overriding, since an override is accepted only for a key already in the
 * map, and a later load writes over it. A false answer leaves its reason in lastError.
 */
#include "engine/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/Files.h"

namespace engine {

bool Settings::load(const std::filesystem::path& file) {
    auto text = Files::readAll(file);
    if (!text) {
        lastError = "cannot read settings file " + file.string();
        return false;
    }
    return loadText(*text);
}

bool Settings::loadText(const std::string& json) {
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        lastError = "settings file is not a JSON object";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!it.value().is_string()) {
            lastError = "setting '" + it.key() + "' must be a string";
            return false;
        }
        values[it.key()] = it.value().get<std::string>();
    }
    return true;
}

std::string Settings::get(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

bool Settings::applyOverride(const std::string& assignment) {
    // Splits at the first '=', so "a=b=c" sets a to "b=c".
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        // The value may be a key or an id: name the mistake, never repeat what was typed.
        lastError = "--setting expects KEY=VALUE";
        return false;
    }
    std::string key = assignment.substr(0, eq);
    if (!has(key)) {
        lastError = "unknown setting '" + key + "'";
        return false;
    }
    values[key] = assignment.substr(eq + 1);
    return true;
}

}  // namespace engine
