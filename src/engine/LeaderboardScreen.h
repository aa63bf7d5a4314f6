#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Display.h"
#include "engine/Input.h"
#include "engine/Lifetime.h"

namespace engine {

// The desktop leaderboard service's own screen. Like the alert box it is the platform's, not a
// scene of the game, so it is drawn on the display's system layer above scenes and overlays and
// works over any of them (the menu, the result overlay): a dim backdrop that swallows touches, a
// panel listing each leaderboard with its best and last value in columns under their headers,
// and a close button. The device
// back key closes it as well, and is not passed on while it is up.
//
// Touches reach it through touchRoot(): whoever routes touches (the runtime) offers them here
// first while isShowing().
class LeaderboardScreen {
public:
    struct Row {
        std::string title;
        std::optional<double> best;  // absent: nothing posted yet
        std::optional<double> last;
    };

    // How the screen looks: the game hands over its own panel and close button, and its font,
    // so the platform's screen reads as one of the game's panels. Without them: plain boxes.
    struct Look {
        std::string font;
        // The panel picture, made in the group at its natural size (stretched to the panel).
        std::function<Ref<DisplayObject>(Group&)> panel;
        // The close button's picture (placed on the panel's top right corner).
        std::function<Ref<DisplayObject>(Group&)> close;
    };

    LeaderboardScreen(Display& display, Input& input);
    void setLook(Look look) { this->look = std::move(look); }
    // Takes its box off the display if both are still there; never reaches into Input, which
    // may already be gone at the end of the run (its key listener is guarded instead).
    ~LeaderboardScreen();
    LeaderboardScreen(const LeaderboardScreen&) = delete;
    LeaderboardScreen& operator=(const LeaderboardScreen&) = delete;

    // `notes`: lines the game adds under the boards (its own figures that no leaderboard holds).
    void open(const std::vector<Row>& rows, const std::vector<std::string>& notes = {});
    void close();
    bool isShowing() const { return static_cast<bool>(box); }
    DisplayObject* touchRoot() const { return box ? box.get() : nullptr; }
    // Centre of the close button in content units, for tests and scripts.
    std::optional<Point> closeButtonCenter() const;

private:
    void build(const std::vector<Row>& rows, const std::vector<std::string>& notes);
    Display& display;
    Input& input;
    Ref<Group> box;
    Ref<DisplayObject> closeButton;
    Look look;
    int keyListener = 0;
    Lifetime lifetime;
};

}  // namespace engine
