#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace engine::sdl {

namespace {
bool isWave(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".wav";
}
}  // namespace

SdlMixer::SdlMixer(Log& log) : log(log) {
    std::fill(std::begin(channelVolume), std::end(channelVolume), 1.0);
}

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
                items.push_back({nullptr, m, {}, 0});
                return {static_cast<int>(items.size()), static_cast<int64_t>(seconds * 1000 + 0.5)};
            }
            Mix_FreeMusic(m);
        }
    }
    if (!stream && !isWave(path)) {
        // Decoding and converting a compressed cue is most of its load: it waits for its first
        // play. The file's own length stands until then; an unreadable file is absent now.
        if (Mix_Music* m = Mix_LoadMUS(path.c_str())) {
            const double seconds = Mix_MusicDuration(m);
            Mix_FreeMusic(m);
            Item item;
            item.path = path;
            items.push_back(item);
            return {static_cast<int>(items.size()),
                    seconds > 0 ? static_cast<int64_t>(seconds * 1000 + 0.5) : 0};
        }
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) return {};
    items.push_back({c, nullptr, {}, chunkLength(c)});
    return {static_cast<int>(items.size()), items.back().lengthMs};
}

int64_t SdlMixer::chunkLength(const Mix_Chunk* c) const {
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
    const int64_t frames = bytesPerFrame ? c->alen / bytesPerFrame : 0;
    return frequency ? frames * 1000 / frequency : 0;
}

bool SdlMixer::decode(Item& item) {
    if (item.chunk || item.music) return true;
    if (item.path.empty()) return false;
    item.chunk = Mix_LoadWAV(item.path.c_str());
    if (!item.chunk) {
        log.prt("[audio] cannot decode " + item.path + " (" + Mix_GetError() + "); it plays as silence");
        item.path.clear();
        return false;
    }
    item.path.clear();
    item.lengthMs = chunkLength(item.chunk);
    return true;
}

int64_t SdlMixer::playedLength(int soundId, int64_t loaded) const {
    if (soundId < 1 || soundId > static_cast<int>(items.size())) return loaded;
    const Item& item = items[static_cast<std::size_t>(soundId) - 1];
    return item.chunk ? item.lengthMs : loaded;
}

void SdlMixer::play(int channel, int soundId, int loops, int fadeInMs) {
    if (!opened || soundId < 1 || soundId > static_cast<int>(items.size()) || channel < 1 || channel > 32)
        return;
    Item& item = items[soundId - 1];
    if (!decode(item)) return;
    if (channel == musicChannel) halt(channel);
    if (item.music) {
        Mix_HaltChannel(channel - 1);
        musicChannel = channel;
        // The music stream counts plays, not repeats: 1 is once.
        int plays = loops < 0 ? -1 : loops + 1;
        if (fadeInMs > 0)
            Mix_FadeInMusic(item.music, plays, fadeInMs);
        else
            Mix_PlayMusic(item.music, plays);
    } else {
        if (fadeInMs > 0)
            Mix_FadeInChannel(channel - 1, item.chunk, loops, fadeInMs);
        else
            Mix_PlayChannel(channel - 1, item.chunk, loops);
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
