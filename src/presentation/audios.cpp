/*
 * Maps named cues to sounds on fixed or free channels. The constructor loads the sounds, and each
 * cue then plays or stops one of them, either called directly or by name through `play`. Match
 * music runs as two alternating tracks: the end handler of one starts the other, as long as the
 * chain is on and its generation number is still the current one. Starting or stopping match music
 * changes that number, which makes older handlers do nothing.
 */
#include "presentation/audios.h"

#include <filesystem>
#include <functional>

namespace presentation {

namespace {
constexpr int menuChannel = 1;
constexpr int matchChannel = 2;
constexpr int clickChannel = 4;
constexpr int musicFadeIn = 1000;
engine::Audio::PlayOptions on(int channel, int loops = 0, int fadeIn = 0,
                              std::function<void(const engine::Audio::EndEvent&)> onComplete = {}) {
    engine::Audio::PlayOptions o;
    o.channel = channel;
    o.loops = loops;
    o.fadeIn = fadeIn;
    o.onComplete = std::move(onComplete);
    return o;
}

}  // namespace

Audios::Audios(engine::Audio& audio, Audiobase& audiobase, const engine::Files& files, engine::Log& log)
    : audio(audio), files(files), log(log) {
    (void)audiobase;  // loaded before the cues so stored levels apply to the first note played
    // The tracks used by the `bg_` cues are opened as streams; the short effects below are loaded
    // as sounds.
    ri001 = load("Ri001", true);
    ri002 = load("Ri002", true);
    ri003 = load("Ri003", true);
    ri004 = load("Ri004", true);
    ri006 = load("Ri006", true);
    ri011 = load("Ri011", false);
    ri012 = load("Ri012", false);
    ri013 = load("Ri013", false);
    ri014 = load("Ri014", false);
    ri100 = load("Ri100", false);
    ri102 = load("Ri102", false);
    ri103 = load("Ri103", false);
    ri104 = load("Ri104", false);
    ri105 = load("Ri105", false);
    ri106 = load("Ri106", false);
    ri107 = load("Ri107", false);
}

engine::Audio::Sound Audios::load(const std::string& name, bool stream) {
    // The sounds ship as MP3; a build whose encoder made OGG (or plain WAV) files carries those.
    auto path = files.resourcePath("audio/" + name + ".mp3");
    // The first file that exists wins, in the order mp3, ogg, wav. When none exists the path keeps
    // its mp3 name and goes to the loader like that.
    for (const char* ext : {".ogg", ".wav"}) {
        if (std::filesystem::exists(path)) break;
        auto other = files.resourcePath("audio/" + name + ext);
        if (std::filesystem::exists(other)) path = other;
    }
    return stream ? audio.loadStream(path.string()) : audio.loadSound(path.string());
}

void Audios::bg_1() {
    // The chain is switched off before the channel is stopped, so an end handler run by the stop
    // already finds its chain over.
    chainOn = false;
    ++chainGeneration;
    audio.stop(matchChannel);
    audio.play(ri001, on(menuChannel, 1, musicFadeIn));
}

void Audios::startChain(const engine::Audio::Sound& a, const engine::Audio::Sound& b) {
    audio.stop(menuChannel);
    chainOn = true;
    chainA = a;
    chainB = b;
    // Both tracks must be set before this call, which reads them at once. The number is raised
    // first: if it was 4, the new chain carries 5, and a handler still holding 4 returns without
    // playing.
    chainStep(++chainGeneration, true);
}

void Audios::chainStep(uint64_t generation, bool playA) {
    // The flag alone would not do: a new chain sets it to true again, and a late handler of the
    // old chain would then start a second track.
    if (!chainOn || generation != chainGeneration) return;
    const auto& track = playA ? chainA : chainB;
    // The handler keeps its own copies of the generation and the turn. For `bg_2` the first step
    // plays `ri002`, its completion asks for the other track, `ri003`, and the next completion
    // returns to `ri002`.
    audio.play(track,
               on(matchChannel, 0, musicFadeIn, [this, generation, playA](const engine::Audio::EndEvent& e) {
                   // Only a track that played to its end moves the chain on.
                   if (e.completed) chainStep(generation, !playA);
               }));
}

// The four chains overlap in a ring: each one opens with the track that is second in the chain
// before it, and `bg_6` leads back to `ri002`.
void Audios::bg_2() { startChain(ri002, ri003); }
void Audios::bg_3() { startChain(ri003, ri004); }
void Audios::bg_4() { startChain(ri004, ri006); }
void Audios::bg_6() { startChain(ri006, ri002); }

// Touches only the menu channel; a running match chain goes on.
void Audios::stop1() { audio.stop(menuChannel); }

void Audios::stop2() {
    // The end of a match: the result jingle follows, so the chain must not start its next track.
    chainOn = false;
    // Makes handlers of this chain stale for good, even after a later chain turns `chainOn` back
    // on.
    ++chainGeneration;
    audio.stop(matchChannel);
}

// The header's default channel is 0, which asks for a free one, so such effects can overlap. The
// two click cues pass the click channel instead and share it.
void Audios::effect(const engine::Audio::Sound& sound, int channel) { audio.play(sound, on(channel)); }

void Audios::ui_correct() { effect(ri011, clickChannel); }
void Audios::ui_incorrect() { effect(ri012, clickChannel); }
void Audios::began() { effect(ri107); }
void Audios::win() { effect(ri014); }
void Audios::lose() { effect(ri013); }
void Audios::selectNum() { effect(ri100); }
void Audios::prepare() { effect(ri102); }
void Audios::attackwin() { effect(ri104); }
void Audios::attacklose() { effect(ri105); }
void Audios::up() { effect(ri106); }
void Audios::add() { effect(ri103); }

// The table is built once, on the first call, and holds member pointers, so a new cue must be
// added here as well to be reachable by name. Names match exactly, including case.
bool Audios::play(const std::string& cue) {
    static const std::map<std::string, void (Audios::*)()> cues = {{"bg_1", &Audios::bg_1},
                                                                   {"bg_2", &Audios::bg_2},
                                                                   {"bg_3", &Audios::bg_3},
                                                                   {"bg_4", &Audios::bg_4},
                                                                   {"bg_6", &Audios::bg_6},
                                                                   {"stop1", &Audios::stop1},
                                                                   {"stop2", &Audios::stop2},
                                                                   {"ui_correct", &Audios::ui_correct},
                                                                   {"ui_incorrect", &Audios::ui_incorrect},
                                                                   {"began", &Audios::began},
                                                                   {"win", &Audios::win},
                                                                   {"lose", &Audios::lose},
                                                                   {"selectNum", &Audios::selectNum},
                                                                   {"prepare", &Audios::prepare},
                                                                   {"attackwin", &Audios::attackwin},
                                                                   {"attacklose", &Audios::attacklose},
                                                                   {"up", &Audios::up},
                                                                   {"add", &Audios::add}};
    auto it = cues.find(cue);
    if (it == cues.end()) {
        log.prt("[audios]: no cue named '" + cue + "'");
        return false;
    }
    (this->*(it->second))();
    // True means that the name was known and its method was called; it does not tell whether a
    // sound was heard.
    return true;
}

}  // namespace presentation
