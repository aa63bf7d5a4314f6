#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace engine {

// The sound output the engine drives: the SDL mixer in the backend, or nothing at all. It only
// makes sound; whether a channel is playing and when a track ends is decided by Audio on the
// engine clock, so no game code ever runs on the audio thread and the same things happen in a
// window and under a virtual clock. Channels here are 1..32 like Audio's.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Decodes a file; returns a device id (> 0) and its length in ms, or id 0 when it failed.
    struct Loaded {
        int id = 0;
        int64_t lengthMs = 0;
    };
    virtual Loaded load(const std::string& path, bool stream) = 0;
    // The length a sound plays for, once play() has started it: a device that decodes a sound
    // only on its first play knows it exactly only then (`loaded` is what load() told).
    virtual int64_t playedLength(int soundId, int64_t loaded) const {
        (void)soundId;
        return loaded;
    }
    virtual void play(int channel, int soundId, int loops, int fadeInMs) = 0;
    virtual void halt(int channel) = 0;
    virtual void setChannelVolume(int channel, double volume) = 0;
    virtual void setMasterVolume(double volume) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    virtual bool isSilent() const = 0;
};

// Plays nothing but measures nothing either: every sound lasts 0 ms. Used when no audio device
// could be opened, so the game goes on silently.
class SilentAudioDevice : public AudioDevice {
public:
    Loaded load(const std::string&, bool) override { return {++ids, 0}; }
    void play(int, int, int, int) override {}
    void halt(int) override {}
    void setChannelVolume(int, double) override {}
    void setMasterVolume(double) override {}
    void pauseAll() override {}
    void resumeAll() override {}
    bool isSilent() const override { return true; }

private:
    int ids = 0;
};

// 32 mixing channels numbered 1..32; the first five are reserved (a free channel is only looked
// for among 6..32; a reserved one plays only when named). Sounds are loaded whole, streams are
// opened for playing as they go; both play the same way.
//
// A play has loops (0 = once, N = N repeats after the first play, -1 = forever), an optional
// fade-in and an end callback. The channel counts as playing until start + length * (loops + 1)
// on the engine clock (pause time excluded); then the end callback runs with completed = true, on
// the event thread during update(). Stopping a channel (or playing over it) ends its play with
// completed = false, also from update(), never from inside stop(): so an end handler that starts
// the next track never runs inside the call that stopped it.
class Audio {
public:
    static constexpr int numChannels = 32;
    static constexpr int reservedChannels = 5;

    struct Sound {
        int id = 0;  // 0 = a file that could not be loaded: playing it does nothing
        int64_t lengthMs = 0;
        std::string file;
        bool stream = false;
        explicit operator bool() const { return id != 0; }
    };
    struct EndEvent {
        int channel;
        bool completed;
        std::string file;
    };
    struct PlayOptions {
        int channel = 0;  // 0 = a free channel among 6..32
        int loops = 0;
        int fadeIn = 0;  // ms
        std::function<void(const EndEvent&)> onComplete{};
    };

    Audio(const Clock& clock, AudioDevice& device, Log& log);

    // Paths are full paths (Files::resourcePath). A missing file is logged once.
    Sound loadSound(const std::string& path);
    Sound loadStream(const std::string& path);

    // Returns the channel used, or 0 when nothing was played (no free channel, bad sound).
    int play(const Sound& sound, PlayOptions options);
    int play(const Sound& sound) { return play(sound, PlayOptions{}); }
    void stop(int channel);  // 0 = every channel
    // Channel volume 0..1 (channel 0 = every channel); master volume scales all output.
    void setVolume(double volume, int channel);
    double getVolume(int channel) const;
    void setMasterVolume(double volume);
    double masterVolume() const { return master; }
    void pauseAll();
    void resumeAll();
    bool isPaused() const { return paused; }
    bool isChannelPlaying(int channel) const;
    int findFreeChannel() const;  // 0 when none
    // How many channels from 1 are kept from free-channel picks (5 unless changed).
    void reserveChannels(int n) { reserved = n < 0 ? 0 : (n > numChannels ? numChannels : n); }
    int reservedCount() const { return reserved; }
    bool isSilent() const { return device.isSilent(); }

    // Ends the plays whose time is up and delivers queued end events; once per frame.
    void update();
    // {"channel": n, "file": "...", "loops": n, "volume": v} for each channel playing.
    nlohmann::json playingJson() const;

private:
    struct Channel {
        bool playing = false;
        std::string file;
        int64_t endsAt = 0;  // clock time; -1 = forever
        int loops = 0;
        double volume = 1;
        std::function<void(const EndEvent&)> onComplete;
    };
    void endChannel(int channel, bool completed);
    Sound load(const std::string& path, bool stream);

    const Clock& clock;
    AudioDevice& device;
    Log& log;
    std::array<Channel, numChannels + 1> channels{};  // index 0 unused
    std::vector<EndEvent> pendingEnds;
    std::vector<std::function<void(const EndEvent&)>> pendingCallbacks;
    std::vector<std::string> missingLogged;
    double master = 1;
    int reserved = reservedChannels;
    bool paused = false;
    int64_t pausedAt = 0;
};

}  // namespace engine
