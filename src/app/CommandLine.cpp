#include "app/CommandLine.h"

#include "app/BuildInfo.h"

namespace app {

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out.args = args;
    return engine::LaunchOptions::parse(args, out.launch, error);
}

std::string CommandLine::helpText() {
    return "fortlink " + buildVersion() + " - a turn-based territory war game\n"
           "\n"
           "Usage: fortlink [options]\n"
           "\n" +
           engine::LaunchOptions::helpText();
}

}  // namespace app
