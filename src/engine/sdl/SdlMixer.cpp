#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>

namespace engine::sdl {

SdlMixer::SdlMixer(Log& log) : log(log) { std::fill(std::begin(channelVolume), std::end(channelVolume), 1.0); }

SdlMixer::~SdlMixer() {
    if (opened) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (Item& i : items) {
        if (i.chunk) Mix_FreeChunk(i.chunk);
        if (i.music) Mix_FreeMusic(i.music);
    }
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

AudioDevice::Loaded SdlMixer::load(const std::string& path, bool stream) {
    if (!opened) return {};
    if (stream) {
        if (Mix_Music* m = Mix_LoadMUS(path.c_str())) {
            double seconds = Mix_MusicDuration(m);
            if (seconds > 0) {
                items.push_back({nullptr, m});
                return {static_cast<int>(items.size()), static_cast<int64_t>(seconds * 1000 + 0.5)};
            }
            Mix_FreeMusic(m);
        }
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return {};
    items.push_back({c, nullptr});
    int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
    int64_t frames = bytesPerFrame ? c->alen / bytesPerFrame : 0;
    return {static_cast<int>(items.size()), frequency ? frames * 1000 / frequency : 0};
}

void SdlMixer::play(int channel, int soundId, int loops, int fadeInMs) {
    if (!opened || soundId < 1 || soundId > static_cast<int>(items.size()) || channel < 1 || channel > 32) return;
    const Item& item = items[soundId - 1];
    if (channel == musicChannel) halt(channel);
    if (item.music) {
        Mix_HaltChannel(channel - 1);
        musicChannel = channel;
        // The music stream counts plays, not repeats: 1 is once.
        int plays = loops < 0 ? -1 : loops + 1;
        if (fadeInMs > 0) Mix_FadeInMusic(item.music, plays, fadeInMs);
        else Mix_PlayMusic(item.music, plays);
    } else {
        if (fadeInMs > 0) Mix_FadeInChannel(channel - 1, item.chunk, loops, fadeInMs);
        else Mix_PlayChannel(channel - 1, item.chunk, loops);
    }
    applyVolume(channel);
}

void SdlMixer::halt(int channel) {
    if (!opened || channel < 1 || channel > 32) return;
    Mix_HaltChannel(channel - 1);
    if (channel == musicChannel) {
        Mix_HaltMusic();
        musicChannel = 0;
    }
}

void SdlMixer::applyVolume(int channel) {
    if (!opened) return;
    int v = static_cast<int>(channelVolume[channel] * master * MIX_MAX_VOLUME + 0.5);
    Mix_Volume(channel - 1, v);
    if (channel == musicChannel) Mix_VolumeMusic(v);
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
    if (!opened) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlMixer::resumeAll() {
    if (!opened) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace engine::sdl
