#pragma once
#include <string>

namespace engine {

// Keys, ids and addresses that belong to the build are never written out whole (logs, local
// analytics files): enough is kept to tell two values apart, never enough to reuse one.
inline std::string redacted(const std::string& secret) {
    if (secret.empty()) return "(empty)";
    if (secret.size() < 8) return "(" + std::to_string(secret.size()) + " chars)";
    return secret.substr(0, 3) + "...(" + std::to_string(secret.size()) + " chars)";
}

}  // namespace engine
