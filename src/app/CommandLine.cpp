#include "app/CommandLine.h"

namespace app {

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out.args = args;
    std::vector<std::string> rest = args;
    if (!DirectMatch::extract(rest, out.match, error)) return false;
    return engine::LaunchOptions::parse(rest, out.launch, error);
}

std::string CommandLine::helpText() {
    return "fortlink - a turn-based territory war game\n"
           "\n"
           "Usage: fortlink [options]\n"
           "\n" +
           engine::LaunchOptions::helpText() + DirectMatch::helpText();
}

}  // namespace app
