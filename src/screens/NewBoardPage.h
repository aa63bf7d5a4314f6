#pragma once
#include <array>
#include <functional>

#include "engine/DisplayObject.h"
#include "engine/Events.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "match/BoardGenerator.h"
#include "presentation/ui.h"

namespace screens {

struct ScreenContext;

// The map chooser's last page, after the shipped boards: a new board drawn by the game. The
// player picks the size (small, medium, large), sees the board's picture with its code, draws
// another, or types a friend's code ("Board code"); tapping the picture goes on to the set-up
// with that board as tapping a shipped map's preview does. The page sits on the chooser's strip
// and moves with it; a swipe that begins on the picture is handed to the chooser.
class NewBoardPage {
public:
    // What the page asks of the chooser around it.
    struct Hooks {
        std::function<void(double x, double y)> dragBegan;
        std::function<void(double x, double y, int touchId)> dragMoved;
        std::function<void(double x, bool cancelled)> dragEnded;
        std::function<void(int map)> start;  // on to the set-up with this board
        std::function<void()> enterCode;     // the code pad
        std::function<void(int map)> shown;  // the board shown changed (the chooser remembers it)
    };

    // `map`: the generated map to show first (0: a new medium board). `offered` is false until
    // the player has seen a first result, as for the shipped boards other than the tutorial.
    NewBoardPage(ScreenContext& app, engine::Group& strip, double centreX, int map, bool offered,
                 Hooks hooks);

    int map() const { return shownMap; }
    engine::DisplayRef root() const { return page; }
    bool painting() const { return waiting; }
    // The chooser is on this page or the one before: the board is painted from now on (a visit
    // that never comes near the page paints nothing).
    void activate();
    // The picture was tapped: on to the set-up (once the board is painted).
    void start();
    void chooseSize(match::BoardSize size);
    void drawAnother();

private:
    void build(double cx, double cy);
    void show(int map);
    void showPicture();
    void paint();
    void markSize();
    bool onPictureTouch(const engine::TouchEvent& e);
    void stepProgress();

    ScreenContext& app;
    Hooks hooks;
    engine::Ref<engine::Group> page;
    engine::Ref<engine::Group> pictureSpot;
    engine::Ref<engine::Text> codeText, fortsText, note;
    engine::Ref<engine::Rect> progressBar, selection;
    std::array<engine::Ref<presentation::Button>, 3> sizeButtons;
    match::BoardSize size = match::BoardSize::Medium;
    int shownMap = 0;
    bool waiting = false;
    bool active = false;
    bool moved = false;
};

}  // namespace screens
