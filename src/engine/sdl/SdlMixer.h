#pragma once
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"

namespace engine::sdl {

// The SDL_mixer output on 32 channels. Sounds are decoded whole into chunks. Streams (the music
// tracks) are opened as the mixer's music, decoded as they play, so start-up does not pay for
// decoding minutes of music; their length comes from the file. The mixer has one music stream,
// so one stream is audible at a time: playing a stream on another channel takes the sound over
// (the game only ever plays music on one channel at once). A stream whose length the file does
// not tell is decoded into a chunk instead. A compressed sound (the cues) is decoded and
// converted to the mixer's rate on its first play, not at load, where its length is the file's
// own until then. open() fails when there is no audio device; the caller then uses a
// SilentAudioDevice.
class SdlMixer : public AudioDevice {
public:
    explicit SdlMixer(Log& log);
    ~SdlMixer() override;
    bool open();
    bool isOpen() const { return opened; }

    Loaded load(const std::string& path, bool stream) override;
    int64_t playedLength(int soundId, int64_t loaded) const override;
    void play(int channel, int soundId, int loops, int fadeInMs) override;
    void halt(int channel) override;
    void setChannelVolume(int channel, double volume) override;
    void setMasterVolume(double volume) override;
    void pauseAll() override;
    void resumeAll() override;
    bool isSilent() const override { return !opened; }
    // In the page: starts a music stream asked for before its file had arrived, once it has, at
    // the place it would have reached by now. Called once a pass.
    void startArrivedMusic();

private:
    void applyVolume(int channel);
    Log& log;
    bool opened = false;
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int outChannels = 2;
    struct Item {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
        std::string path;      // a sound still to decode on its first play
        int64_t lengthMs = 0;  // of the decoded chunk or the opened music
        bool stream = false;   // the path is a music stream still to open on its first play
    };
    bool decode(Item& item);
#ifdef __EMSCRIPTEN__
    // A sound the page has not fetched yet, with its length from the first load.
    Loaded notHereYet(const std::string& path, bool stream);
#endif
    // A music stream asked to play before its file arrived (page only).
    struct Waiting {
        int channel = 0;
        int soundId = 0;
        int loops = 0;
        uint64_t askedAtMs = 0;
    };
    Waiting waiting;
    int64_t chunkLength(const Mix_Chunk* c) const;
    std::vector<Item> items;  // id - 1
    int musicChannel = 0;     // the channel the mixer's music stream plays for, 0 = none
    double channelVolume[33];
    double master = 1;
};

}  // namespace engine::sdl
