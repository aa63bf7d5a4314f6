// Entry point: every mode of the binary lives in its own module of src/app; main only picks one.
#include <string>
#include <vector>

#include "app/GameMain.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return app::runGame(args);
}
