/*
 * Tracks what plays on each channel and works out from the clock, not from the device, when a play
 * is over. play() stores an end time, update() compares it with the present, and pausing shifts
 * it. Every end, natural or forced, goes through endChannel(), which only queues the callback;
 * update() delivers it later, so it must be called regularly. Channels count from 1, and 0 stands
 * for a free channel in play() and for all of them in stop() and setVolume().
 */
#include "engine/Audio.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

Audio::Audio(const Clock& clock, AudioDevice& device, Log& log) : clock(clock), device(device), log(log) {}

Audio::Sound Audio::loadSound(const std::string& path) { return load(path, false); }
Audio::Sound Audio::loadStream(const std::string& path) { return load(path, true); }

Audio::Sound Audio::load(const std::string& path, bool stream) {
    AudioDevice::Loaded l = device.load(path, stream);
    if (l.id == 0 && std::find(missingLogged.begin(), missingLogged.end(), path) == missingLogged.end()) {
        missingLogged.push_back(path);
        log.prt("[audio] cannot load " + path + "; it plays as silence");
    }
    return {l.id, l.lengthMs, path, stream};
}

int Audio::play(const Sound& sound, PlayOptions options) {
    if (!sound) return 0;
    int ch = options.channel;
    if (ch < 0 || ch > numChannels) return 0;
    if (ch == 0) ch = findFreeChannel();
    if (ch == 0) return 0;
    // The interrupted play's callback is queued before the slot is overwritten, so it still hears
    // of its end, with completed false.
    if (channels[ch].playing) endChannel(ch, false);
    device.play(ch, sound.id, options.loops, std::max(0, options.fadeIn));
    Channel& c = channels[ch];
    c.playing = true;
    c.file = sound.file;
    c.loops = options.loops;
    // While paused the play starts at resume, so count its time from the pause point.
    int64_t from = paused ? pausedAt : clock.now();
    const int64_t length = device.playedLength(sound.id, sound.lengthMs);
    // loops counts the repeats after the first pass: a 1000 ms sound with loops 2 started at 5000
    // ends at 8000. A negative count stores -1, and such a play ends only when stopped or
    // replaced.
    c.endsAt = options.loops < 0 ? -1 : from + length * (int64_t(options.loops) + 1);
    c.onComplete = std::move(options.onComplete);
    return ch;
}

void Audio::stop(int channel) {
    if (channel == 0) {
        for (int ch = 1; ch <= numChannels; ++ch)
            if (channels[ch].playing) endChannel(ch, false);
        return;
    }
    if (channel < 1 || channel > numChannels || !channels[channel].playing) return;
    endChannel(channel, false);
}

void Audio::endChannel(int channel, bool completed) {
    Channel& c = channels[channel];
    c.playing = false;
    if (!completed) device.halt(channel);
    // The two queues grow together, since update() pairs them by index.
    pendingEnds.push_back({channel, completed, c.file});
    pendingCallbacks.push_back(std::move(c.onComplete));
    c.onComplete = nullptr;
}

void Audio::setVolume(double volume, int channel) {
    volume = std::clamp(volume, 0.0, 1.0);
    if (channel == 0) {
        for (int ch = 1; ch <= numChannels; ++ch) {
            channels[ch].volume = volume;
            device.setChannelVolume(ch, volume);
        }
        return;
    }
    if (channel < 1 || channel > numChannels) return;
    channels[channel].volume = volume;
    device.setChannelVolume(channel, volume);
}

double Audio::getVolume(int channel) const {
    // Channel 0 reads the master volume here, a value setVolume() leaves alone.
    if (channel == 0) return master;
    if (channel < 1 || channel > numChannels) return 0;
    return channels[channel].volume;
}

void Audio::setMasterVolume(double volume) {
    master = std::clamp(volume, 0.0, 1.0);
    device.setMasterVolume(master);
}

void Audio::pauseAll() {
    if (paused) return;
    paused = true;
    pausedAt = clock.now();
    device.pauseAll();
}

void Audio::resumeAll() {
    if (!paused) return;
    paused = false;
    // End times move by the length of the pause: paused at 6000 and resumed at 9000, an end at
    // 8000 becomes 11000. A play begun during the pause was timed from pausedAt, so the same shift
    // gives it its full length.
    int64_t away = clock.now() - pausedAt;
    for (int ch = 1; ch <= numChannels; ++ch)
        if (channels[ch].playing && channels[ch].endsAt >= 0) channels[ch].endsAt += away;
    device.resumeAll();
}

bool Audio::isChannelPlaying(int channel) const {
    return channel >= 1 && channel <= numChannels && channels[channel].playing;
}

int Audio::findFreeChannel() const {
    // Channels 1 to reserved are never picked automatically; a caller gets them only by naming
    // them.
    for (int ch = reserved + 1; ch <= numChannels; ++ch)
        if (!channels[ch].playing) return ch;
    return 0;
}

void Audio::update() {
    // No play runs out during a pause, but ends queued by stop() are still delivered below.
    if (!paused) {
        const int64_t now = clock.now();
        for (int ch = 1; ch <= numChannels; ++ch) {
            Channel& c = channels[ch];
            if (c.playing && c.endsAt >= 0 && c.endsAt <= now) endChannel(ch, true);
        }
    }
    // Deliver after the scan: a handler that plays the next track starts a play whose end is
    // judged at a later update, never in this one.
    auto ends = std::move(pendingEnds);
    auto callbacks = std::move(pendingCallbacks);
    // A moved-from vector has no guaranteed content, so both are cleared before callbacks can
    // queue new ends.
    pendingEnds.clear();
    pendingCallbacks.clear();
    for (size_t i = 0; i < ends.size(); ++i)
        if (callbacks[i]) callbacks[i](ends[i]);
}

nlohmann::json Audio::playingJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (int ch = 1; ch <= numChannels; ++ch) {
        const Channel& c = channels[ch];
        if (!c.playing) continue;
        out.push_back({{"channel", ch}, {"file", c.file}, {"loops", c.loops}, {"volume", c.volume}});
    }
    return out;
}

}  // namespace engine
