// Entry point. Each mode of the binary lives in its own module of src/app; main only picks one.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/Simulate.h"

namespace {

void printHelp() {
    std::printf(
        "fortlink - a turn-based territory war game\n"
        "\n"
        "Usage: fortlink [--help]\n"
        "       fortlink simulate --map N [--slots K1,K2,K3,K4,K5] [--difficulty 0|1|2] [--speed 1|2|3]\n"
        "                [--matches K] [--seed S] [--log FILE] [--resources DIR] [--max-turns T]\n"
        "           plays whole matches with the computer in every seat and prints a JSON summary\n"
        "           (slot kinds: none, computer, player; --log writes the events as JSON lines)\n"
        "\n"
        "This build has the game's data layer only; the screens are not built yet, so there is\n"
        "nothing to play. Run the tests to see what works.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "simulate") == 0)
        return app::simulate(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            printHelp();
            return 0;
        }
        std::fprintf(stderr, "fortlink: unknown option '%s' (try --help)\n", argv[i]);
        return 2;
    }
    printHelp();
    return 0;
}
