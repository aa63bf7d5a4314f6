#pragma once
#include <sstream>
#include <string>

#include "engine/Log.h"

namespace presentation {

// The utility module `U`. The game uses its log: prt prints its values on one line, separated
// by tabs.
class Utilities {
public:
    explicit Utilities(engine::Log& log) : log(log) {}

    template <class... Values>
    void prt(const Values&... values) {
        std::ostringstream line;
        bool first = true;
        ((line << (first ? "" : "\t") << values, first = false), ...);
        log.prt(line.str());
    }

private:
    engine::Log& log;
};

}  // namespace presentation
