#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace engine {

// A named run of sheet frames: either `start` and `count` (consecutive frames) or an explicit
// `frames` list (1-based frame numbers). `time` is the whole run's length in ms; loopCount 0
// loops forever, N plays the run N times and stops on the last frame.
struct SpriteSequence {
    std::string name;
    int start = 1;
    int count = 1;
    std::vector<int> frames;
    int time = 1000;
    int loopCount = 0;
};

// An animated sheet image. The frame shown follows the engine clock: Display::update advances
// every playing sprite, so the animation is the same in a window and headless.
class Sprite : public Image {
public:
    enum class Phase { Began, Loop, Ended };
    DisplayKind kind() const override { return DisplayKind::Sprite; }

    std::vector<SpriteSequence> sequences;
    std::function<void(Phase)> onSpriteEvent;

    // Chooses a sequence (by name; the first when the name is unknown) and shows its first frame.
    void setSequence(const std::string& sequenceName);
    void play();
    void pause();
    // Jumps to frame n (1-based) of the current sequence.
    void setFrame(int n);
    bool isPlaying() const { return playing; }
    int sequenceFrame() const { return current; }  // 1-based within the sequence
    const std::string& sequence() const;

    // Advances the animation to `now`; the display calls it each frame.
    void advance(int64_t now);

private:
    const SpriteSequence* seq() const;
    int sheetFrameFor(int n) const;
    int seqIndex = 0;
    int current = 1;
    bool playing = false;
    int64_t playStart = 0;
    int64_t lastNow = 0;
    int loopsDone = 0;
};

}  // namespace engine
