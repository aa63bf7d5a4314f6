#pragma once
#include <SDL_mixer.h>

#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"

namespace engine::sdl {

// The SDL_mixer output on 32 channels. Every sound, stream or not, is decoded into a chunk: the
// mixer's single music stream cannot serve two music channels, and the decoded length is what
// Audio keeps its channel state by. open() fails when there is no audio device; the caller then
// uses a SilentAudioDevice.
class SdlMixer : public AudioDevice {
public:
    explicit SdlMixer(Log& log);
    ~SdlMixer() override;
    bool open();
    bool isOpen() const { return opened; }

    Loaded load(const std::string& path, bool stream) override;
    void play(int channel, int soundId, int loops, int fadeInMs) override;
    void halt(int channel) override;
    void setChannelVolume(int channel, double volume) override;
    void setMasterVolume(double volume) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isSilent() const override { return !opened; }

private:
    void applyVolume(int channel);
    Log& log;
    bool opened = false;
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int outChannels = 2;
    std::vector<Mix_Chunk*> chunks;  // id - 1
    double channelVolume[33];
    double master = 1;
};

}  // namespace engine::sdl
