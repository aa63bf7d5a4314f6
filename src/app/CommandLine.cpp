#include "app/CommandLine.h"

#include "services/BuildInfo.h"

namespace app {

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out.args = args;
    std::vector<std::string> rest = args;
    if (!DirectMatch::extract(rest, out.match, error)) return false;
    return engine::LaunchOptions::parse(rest, out.launch, error);
}

std::string CommandLine::helpText() {
    return "fortlink " + services::buildVersion() + " - a turn-based territory war game\n"
           "\n"
           "Usage: fortlink [options]\n"
           "       fortlink simulate --map N [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2] [--speed 1|2|3]\n"
           "                [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
           "           plays whole matches with the computer in every seat and prints a JSON summary\n"
           "           (slot kinds: none, computer, player; --log writes the events as JSON lines)\n"
           "\n" +
           engine::LaunchOptions::helpText() + DirectMatch::helpText();
}

}  // namespace app
