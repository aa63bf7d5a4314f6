// Entry point. Each mode of the binary lives in its own module of src/app; main only picks one.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void printHelp() {
    std::printf(
        "fortlink - a turn-based territory war game\n"
        "\n"
        "Usage: fortlink [--help]\n"
        "\n"
        "This build has the game's data layer only; the screens are not built yet, so there is\n"
        "nothing to play. Run the tests to see what works.\n");
}

}  // namespace

int main(int argc, char** argv) {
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
