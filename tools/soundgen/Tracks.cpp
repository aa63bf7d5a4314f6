#include "Tracks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace soundgen {
namespace {

// The mixer's own rate: a track decoded whole is not resampled, which would drop its last few
// milliseconds and leave the loop's seam where the fade had not yet ended.
constexpr int musicRate = 44100;
constexpr int cueRate = 22050;

// A small deterministic random source for melodies.
struct Dice {
    uint32_t s;
    uint32_t next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int pick(int n) { return int(next() % uint32_t(n)); }
};

struct Song {
    double bpm;
    int bars;
    int root;                 // midi note of the key's tonic
    std::vector<int> scale;   // semitone steps from the tonic
    std::vector<int> chords;  // scale degree (0-based) of each bar's chord, cycled
    Voice lead, arp, pad;
    int drumStyle;  // 0 march, 1 calm, 2 eastern, 3 folk, 4 tense
    uint32_t seed;
    double swing = 0;
    int leadOctave = 1;  // brass sits an octave lower than flutes, or it turns shrill
};

int degreeToMidi(const Song& s, int degree, int octave) {
    int n = int(s.scale.size());
    int o = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    int d = degree - o * n;
    return s.root + 12 * (octave + o) + s.scale[size_t(d)];
}

// A phrase of four bars: (beat offset, length in beats, scale degree) per note.
struct Step {
    double beat, length;
    int degree;
};

std::vector<Step> makePhrase(const Song& s, Dice& dice, int firstBar) {
    static const std::vector<std::vector<std::pair<double, double>>> rhythms = {
        {{0, 1}, {1, 1}, {2, 1.5}, {3.5, 0.5}},         {{0, 1.5}, {1.5, 0.5}, {2, 2}},
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 1}, {3, 1}}, {{0, 2}, {2, 1}, {3, 1}},
        {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
    };
    std::vector<Step> out;
    int degree = s.chords[size_t(firstBar) % s.chords.size()] + 2;
    for (int bar = 0; bar < 4; ++bar) {
        int chord = s.chords[size_t(firstBar + bar) % s.chords.size()];
        const auto& r = rhythms[size_t(dice.pick(int(rhythms.size())))];
        for (size_t i = 0; i < r.size(); ++i) {
            if (i == 0) {
                // strong beat: land on a chord tone near where the line is
                int options[3] = {chord, chord + 2, chord + 4};
                int best = options[0];
                for (int o : options)
                    for (int k = -7; k <= 7; k += 7)
                        if (std::abs(o + k - degree) < std::abs(best - degree)) best = o + k;
                degree = best;
            } else {
                int stepBy[] = {-1, 1, -2, 2, 1, -1, 0};
                degree += stepBy[dice.pick(7)];
            }
            degree = std::clamp(degree, 0, 11);
            out.push_back({bar * 4 + r[i].first, r[i].second, degree});
        }
    }
    // phrases end home or on the fifth so each four bars breathes
    if (!out.empty()) {
        out.back().degree = (firstBar / 4) % 2 ? 7 : 4;
        out.back().length = std::max(out.back().length, 1.0);
    }
    return out;
}

void drums(Buffer& b, const Song& s, int bar, double barStart, double beat) {
    uint32_t seed = s.seed + uint32_t(bar);
    switch (s.drumStyle) {
        case 0:  // march: kick on 1 and 3, snare rolls on 4
            drum(b, Drum::Kick, barStart, 0.55, seed);
            drum(b, Drum::Kick, barStart + 2 * beat, 0.45, seed);
            drum(b, Drum::Snare, barStart + beat, 0.3, seed);
            drum(b, Drum::Snare, barStart + 3 * beat, 0.32, seed);
            drum(b, Drum::Snare, barStart + 3.5 * beat, 0.18, seed);
            drum(b, Drum::Snare, barStart + 3.75 * beat, 0.2, seed);
            for (int i = 0; i < 8; ++i) drum(b, Drum::Hat, barStart + i * beat / 2, 0.1, seed + i);
            break;
        case 1:  // calm: soft heartbeat
            drum(b, Drum::Tom, barStart, 0.3, seed);
            drum(b, Drum::Tom, barStart + 2.5 * beat, 0.2, seed);
            for (int i = 0; i < 4; ++i) drum(b, Drum::Shaker, barStart + i * beat + beat / 2, 0.12, seed + i);
            break;
        case 2:  // eastern: frame drum pattern with a gong-like taiko on the phrase start
            if (bar % 4 == 0) drum(b, Drum::Taiko, barStart, 0.5, seed);
            drum(b, Drum::FrameDrum, barStart + beat, 0.35, seed);
            drum(b, Drum::FrameDrum, barStart + 2 * beat, 0.25, seed);
            drum(b, Drum::FrameDrum, barStart + 2.5 * beat, 0.25, seed);
            drum(b, Drum::FrameDrum, barStart + 3 * beat, 0.35, seed);
            break;
        case 3:  // folk: bouncy kick, clap on 2 and 4, shaker eighths
            drum(b, Drum::Kick, barStart, 0.5, seed);
            drum(b, Drum::Kick, barStart + 1.5 * beat, 0.3, seed);
            drum(b, Drum::Kick, barStart + 2 * beat, 0.45, seed);
            drum(b, Drum::Clap, barStart + beat, 0.25, seed);
            drum(b, Drum::Clap, barStart + 3 * beat, 0.25, seed);
            for (int i = 0; i < 8; ++i) drum(b, Drum::Shaker, barStart + i * beat / 2, 0.1, seed + i);
            break;
        default:  // tense: war drums
            drum(b, Drum::Taiko, barStart, 0.55, seed);
            drum(b, Drum::Taiko, barStart + 1.5 * beat, 0.3, seed);
            drum(b, Drum::Tom, barStart + 2 * beat, 0.35, seed);
            drum(b, Drum::Tom, barStart + 3 * beat, 0.3, seed);
            drum(b, Drum::Tom, barStart + 3.5 * beat, 0.3, seed);
            break;
    }
}

Buffer renderSong(const Song& s) {
    double beat = 60.0 / s.bpm;
    double barLength = 4 * beat;
    Buffer b(musicRate, s.bars * barLength);
    b.wrap = true;
    Dice dice{s.seed};
    // Two phrases, A and B, arranged A A B A so the tune is remembered.
    std::vector<Step> a = makePhrase(s, dice, 0);
    std::vector<Step> bPhrase = makePhrase(s, dice, 4);
    for (int bar = 0; bar < s.bars; ++bar) {
        double t0 = bar * barLength;
        int chord = s.chords[size_t(bar) % s.chords.size()];
        // pad: the chord held through the bar
        if (s.pad == Voice::Strings || s.pad == Voice::Organ)
            for (int k : {0, 2, 4}) note(b, s.pad, degreeToMidi(s, chord + k, 0), t0, barLength * 0.95, 0.07);
        // bass: root on 1, fifth on 3
        note(b, Voice::Bass, degreeToMidi(s, chord, -2), t0, beat * 1.6, 0.35);
        note(b, Voice::Bass, degreeToMidi(s, chord + 4, -2), t0 + 2 * beat, beat * 1.6, 0.28);
        // arpeggio in eighths
        const int pattern[8] = {0, 2, 4, 7, 4, 2, 4, 2};
        for (int i = 0; i < 8; ++i) {
            double swing = (i % 2) ? s.swing * beat : 0;
            note(b, s.arp, degreeToMidi(s, chord + pattern[i], 0), t0 + i * beat / 2 + swing, beat * 0.45,
                 0.16, s.seed + uint32_t(bar * 8 + i));
        }
        drums(b, s, bar, t0, beat);
    }
    // the tune: intro bars without it, then A A B A through the track
    int introBars = 4;
    int phraseIndex = 0;
    for (int bar = introBars; bar + 4 <= s.bars; bar += 4, ++phraseIndex) {
        const std::vector<Step>& ph = (phraseIndex % 4 == 2) ? bPhrase : a;
        for (const Step& st : ph)
            note(b, s.lead, degreeToMidi(s, st.degree, s.leadOctave), bar * barLength + st.beat * beat,
                 st.length * beat * 0.92, 0.22, s.seed + uint32_t(st.beat * 10));
    }
    echo(b, beat * 0.75, 0.3, 0.22);
    lowpass(b, 9000);
    normalise(b, 0.6);  // music sits under the cues
    // Looped, and handed on to the next track of the chain: both ends meet at silence, through
    // fades too short to hear as one.
    fadeEdges(b, 0.008, 0.008);
    return b;
}

// A cue: a short arrangement of notes and drums, no wrap.
Buffer cue(double seconds, const std::function<void(Buffer&)>& body) {
    Buffer b(cueRate, seconds);
    body(b);
    normalise(b, 0.85);
    fadeEdges(b, 0.002, 0.03);
    return b;
}

// A metallic swish: noise through a sweeping band, for swords.
void swish(Buffer& b, double start, double length, double from, double to, double gain, uint32_t seed) {
    Noise n(seed);
    double lp1 = 0, lp2 = 0;
    int count = int(length * b.rate);
    for (int i = 0; i < count; ++i) {
        double t = double(i) / count;
        double f = from + (to - from) * t;
        double k = 1 - std::exp(-6.283 * f / b.rate);
        double x = n.next();
        lp1 += (x - lp1) * k;
        lp2 += (lp1 - lp2) * k;
        double band = lp1 - lp2;
        double env = std::sin(M_PI * t) * (1 - t * 0.5);
        b.add(start + double(i) / b.rate, float(band * env * gain * 3));
    }
}

}  // namespace

std::vector<Piece> allPieces() {
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> mixolydian = {0, 2, 4, 5, 7, 9, 10};
    const std::vector<int> pentatonic = {0, 2, 4, 7, 9};
    std::vector<Piece> p;
    // Menu: warm and heroic, a lute and a flute over soft strings.
    p.push_back({"audio/Ri001.mp3", musicRate, 64, [=] {
                     return renderSong({100,
                                        20,
                                        60,
                                        major,
                                        {0, 3, 4, 0, 5, 3, 4, 4},
                                        Voice::Flute,
                                        Voice::Pluck,
                                        Voice::Strings,
                                        1,
                                        11});
                 }});
    // Match 1: a marching band, brass over snare.
    Song march{112,          24,           62,           dorian, {0, 0, 3, 4, 0, 6, 3, 4},
               Voice::Brass, Voice::Pluck, Voice::Organ, 0,      22};
    march.leadOctave = 0;
    p.push_back({"audio/Ri002.mp3", musicRate, 64, [=] { return renderSong(march); }});
    // Match 2: tense and shadowed, war drums under strings.
    p.push_back({"audio/Ri003.mp3", musicRate, 64, [=] {
                     return renderSong({88,
                                        16,
                                        57,
                                        minor,
                                        {0, 5, 3, 4, 0, 5, 6, 4},
                                        Voice::Strings,
                                        Voice::Pluck,
                                        Voice::Strings,
                                        4,
                                        33});
                 }});
    // Match 3: an eastern air, plucked zither and flute on the pentatonic scale.
    p.push_back({"audio/Ri004.mp3", musicRate, 64, [=] {
                     return renderSong({96,
                                        18,
                                        62,
                                        pentatonic,
                                        {0, 3, 1, 4, 0, 2, 3, 0},
                                        Voice::Flute,
                                        Voice::Pluck,
                                        Voice::Strings,
                                        2,
                                        44});
                 }});
    // Match 4: a lively folk romp with a swing.
    Song folk{126, 24, 55, mixolydian, {0, 6, 3, 0, 0, 6, 4, 4}, Voice::Organ, Voice::Pluck, Voice::Strings,
              3,   55};
    folk.swing = 0.08;
    p.push_back({"audio/Ri006.mp3", musicRate, 64, [=] { return renderSong(folk); }});

    // Cues.
    p.push_back({"audio/Ri011.mp3", cueRate, 48, [] {  // accepted press: a bright wooden tick
                     return cue(0.16, [](Buffer& b) {
                         drum(b, Drum::Hat, 0, 0.6, 3);
                         note(b, Voice::Bell, 84, 0.0, 0.05, 0.5);
                         note(b, Voice::Bell, 91, 0.035, 0.05, 0.4);
                     });
                 }});
    p.push_back({"audio/Ri012.mp3", cueRate, 48, [] {  // refused press: a low double buzz
                     return cue(0.32, [](Buffer& b) {
                         note(b, Voice::Brass, 45, 0.0, 0.1, 0.5);
                         note(b, Voice::Brass, 44, 0.14, 0.12, 0.5);
                     });
                 }});
    p.push_back({"audio/Ri013.mp3", cueRate, 48, [] {  // defeat: a falling minor line on low brass
                     return cue(2.8, [](Buffer& b) {
                         const int line[] = {67, 65, 63, 62, 60};
                         for (int i = 0; i < 5; ++i)
                             note(b, Voice::Brass, line[i], i * 0.38, i == 4 ? 1.2 : 0.34, 0.45);
                         for (int k : {48, 51, 55}) note(b, Voice::Strings, k, 1.5, 1.0, 0.18);
                         drum(b, Drum::Taiko, 1.52, 0.5);
                     });
                 }});
    p.push_back({"audio/Ri014.mp3", cueRate, 48, [] {  // victory fanfare
                     return cue(3.0, [](Buffer& b) {
                         const int line[] = {60, 64, 67, 72, 67, 72, 76};
                         const double at[] = {0, 0.16, 0.32, 0.48, 0.8, 0.96, 1.12};
                         for (int i = 0; i < 7; ++i)
                             note(b, Voice::Brass, line[i], at[i], i == 6 ? 1.2 : 0.14, 0.45);
                         for (int k : {60, 64, 67, 72}) note(b, Voice::Strings, k, 1.1, 1.3, 0.14);
                         drum(b, Drum::Kick, 0, 0.5);
                         drum(b, Drum::Snare, 0.8, 0.4);
                         drum(b, Drum::Taiko, 1.12, 0.6);
                         note(b, Voice::Bell, 84, 1.12, 0.5, 0.2);
                     });
                 }});
    p.push_back({"audio/Ri100.mp3", cueRate, 48, [] {  // fort selected: a blade drawn
                     return cue(0.45, [](Buffer& b) {
                         swish(b, 0, 0.32, 1500, 6000, 0.8, 5);
                         note(b, Voice::Bell, 88, 0.18, 0.2, 0.25);
                         note(b, Voice::Bell, 95, 0.2, 0.2, 0.15);
                     });
                 }});
    p.push_back({"audio/Ri102.mp3", cueRate, 48, [] {  // outcome shown: a short drum roll
                     return cue(0.7, [](Buffer& b) {
                         for (int i = 0; i < 8; ++i)
                             drum(b, Drum::Snare, i * 0.05, 0.15 + i * 0.04, uint32_t(i));
                         drum(b, Drum::Tom, 0.42, 0.6);
                     });
                 }});
    p.push_back({"audio/Ri103.mp3", cueRate, 48, [] {  // mercenaries hired: coins and a horn call
                     return cue(1.3, [](Buffer& b) {
                         const int coins[] = {96, 100, 98, 103, 101, 105};
                         for (int i = 0; i < 6; ++i) note(b, Voice::Bell, coins[i], i * 0.06, 0.05, 0.25);
                         note(b, Voice::Brass, 62, 0.4, 0.2, 0.4);
                         note(b, Voice::Brass, 69, 0.62, 0.5, 0.45);
                         drum(b, Drum::Kick, 0.62, 0.4);
                     });
                 }});
    p.push_back({"audio/Ri104.mp3", cueRate, 48, [] {  // attack won: a clash and a rising stab
                     return cue(1.0, [](Buffer& b) {
                         swish(b, 0, 0.12, 3000, 8000, 1.0, 7);
                         drum(b, Drum::Clap, 0.0, 0.6);
                         note(b, Voice::Bell, 86, 0.0, 0.2, 0.3);
                         for (int k : {60, 64, 67}) note(b, Voice::Brass, k + 7, 0.18, 0.45, 0.25);
                         drum(b, Drum::Kick, 0.18, 0.5);
                     });
                 }});
    p.push_back({"audio/Ri105.mp3", cueRate, 48, [] {  // attack held: a dull shield thud and a sag
                     return cue(1.0, [](Buffer& b) {
                         drum(b, Drum::Taiko, 0, 0.8);
                         drum(b, Drum::Tom, 0.03, 0.5);
                         note(b, Voice::Brass, 55, 0.2, 0.18, 0.35);
                         note(b, Voice::Brass, 50, 0.42, 0.4, 0.35);
                     });
                 }});
    p.push_back({"audio/Ri106.mp3", cueRate, 48, [] {  // reinforcements: rising chimes
                     return cue(0.9, [](Buffer& b) {
                         const int up[] = {72, 76, 79, 84};
                         for (int i = 0; i < 4; ++i) note(b, Voice::Bell, up[i], i * 0.08, 0.1, 0.35);
                         drum(b, Drum::Shaker, 0, 0.4);
                     });
                 }});
    p.push_back({"audio/Ri107.mp3", cueRate, 48, [] {  // match start: war horn over drums
                     return cue(2.4, [](Buffer& b) {
                         note(b, Voice::Brass, 50, 0.0, 0.9, 0.45);
                         note(b, Voice::Brass, 57, 0.0, 0.9, 0.3);
                         note(b, Voice::Brass, 55, 0.95, 0.25, 0.45);
                         note(b, Voice::Brass, 62, 1.2, 0.9, 0.45);
                         for (int i = 0; i < 4; ++i)
                             drum(b, Drum::Taiko, i * 0.45, 0.5 - i * 0.05, uint32_t(i));
                     });
                 }});
    return p;
}

}  // namespace soundgen
