#pragma once
#include <optional>
#include <string>

#include "engine/Display.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// The hand-off banner of a match shared by several people on one device: at the start of each
// human turn, a banner across the board in the side's colour and emblem names it ("Blue's turn")
// for showMs, and a cover under it takes every touch and tap on the board meanwhile, so whoever
// still holds the device cannot act for the next player. It lies under the HUD, whose pause
// button stays at hand.
class TurnBanner {
public:
    static constexpr int showMs = 1200;
    static constexpr int textSize = 40;

    TurnBanner(presentation::ViewContext& app, engine::Ref<engine::Group> layer);
    ~TurnBanner();
    TurnBanner(const TurnBanner&) = delete;
    TurnBanner& operator=(const TurnBanner&) = delete;

    // The side of image key 1..6; a banner still up gives way to the new one.
    void show(int imageKey);
    void hide();
    // The side named while the banner is up.
    const std::optional<std::string>& shownSide() const { return side; }
    bool blocking() const { return side.has_value(); }

    // "Blue" for image key 3.
    static std::string sideName(int imageKey);

private:
    presentation::ViewContext& app;
    engine::Ref<engine::Group> layer;
    engine::Ref<engine::Group> group;
    std::optional<std::string> side;
};

}  // namespace match
