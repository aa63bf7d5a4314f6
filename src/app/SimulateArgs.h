#pragma once
#include <optional>
#include <string>
#include <vector>

#include "match/Simulation.h"

namespace app {

// The command's options: the run's setup (the board's number, slots, seats, seed...) and where
// the board, the resources and the log come from.
struct SimulateOptions : match::SimulationSetup {
    std::string boardCode;  // a generated board's code ("M-48213"), in place of map
    bool seedGiven = false;
    std::string logFile;    // empty: no log
    std::string resources;  // empty: the build's resource folder
};

// Parses the words after "simulate". On a bad option: nothing, with `error` saying what is wrong.
std::optional<SimulateOptions> parseSimulateArgs(const std::vector<std::string>& args, std::string& error);

// What `fortlink simulate --help` prints, and a refused command line after its message.
extern const char* const simulateUsage;

}  // namespace app
