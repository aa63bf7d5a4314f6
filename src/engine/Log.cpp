/*
 * Writes log lines to stderr and keeps them while capture is on; contains() searches only the kept
 * lines.
 */
#include "engine/Log.h"

#include <cstdio>

namespace engine {

void Log::prt(const std::string& line) {
    if (echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (capture) lines.push_back(line);
}

bool Log::contains(const std::string& fragment) const {
    for (const auto& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace engine
