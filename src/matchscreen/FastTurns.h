#pragma once
#include <cstdint>
#include <functional>

#include "engine/Display.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// Fast computer turns on the match screen: a tap anywhere on the board during a computer turn
// asks for them (the turn controller decides; they last until the next human turn), and a small
// "»" marker shows while they run. The tap is caught by a screen-wide area that hears taps
// only, so touches, drags of the board and the fort tokens work beneath it as before.
class FastTurns {
public:
    // Asked on every tap; true when fast turns began (or already run).
    using Request = std::function<bool()>;

    FastTurns(presentation::ViewContext& app, engine::Group& layer, Request request);
    ~FastTurns();
    FastTurns(const FastTurns&) = delete;
    FastTurns& operator=(const FastTurns&) = delete;

    // A human turn ended at `now`: only a tap after it can hurry the computers, so the very tap
    // on End Turn that hands the turn over never counts.
    void humanTurnEnded(std::int64_t now) { handedOverAt = now; }

    // The controller's fast state as the screen shows it.
    void showMarker(bool shown);
    bool markerShown() const;
    // "Tap to speed up", shown during computer turns until the player has sped them up once.
    void showHint(bool shown);
    bool hintShown() const;

private:
    presentation::ViewContext& app;
    Request request;
    engine::Ref<engine::Rect> catcher;
    engine::Ref<engine::Image> marker;
    engine::Ref<engine::Group> hint;
    std::int64_t handedOverAt = 0;
};

}  // namespace match
