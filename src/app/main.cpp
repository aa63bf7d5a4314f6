// Entry point: every mode of the binary lives in its own module of src/app; main only picks one.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "app/Simulate.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "simulate")
        return app::simulate(std::vector<std::string>(args.begin() + 1, args.end()), std::cout, std::cerr);
    return app::runGame(args);
}
