#pragma once
// Real audio for the sound tests: SDL's mixer on the dummy driver, the engine's Audio on its
// clock, and a fresh documents and resources folder with short WAV tracks of known length.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/AppEvents.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/sdl/SdlMixer.h"

namespace testaudio {

inline std::filesystem::path freshDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("fortlink-" + tag + "-XXXXXX")).string();
    char* made = mkdtemp(pattern.data());
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

// 8 kHz mono 16-bit silence of the given length.
inline void writeWav(const std::filesystem::path& file, int ms) {
    std::filesystem::create_directories(file.parent_path());
    uint32_t samples = 8000u * ms / 1000u, data = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    std::string zeros(data, '\0');
    out.write(zeros.data(), data);
}

struct AudioWorld {
    engine::Log log{false};
    std::filesystem::path root = freshDir("audio");
    engine::Files files{root / "resources", root / "documents"};
    engine::Clock clock;
    engine::AppEvents events;
    engine::sdl::SdlMixer mixer{log};
    engine::Audio audio{clock, mixer, log};

    AudioWorld() {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        mixer.open();
    }
    ~AudioWorld() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void track(const std::string& name, int ms) {
        writeWav(files.resourcePath("audio/" + name + ".wav"), ms);
    }
    void run(int ms) {
        for (int t = 0; t < ms; t += 16) {
            clock.advance(16);
            audio.update();
        }
    }
};

}  // namespace testaudio
