/*
 * Plays sounds and one music stream through SDL_mixer. Nothing loads or plays until open() has
 * succeeded. load() adds an item and hands out its position, counted from 1, as the id; an item is
 * either ready at once or holds a path that decode() opens on the first play. Callers count
 * channels from 1 to 32 and the mixer from 0, so calls to it use channel - 1. Music runs outside
 * those channels, and musicChannel remembers which one it stands for, so that halting and volume
 * reach it too.
 */
#include "engine/sdl/SdlMixer.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace engine::sdl {

namespace {
bool isWave(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // tolower() is undefined for negative values, so the character is made unsigned first.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".wav";
}
}  // namespace

SdlMixer::SdlMixer(Log& log) : log(log) {
    // There are 33 entries so that channels 1 to 32 can be used as indexes directly; entry 0
    // belongs to no channel.
    std::fill(std::begin(channelVolume), std::end(channelVolume), 1.0);
}

SdlMixer::~SdlMixer() {
    if (opened) {
        // Playback stops before the sounds are freed, as the mixer reads from them while they
        // play. The device is closed last.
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
    // The device may have settled on other values than those asked for. chunkLength() needs the
    // real ones, since chunks are converted to them.
    Mix_QuerySpec(&frequency, &format, &outChannels);
    Mix_AllocateChannels(32);
    opened = true;
    return true;
}

AudioDevice::Loaded SdlMixer::load(const std::string& path, bool stream) {
    if (!opened) return {};
    if (stream) {
        if (Mix_Music* m = Mix_LoadMUS(path.c_str())) {
            // The duration is not positive when the file does not tell it. The stream is then
            // closed again and loaded as a chunk further down, where the length can be counted.
            double seconds = Mix_MusicDuration(m);
            if (seconds > 0) {
                // Rounded to the nearest millisecond: 12.3456 seconds become 12346.
                const auto lengthMs = static_cast<int64_t>(seconds * 1000 + 0.5);
                items.push_back({nullptr, m, {}, lengthMs});
                return {static_cast<int>(items.size()), lengthMs};
            }
            Mix_FreeMusic(m);
        }
    }
#ifdef __EMSCRIPTEN__
    // The page's first load carries only what the menu shows: the music and the sound cues
    // arrive after the menu is up, so each is opened on its first play once it is here. Its
    // length comes from the first load (FILE.ms, written by the site build), so the engine times
    // it as if it were here.
    if (!std::filesystem::exists(path)) return notHereYet(path, stream);
#endif
    if (!stream && !isWave(path)) {
        // Decoding and converting a compressed cue is most of its load: it waits for its first
        // play. The file's own length stands until then; an unreadable file is absent now.
        if (Mix_Music* m = Mix_LoadMUS(path.c_str())) {
            // Opened as music only to read its length. The item keeps just the path, which marks
            // it as still to decode, and its own lengthMs stays 0 until then.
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

#ifdef __EMSCRIPTEN__
AudioDevice::Loaded SdlMixer::notHereYet(const std::string& path, bool stream) {
    Item item;
    item.path = path;
    item.stream = stream;
    // The small file beside the sound holds its length in milliseconds. Without a positive number
    // in it the length is reported as 0.
    if (std::FILE* f = std::fopen((path + ".ms").c_str(), "r")) {
        long long ms = 0;
        if (std::fscanf(f, "%lld", &ms) == 1 && ms > 0) item.lengthMs = ms;
        std::fclose(f);
    }
    items.push_back(item);
    return {static_cast<int>(items.size()), item.lengthMs};
}
#endif

int64_t SdlMixer::chunkLength(const Mix_Chunk* c) const {
    // A frame is one sample for each output channel: 16-bit stereo takes 4 bytes, so 176400 bytes
    // are 44100 frames, or 1000 ms at 44100 Hz. The zero tests guard the two divisions.
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * outChannels;
    const int64_t frames = bytesPerFrame ? c->alen / bytesPerFrame : 0;
    return frequency ? frames * 1000 / frequency : 0;
}

bool SdlMixer::decode(Item& item) {
    // An item is ready when it has a chunk or music, pending when it has only a path, and silent
    // for good when it has neither. The path is cleared on success and on failure, so a broken
    // file is tried and logged once.
    if (item.chunk || item.music) return true;
    if (item.path.empty()) return false;
    if (item.stream) {
        item.music = Mix_LoadMUS(item.path.c_str());
        const double seconds = item.music ? Mix_MusicDuration(item.music) : 0;
        if (seconds <= 0) {
            log.prt("[audio] cannot open " + item.path + " (" + Mix_GetError() + "); it plays as silence");
            if (item.music) Mix_FreeMusic(item.music);
            item.music = nullptr;
            item.path.clear();
            return false;
        }
        item.path.clear();
        item.lengthMs = static_cast<int64_t>(seconds * 1000 + 0.5);
        return true;
    }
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
    // Until the first play has decoded the sound, the caller's own figure is the best one known;
    // afterwards the counted or reported length replaces it.
    return item.chunk || item.music ? item.lengthMs : loaded;
}

void SdlMixer::play(int channel, int soundId, int loops, int fadeInMs) {
    if (!opened || soundId < 1 || soundId > static_cast<int>(items.size()) || channel < 1 || channel > 32)
        return;
    Item& item = items[soundId - 1];
#ifdef __EMSCRIPTEN__
    // A new request on this channel takes the place of a stream still waiting for it.
    if (channel == waiting.channel) waiting = {};
    if (item.stream && !item.path.empty() && !std::filesystem::exists(item.path)) {
        if (channel == musicChannel) halt(channel);
        waiting = {channel, soundId, loops, SDL_GetTicks64()};
        return;
    }
    // A cue asked for before its file arrived is not heard this time (a click heard late would
    // belong to nothing); it plays from the first time it is asked for once it is here.
    if (!item.stream && !item.path.empty() && !std::filesystem::exists(item.path)) return;
#endif
    // Decoded before anything is halted, so a sound that cannot be opened leaves the current music
    // playing.
    if (!decode(item)) return;
    if (channel == musicChannel) halt(channel);
    if (item.music) {
        // Music does not occupy a mixer channel, so a chunk still sounding on this one has to be
        // stopped separately.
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
    // Must follow the change of musicChannel, or the volume would not reach a stream that has just
    // started.
    applyVolume(channel);
}

void SdlMixer::startArrivedMusic() {
    if (!waiting.soundId) return;
    Item& item = items[static_cast<std::size_t>(waiting.soundId) - 1];
    if (!std::filesystem::exists(item.path)) return;
    // Copied and cleared first: a failed decode is then not tried again on the next pass, and the
    // halt() below cannot wipe the values still needed.
    const Waiting w = waiting;
    waiting = {};
    if (!decode(item)) return;
    const auto late = static_cast<int64_t>(SDL_GetTicks64() - w.askedAtMs);
    const int64_t length = item.lengthMs;
    // With loops 1 and a length of 60000 ms, the request is dropped from 120000 ms on. Endless
    // music (negative loops) is never too late.
    if (w.loops >= 0 && late >= length * (int64_t(w.loops) + 1)) return;  // it would have ended by now
    if (musicChannel) halt(musicChannel);
    Mix_HaltChannel(w.channel - 1);
    musicChannel = w.channel;
    // In the same example, 70000 ms late means one play is over: one remains, and it starts at 10
    // seconds.
    const int playsDone = length > 0 ? static_cast<int>(late / length) : 0;
    Mix_PlayMusic(item.music, w.loops < 0 ? -1 : w.loops + 1 - playsDone);
    if (length > 0) Mix_SetMusicPosition(double(late % length) / 1000);
    applyVolume(w.channel);
}

void SdlMixer::halt(int channel) {
    if (!opened || channel < 1 || channel > 32) return;
    // A stream still waiting for its file is cancelled too, or it would start after having been
    // stopped.
    if (channel == waiting.channel) waiting = {};
    Mix_HaltChannel(channel - 1);
    if (channel == musicChannel) {
        Mix_HaltMusic();
        musicChannel = 0;
    }
}

void SdlMixer::applyVolume(int channel) {
    if (!opened) return;
    // MIX_MAX_VOLUME is 128, so a channel at 0.5 under a master of 0.5 gets 32. The value is set
    // on the channel and, if the music belongs to it, on the music as well.
    int v = static_cast<int>(channelVolume[channel] * master * MIX_MAX_VOLUME + 0.5);
    Mix_Volume(channel - 1, v);
    if (channel == musicChannel) Mix_VolumeMusic(v);
}

void SdlMixer::setChannelVolume(int channel, double volume) {
    if (channel < 1 || channel > 32) return;
    // Kept even while the mixer is closed; play() applies it when a sound starts.
    channelVolume[channel] = volume;
    applyVolume(channel);
}

void SdlMixer::setMasterVolume(double volume) {
    master = volume;
    for (int ch = 1; ch <= 32; ++ch) applyVolume(ch);
}

void SdlMixer::pauseAll() {
    if (!opened) return;
    // -1 stands for all channels, but the music is not one of them and needs its own call.
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlMixer::resumeAll() {
    if (!opened) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace engine::sdl
