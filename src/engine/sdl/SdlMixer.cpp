#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

SdlMixer::SdlMixer(Log& log) : log(log) { std::fill(std::begin(channelVolume), std::end(channelVolume), 1.0); }

SdlMixer::~SdlMixer() {
    if (opened) Mix_HaltChannel(-1);
    for (Mix_Chunk* c : chunks)
        if (c) Mix_FreeChunk(c);
    if (opened) Mix_CloseAudio();
}

bool SdlMixer::open() {
    if (opened) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.prt(std::string("[audio] no audio device (") + SDL_GetError() + "); playing silently");
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log.prt(std::string("[audio] cannot open the mixer (") + Mix_GetError() + "); playing silently");
        return false;
    }
    Mix_QuerySpec(&frequency, &format, &outChannels);
    Mix_AllocateChannels(32);
    opened = true;
    return true;
}

AudioDevice::Loaded SdlMixer::load(const std::string& path, bool) {
    if (!opened) return {};
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return {};
    chunks.push_back(c);
    int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
    int64_t frames = bytesPerFrame ? c->alen / bytesPerFrame : 0;
    return {static_cast<int>(chunks.size()), frequency ? frames * 1000 / frequency : 0};
}

void SdlMixer::play(int channel, int soundId, int loops, int fadeInMs) {
    if (!opened || soundId < 1 || soundId > static_cast<int>(chunks.size()) || channel < 1 || channel > 32) return;
    Mix_Chunk* c = chunks[soundId - 1];
    if (fadeInMs > 0) Mix_FadeInChannel(channel - 1, c, loops, fadeInMs);
    else Mix_PlayChannel(channel - 1, c, loops);
    applyVolume(channel);
}

void SdlMixer::halt(int channel) {
    if (opened && channel >= 1 && channel <= 32) Mix_HaltChannel(channel - 1);
}

void SdlMixer::applyVolume(int channel) {
    if (!opened) return;
    Mix_Volume(channel - 1, static_cast<int>(channelVolume[channel] * master * MIX_MAX_VOLUME + 0.5));
}

void SdlMixer::setChannelVolume(int channel, double volume) {
    if (channel < 1 || channel > 32) return;
    channelVolume[channel] = volume;
    applyVolume(channel);
}

void SdlMixer::setMasterVolume(double volume) {
    master = volume;
    for (int ch = 1; ch <= 32; ++ch) applyVolume(ch);
}

void SdlMixer::pauseAll() {
    if (opened) Mix_Pause(-1);
}

void SdlMixer::resumeAll() {
    if (opened) Mix_Resume(-1);
}

}  // namespace engine::sdl
