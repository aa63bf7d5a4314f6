#pragma once
#include <functional>
#include <string>

#include "engine/Display.h"
#include "engine/Timers.h"
#include "engine/Transitions.h"
#include "presentation/Sheets.h"

namespace screens {

// The level bar of the result overlay (`progress_4`): three strips of equal size stacked
// bottom to top (reduce, add, front) under a mask centred on the front strip, so that the part
// of a strip standing inside the mask shows a value out of the bar's total. A gain shows as the
// add strip growing out beyond the front one; a loss as the front strip shrinking and
// uncovering the reduce strip. A score badge may ride along the bar's end.
//
// Position rule, W the front strip's width: a strip showing v stands at
// -(1 - v / total) * W + W / 2 from the bar's origin; the badge's end is
// -(1 - v / total) * W + W + the bar's x - 20 in the bar's parent.
class LevelBar {
public:
    static constexpr int startDelayMs = 500;
    static constexpr int badgeDelayMs = 400;

    struct Frames {
        std::string reduce = "banner_reduce";
        std::string add = "banner_add";
        std::string front = "banner_front";
        std::string mask = "image/result_mask.png";
    };

    // `init`: the bar in parent at its origin (move bar() to place it), empty until `set`.
    LevelBar(engine::Display& display, presentation::Sheets& sheets, engine::Timers& timers,
             engine::Transitions& transitions, engine::Group& parent, const Frames& frames, double total);
    ~LevelBar();
    LevelBar(const LevelBar&) = delete;
    LevelBar& operator=(const LevelBar&) = delete;

    // Clamped into 0..total; every strip jumps there, and the badge to the bar's end.
    void set(double value);
    // Moves the value by amount over duration ms, after a 500 ms pause; done runs on arrival.
    void change(double amount, int durationMs, std::function<void()> done = {});
    // Takes effect at the next set or change.
    void setTotal(double newTotal) { total = newTotal; }
    // `delete`: removes the bar and its badge.
    void remove();
    // `scoreNum`: the badge ("banner_score" with a black number lifted 12 units) at (x, y) of
    // the bar's parent. `setnum` replaces its text.
    void scoreNum(double x, double y, const std::string& font, int size);
    void setnum(const std::string& text);

    engine::Group* bar() const { return view.get(); }
    double value() const { return current; }
    double getTotal() const { return total; }
    double stripWidth() const { return width; }
    double stripX(double v) const;
    double badgeX(double v) const;
    // What the strips and the badge show now, for tests.
    double frontX() const;
    double addX() const;
    bool addVisible() const;
    bool reduceVisible() const;
    engine::Group* badge() const { return badgeGroup.get(); }
    const engine::Text* badgeText() const { return badgeLabel.get(); }

private:
    void moveBadge(double distance, int durationMs);

    engine::Display& display;
    presentation::Sheets& sheets;
    engine::Timers& timers;
    engine::Transitions& transitions;
    engine::Ref<engine::Group> view;
    engine::Ref<engine::Image> reduceStrip, addStrip, frontStrip;
    engine::Ref<engine::Group> badgeGroup;
    engine::Ref<engine::Text> badgeLabel;
    engine::TransitionHandle badgeMove;
    engine::TimerHandle badgeTimer;
    double width = 0;
    double total;
    double current = 0;
};

}  // namespace screens
