// The script parser: every line of the input is run as a script command on a headless runtime
// without SDL (fixed picture sizes, silent audio, virtual clock). Lines that would write files
// (dump FILE, screenshot) are left out: the fuzzer must not scribble over the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/Assets.h"
#include "engine/Runtime.h"
#include "engine/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    static const std::filesystem::path home = std::filesystem::temp_directory_path() / "fortlink-script-fuzz";
    engine::Log log(false);
    log.setCapture(true);
    engine::Files files(home / "res", home / "docs");
    engine::FixedAssets assets;
    engine::SilentAudioDevice audio;
    engine::Runtime rt(log, files, assets, audio, {});
    engine::ScriptRunner runner(rt, nullptr);
    std::istringstream lines(input);
    std::ostringstream out;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("dump") != std::string::npos || line.find("screenshot") != std::string::npos) continue;
        std::string error;
        runner.execute(line, out, error);
    }
    return 0;
}
