#include "app/CommandLine.h"

#include "app/ResourceLocation.h"
#include "services/BuildInfo.h"

namespace app {

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out.args = args;
    std::vector<std::string> rest = args;
    if (!DirectMatch::extract(rest, out.match, error)) return false;
    return engine::LaunchOptions::parse(rest, out.launch, error);
}

// The one text of the command line: --help prints it, and the build turns it into the manual
// page (cmake/ManPage.cmake), so the two never disagree. Keep its shape: a title line "name -
// summary", then blocks under unindented "Heading:" lines, options as "  --name ARG   what".
std::string CommandLine::helpText() {
    return "fortlink " + services::buildVersion() +
           " - a turn-based territory war game\n"
           "\n"
           "Usage: fortlink [options]\n"
           "       fortlink simulate --map N [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2|3] [--speed "
           "1|2|3]\n"
           "                [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
           "                [--first computer|expert] [--play-out] [--planner-budget N]\n"
           "                [--planner expectimax|playouts] [--winners]\n"
           "           plays whole matches with the computer in every seat and prints a JSON summary\n"
           "           (slot kinds: none, computer, player, expert; --log writes the events as JSON\n"
           "           lines)\n"
           "\n"
           "Options:\n" +
           engine::LaunchOptions::helpText() + DirectMatch::helpText() +
           "\n"
           "Keys:\n"
           "  F11                   full screen on or off (in a window)\n"
           "  Escape                back\n"
           "\n"
           "Files:\n"
           "  ~/.local/share/fortlink\n"
           "                        the player's progress, settings and saved match\n"
           "                        ($XDG_DATA_HOME/fortlink when XDG_DATA_HOME is set; --documents\n"
           "                        gives another folder)\n"
           "  " +
           installedResourcesFromBin().string() + "\n" +
           "                        from the program's folder: the game's pictures, sounds and\n"
           "                        data (--resources gives another folder)\n";
}

}  // namespace app
