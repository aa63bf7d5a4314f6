#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/Audio.h"
#include "engine/Files.h"
#include "presentation/audiobase.h"

namespace presentation {

// The sound cues (`music`): one named operation per sound, so screens never play files. Menu
// music plays on channel 1, match music on channel 2, interface clicks on channel 4; every other
// cue on a free channel of 6..32, so no effect ever cuts the music or the clicks.
//
// Match music is a chain: two tracks alternating without end on channel 2, each with a fade-in.
// A chain only advances when its track finished by itself; a stopped track ends the chain. So
// `stop2` (the end of a match) and `bg_1` (back to the menu) both stop the music for good, and a
// new chain never races an old one's end handler.
class Audios {
public:
    Audios(engine::Audio& audio, Audiobase& audiobase, const engine::Files& files, engine::Log& log);

    void bg_1();
    void bg_2();
    void bg_3();
    void bg_4();
    void bg_6();
    void stop1();
    void stop2();

    void ui_correct();
    void ui_incorrect();
    void began();
    void win();
    void lose();
    void selectNum();
    void prepare();
    void attackwin();
    void attacklose();
    void up();
    void add();

    // Plays a cue by its name; false for a name that is not a cue. The dispatch of the cues above.
    bool play(const std::string& cue);

    bool chainRunning() const { return chainOn; }

private:
    engine::Audio::Sound load(const std::string& name, bool stream);
    void startChain(const engine::Audio::Sound& a, const engine::Audio::Sound& b);
    void chainStep(uint64_t generation, bool playA);
    void effect(const engine::Audio::Sound& sound, int channel = 0);

    engine::Audio& audio;
    const engine::Files& files;
    engine::Log& log;
    engine::Audio::Sound ri001, ri002, ri003, ri004, ri006;
    engine::Audio::Sound ri011, ri012, ri013, ri014, ri100, ri102, ri103, ri104, ri105, ri106, ri107;
    bool chainOn = true;
    uint64_t chainGeneration = 0;
    engine::Audio::Sound chainA, chainB;
};

}  // namespace presentation
