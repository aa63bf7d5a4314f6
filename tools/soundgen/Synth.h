#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A tiny synthesizer: instruments render notes into a mono float buffer. Cheap on purpose (a
// whole soundtrack renders in a couple of seconds) and deterministic (its noise is seeded).
namespace soundgen {

struct Buffer {
    int rate = 44100;
    std::vector<float> samples;

    explicit Buffer(int rate, double seconds) : rate(rate), samples(size_t(seconds * rate) + 1, 0.f) {}
    double seconds() const { return double(samples.size()) / rate; }
    // Adds `s` at `t` seconds; samples past the end wrap round to the start when `wrap` is set,
    // so a loop's release tails fall into its opening bars and the loop point is seamless.
    void add(double t, float s);
    bool wrap = false;
};

double noteHz(int midi);

class Noise {
public:
    explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
    float next();  // -1..1

private:
    uint32_t state;
};

enum class Voice { Pluck, Flute, Brass, Strings, Bass, Bell, Organ };

// One pitched note: voice, midi note, start and length in seconds, gain.
void note(Buffer& b, Voice v, int midi, double start, double length, double gain, uint32_t seed = 1);

enum class Drum { Kick, Snare, Hat, Taiko, Tom, FrameDrum, Shaker, Clap };
void drum(Buffer& b, Drum d, double start, double gain, uint32_t seed = 1);

// Effects and finishing.
void echo(Buffer& b, double delaySeconds, double feedback, double mix);
void lowpass(Buffer& b, double cutoffHz);
void normalise(Buffer& b, double peak);
void fadeEdges(Buffer& b, double inSeconds, double outSeconds);

}  // namespace soundgen
