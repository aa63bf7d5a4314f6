/*
 * Renders pitched notes and drum hits sample by sample and mixes them by summing into a Buffer,
 * then processes the finished mix in place. Both note and drum turn a start time in seconds into
 * positions through Buffer::add, so overlapping sounds simply accumulate and a sound may run past
 * the end. Randomness comes from Noise objects created per sound, so the same arguments give the
 * same samples. The effects work on whatever is already in the buffer, so they belong after the
 * last note: normalise measures the final peak, and fadeEdges goes last because an echo added
 * later would refill the silenced ends.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

// Time is truncated to a sample index. Negative indexes are dropped even when wrapping, while the
// modulo brings back times several lengths past the end: in a 100-sample looping buffer, index 250
// lands on 50.
void Buffer::add(double t, float s) {
    long i = long(t * rate);
    long n = long(samples.size());
    if (i < 0) return;
    if (i >= n) {
        if (!wrap) return;
        i %= n;
    }
    samples[size_t(i)] += s;
}

// Equal temperament anchored at note 69 = 440 Hz; every 12 notes double it, so 81 gives 880.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Xorshift step. A zero state would stay zero for ever, which is why the constructor replaces a
// zero seed. Reading the bits as signed gives values on both sides of zero.
float Noise::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return float(int32_t(state)) / 2147483648.0f;
}

namespace {

constexpr double twoPi = 6.283185307179586;

// Levels rise 0 to 1 over a, fall to s over d, hold until length, then drop linearly to 0 over r.
// Callers must render length + r seconds to hear the whole release.
double adsr(double t, double length, double a, double d, double s, double r) {
    if (t < a) return t / a;
    if (t < a + d) return 1 - (1 - s) * (t - a) / d;
    if (t < length) return s;
    double k = 1 - (t - length) / r;
    return k > 0 ? s * k : 0;
}

// Band-limited-ish saw: a few harmonics are plenty at these levels and keep it soft.
double softSaw(double phase, int harmonics) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / h;
    return v * 0.6;
}

void pluck(Buffer& b, double hz, double start, double length, double gain, uint32_t seed) {
    // Karplus-Strong: a burst of noise in a tuned delay line, averaged as it circulates.
    int period = std::max(2, int(b.rate / hz + 0.5));
    std::vector<float> line(static_cast<size_t>(period));
    Noise n(seed * 2654435761u + uint32_t(hz));
    for (float& x : line) x = n.next();
    double total = length + 1.2;
    int count = int(total * b.rate);
    size_t idx = 0;
    float prev = 0;
    for (int i = 0; i < count; ++i) {
        float cur = line[idx];
        float next = line[(idx + 1) % line.size()];
        // Averaging neighbours dulls high harmonics first, and the 0.996 factor makes the whole
        // string die away.
        float out = 0.5f * (cur + next) * 0.996f;
        line[idx] = out;
        idx = (idx + 1) % line.size();
        double t = double(i) / b.rate;
        // After length the string is damped to silence within 0.25 s.
        double damp = t > length ? std::max(0.0, 1 - (t - length) / 0.25) : 1.0;
        float s = 0.7f * out + 0.3f * prev;
        prev = out;
        b.add(start + t, float(s * gain * damp));
    }
}

}  // namespace

void note(Buffer& b, Voice v, int midi, double start, double length, double gain, uint32_t seed) {
    double hz = noteHz(midi);
    if (v == Voice::Pluck) {
        pluck(b, hz, start, length, gain, seed);
        return;
    }
    double a = 0.01, d = 0.1, s = 0.8, r = 0.15;
    switch (v) {
        case Voice::Flute:
            a = 0.06;
            d = 0.1;
            s = 0.85;
            r = 0.18;
            break;
        case Voice::Brass:
            a = 0.04;
            d = 0.15;
            s = 0.75;
            r = 0.12;
            break;
        case Voice::Strings:
            a = 0.35;
            d = 0.3;
            s = 0.85;
            r = 0.6;
            break;
        case Voice::Bass:
            a = 0.01;
            d = 0.2;
            s = 0.6;
            r = 0.1;
            break;
        case Voice::Bell:
            a = 0.002;
            d = 0.6;
            s = 0.0;
            r = 0.8;
            // The envelope is replaced below for this voice, so only length and r matter here, as
            // ring time: at least 0.9 + 0.8 = 1.7 s, by when exp(-2.8t) is under 0.01.
            length = std::max(length, 0.9);
            break;
        case Voice::Organ:
            a = 0.02;
            d = 0.05;
            s = 0.9;
            r = 0.1;
            break;
        default:
            break;
    }
    double total = length + r;
    int count = int(total * b.rate);
    Noise n(seed);
    double phase = 0, phase2 = 0, lp = 0;
    for (int i = 0; i < count; ++i) {
        double t = double(i) / b.rate;
        double env = adsr(t, length, a, d, s, r);
        double vib = 1 + 0.004 * std::sin(twoPi * 5.2 * t) * std::min(1.0, t * 2);
        // Phase is accumulated because vibrato changes the frequency from sample to sample;
        // computing it as hz * t would bend the pitch wrongly. It is left unwrapped since Bell
        // multiplies it by 2.76 and 5.4, which would jump at a wrap.
        phase += twoPi * hz * vib / b.rate;
        // Slightly sharp and without vibrato, so the two Strings saws drift in and out of step.
        phase2 += twoPi * hz * 1.004 / b.rate;
        double x = 0;
        switch (v) {
            case Voice::Flute:
                x = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.04 * n.next();
                break;
            case Voice::Brass: {
                // the brightness opens with the attack, as a real horn does
                int harm = 2 + int(6 * std::min(1.0, env * 1.2));
                x = softSaw(phase, harm);
                break;
            }
            case Voice::Strings:
                x = 0.5 * (softSaw(phase, 5) + softSaw(phase2, 5));
                break;
            case Voice::Bass:
                x = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
                break;
            case Voice::Bell:
                x = std::sin(phase) + 0.5 * std::sin(phase * 2.76) * std::exp(-t * 3) +
                    0.3 * std::sin(phase * 5.4) * std::exp(-t * 6);
                env = std::exp(-t * 2.8) * std::min(1.0, t / 0.002);
                break;
            case Voice::Organ:
                x = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(4 * phase);
                break;
            default:
                break;
        }
        lp += (x - lp) * 0.5;  // takes the edge off every voice
        b.add(start + t, float(lp * env * gain));
    }
}

void drum(Buffer& b, Drum d, double start, double gain, uint32_t seed) {
    // Mixing in the drum kind and the start in milliseconds gives hits that share a seed different
    // noise.
    Noise n(seed * 7919u + uint32_t(d) * 31u + uint32_t(start * 1000));
    double length = 0.3;
    switch (d) {
        case Drum::Kick:
            length = 0.35;
            break;
        case Drum::Snare:
            length = 0.22;
            break;
        case Drum::Hat:
            length = 0.06;
            break;
        case Drum::Taiko:
            length = 0.9;
            break;
        case Drum::Tom:
            length = 0.4;
            break;
        case Drum::FrameDrum:
            length = 0.3;
            break;
        case Drum::Shaker:
            length = 0.08;
            break;
        case Drum::Clap:
            length = 0.15;
            break;
    }
    int count = int(length * b.rate);
    double phase = 0, hp = 0, prevNoise = 0, bp = 0;
    for (int i = 0; i < count; ++i) {
        double t = double(i) / b.rate;
        double x = 0;
        double nz = n.next();
        switch (d) {
            case Drum::Kick:
                // The pitch falls from 155 Hz towards 45 Hz, which makes the thump; the other
                // swept drums work the same way.
                phase += twoPi * (45 + 110 * std::exp(-t * 30)) / b.rate;
                x = std::sin(phase) * std::exp(-t * 9);
                break;
            case Drum::Taiko:
                phase += twoPi * (60 + 50 * std::exp(-t * 14)) / b.rate;
                x = (std::sin(phase) * 0.9 + nz * 0.15 * std::exp(-t * 30)) * std::exp(-t * 4.5);
                break;
            case Drum::Tom:
                phase += twoPi * (110 + 60 * std::exp(-t * 20)) / b.rate;
                x = std::sin(phase) * std::exp(-t * 9);
                break;
            case Drum::FrameDrum:
                phase += twoPi * (150 + 40 * std::exp(-t * 25)) / b.rate;
                x = (std::sin(phase) * 0.7 + nz * 0.3) * std::exp(-t * 14);
                break;
            case Drum::Snare:
                phase += twoPi * 190 / b.rate;
                x = (nz * 0.75 + std::sin(phase) * 0.4 * std::exp(-t * 30)) * std::exp(-t * 16);
                break;
            case Drum::Hat:
                // The difference of successive noise samples keeps mainly the high frequencies.
                hp = nz - prevNoise;
                prevNoise = nz;
                x = hp * 0.5 * std::exp(-t * 70);
                break;
            case Drum::Shaker:
                bp += (nz - bp) * 0.6;
                x = (nz - bp) * std::sin(M_PI * t / length) * 0.6;
                break;
            case Drum::Clap:
                // The second term peaks at 0.02 s, adding a second slap behind the first.
                x = nz * (std::exp(-t * 40) + 0.5 * std::exp(-std::abs(t - 0.02) * 80)) * 0.7;
                break;
        }
        b.add(start + t, float(x * gain));
    }
}

void echo(Buffer& b, double delaySeconds, double feedback, double mix) {
    size_t delay = size_t(delaySeconds * b.rate);
    if (delay == 0 || delay >= b.samples.size()) return;
    std::vector<float> wet(b.samples.size(), 0.f);
    size_t n = b.samples.size();
    // two passes round the buffer so a looping track's echoes wrap too
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            // Adding n before subtracting keeps the unsigned index from going below zero.
            size_t j = (i + n - delay) % n;
            if (!b.wrap && i < delay) continue;
            // Assigned, not added, so the second pass replaces the first. In a looping buffer the
            // opening samples first read a still empty wet tail, and pick up its echoes on the
            // second pass. The dry samples stay untouched until both are done.
            wet[i] = float(b.samples[j] * mix + wet[j] * feedback);
        }
    for (size_t i = 0; i < n; ++i) b.samples[i] += wet[i];
}

void lowpass(Buffer& b, double cutoffHz) {
    // One-pole coefficient for the buffer's rate: 9000 Hz at 44100 gives about 0.72.
    double k = 1 - std::exp(-twoPi * cutoffHz / b.rate);
    double y = 0;
    for (float& s : b.samples) {
        y += (s - y) * k;
        s = float(y);
    }
}

void normalise(Buffer& b, double peak) {
    float m = 0;
    for (float s : b.samples) m = std::max(m, std::abs(s));
    // A silent buffer has no peak to scale by, and dividing would fail.
    if (m <= 0) return;
    float g = float(peak / m);
    for (float& s : b.samples) s *= g;
    // soft knee: keeps loud chords from clipping harshly
    for (float& s : b.samples) s = float(std::tanh(s * 1.1) / std::tanh(1.1));
}

void fadeEdges(Buffer& b, double inSeconds, double outSeconds) {
    size_t n = b.samples.size();
    size_t in = size_t(inSeconds * b.rate), out = size_t(outSeconds * b.rate);
    // The outermost samples become exactly 0. A zero-length fade skips its loop, so nothing
    // divides by zero.
    for (size_t i = 0; i < in && i < n; ++i) b.samples[i] *= float(i) / in;
    for (size_t i = 0; i < out && i < n; ++i) b.samples[n - 1 - i] *= float(i) / out;
}

}  // namespace soundgen
