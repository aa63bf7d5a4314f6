/*
 * Turns elapsed clock time into a sheet frame of the chosen sequence. advance() derives the frame
 * from the time since playStart instead of counting calls, so a late call skips ahead and does not
 * lag. Frame changes go through setFrame(), which updates current, frameIndex and the sprite's
 * size together.
 */
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

const SpriteSequence* Sprite::seq() const {
    if (sequences.empty()) return nullptr;
    return &sequences[std::clamp(seqIndex, 0, static_cast<int>(sequences.size()) - 1)];
}

const std::string& Sprite::sequence() const {
    static const std::string none;
    auto* s = seq();
    return s ? s->name : none;
}

// Clamps n into the sequence before mapping it: with start 5 and count 4, n = 3 gives sheet frame
// 7 and n = 9 gives 8.
int Sprite::sheetFrameFor(int n) const {
    auto* s = seq();
    if (!s) return frameIndex;
    if (!s->frames.empty()) return s->frames[std::clamp(n, 1, static_cast<int>(s->frames.size())) - 1];
    return s->start + std::clamp(n, 1, std::max(1, s->count)) - 1;
}

void Sprite::setSequence(const std::string& sequenceName) {
    seqIndex = 0;
    // An unknown name keeps index 0; among equal names the last wins.
    for (size_t i = 0; i < sequences.size(); ++i)
        if (sequences[i].name == sequenceName) seqIndex = static_cast<int>(i);
    playing = false;
    loopsDone = 0;
    setFrame(1);
}

void Sprite::play() {
    if (playing) return;
    playing = true;
    // Continue from the frame shown: the run's clock starts as if it had reached it.
    auto* s = seq();
    int len = s ? (s->frames.empty() ? s->count : static_cast<int>(s->frames.size())) : 1;
    int64_t per = s && len > 0 ? std::max(1, s->time / len) : 1;
    // At 250 ms a frame with frame 3 showing, the run is dated 500 ms back.
    playStart = lastNow - per * (current - 1);
    if (onSpriteEvent) onSpriteEvent(Phase::Began);
}

void Sprite::pause() { playing = false; }

void Sprite::setFrame(int n) {
    auto* s = seq();
    int len = s ? (s->frames.empty() ? s->count : static_cast<int>(s->frames.size())) : 1;
    current = std::clamp(n, 1, std::max(1, len));
    frameIndex = sheetFrameFor(current);
    if (sheet) {
        if (auto* f = sheet->frame(frameIndex)) {
            width = f->width;
            height = f->height;
        }
    }
}

void Sprite::advance(int64_t now) {
    lastNow = now;
    if (!playing) return;
    auto* s = seq();
    if (!s) return;
    int len = s->frames.empty() ? s->count : static_cast<int>(s->frames.size());
    if (len <= 0) return;
    int64_t per = std::max(1, s->time / len);
    int64_t step = (now - playStart) / per;  // frames advanced since the run began
    int64_t loops = step / len;
    // Checked before the Loop events, so the final pass reports Ended alone.
    if (s->loopCount > 0 && loops >= s->loopCount) {
        playing = false;
        setFrame(len);
        if (onSpriteEvent) onSpriteEvent(Phase::Ended);
        return;
    }
    while (loopsDone < loops) {
        ++loopsDone;
        if (onSpriteEvent) onSpriteEvent(Phase::Loop);
    }
    // With four frames of 250 ms, 1300 ms gives step 5: one loop done, frame 2.
    int n = static_cast<int>(step % len) + 1;
    if (n != current) setFrame(n);
}

}  // namespace engine
