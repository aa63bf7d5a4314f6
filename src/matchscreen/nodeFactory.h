#pragma once
#include <memory>
#include <string>

#include "engine/Display.h"
#include "engine/Timers.h"
#include "engine/Transitions.h"
#include "presentation/Sheets.h"

namespace match {

// The frame of a fort picture: kind 1..8 and colour variant "1".."6" (Hong, Huang, Lan, Lv,
// Qing, Zi); an unknown kind or variant reads as the first.
std::string fortFrameName(int kind, const std::string& variant);
// "score_1" .. "score_10".
std::string troopFrameName(int troops);

// A fort token: the on-board object that holds a fort's changing state (owner, troops) and draws
// it: a fort picture in the owner's colour, the troop number and the question marker shown when
// the number is hidden. The match screen and the tutorial keep one per fort and forward the
// model's changes to it; the timings of the picture (owner 200 ms late, fades, bobbing, blink)
// are the token's own. Pending timers and transitions are tied to the token's group, so a
// removed token never hears from them again.
//
// Drawn, bottom to top: the touch circle (radius 46, invisible), the fort picture, the number
// 10 units below the centre, the question marker over it (hidden at creation).
class FortToken {
public:
    static constexpr double touchRadius = 46;
    static constexpr double numberOffsetY = 10;
    static constexpr int flagDelayMs = 200;
    static constexpr int bobRise = 10;
    static constexpr int bobStepMs = 600;
    static constexpr int fadeMs = 500;

    ~FortToken();
    FortToken(const FortToken&) = delete;
    FortToken& operator=(const FortToken&) = delete;

    // The owner changes at once; the picture follows the image key 200 ms later.
    void setFlag(int colour, const std::string& imageKey);
    int getFlag() const { return flag; }
    int getYield() const { return yield; }
    // 1..10; shows the matching number at once.
    void setNumber(int troops);
    int getNumber() const { return troops; }
    // Bobbing of the number until cancel; a step under way is stopped and the number put back.
    void move();
    // Stops the repetition; the step under way ends normally.
    void cancel();
    void hide();
    void show();
    // Two blinks, 500 ms apart, starting 500 ms from now.
    void began();

    // Fields the match hangs on its tokens.
    engine::DisplayRef attackPicture;  // the selection ring or the fight animation over it
    bool arrowShowing = false;

    engine::Group* group() const { return view.get(); }
    engine::Ref<engine::Group> groupRef() const { return view; }
    engine::Circle* touchArea() const { return touch.get(); }
    // What the token shows now, for dumps and tests.
    std::string pictureFrame() const;
    std::string numberFrame() const;
    bool isNumberHidden() const { return hidden; }
    bool isBobbing() const { return bobbing; }
    double numberAlpha() const;
    bool markerVisible() const;
    double numberY() const;

private:
    friend class NodeFactory;
    FortToken(engine::Display& display, presentation::Sheets& sheets, engine::Timers& timers,
              engine::Transitions& transitions, engine::Group& parent, double x, double y, int yield,
              int kind);
    void showFrame(engine::Image& image, const std::string& frame);
    void bobStep();

    presentation::Sheets& sheets;
    engine::Timers& timers;
    engine::Transitions& transitions;
    engine::Ref<engine::Group> view;
    engine::Ref<engine::Circle> touch;
    engine::Ref<engine::Image> picture;
    engine::Ref<engine::Image> number;
    engine::Ref<engine::Image> marker;
    int kind;
    int yield;
    int flag = 1;
    int troops = 1;
    bool hidden = false;
    bool bobbing = false;
    engine::TransitionHandle fade;
    engine::TransitionHandle bob;
    engine::TimerHandle flagTimer;
};

// `nodeFactory`: makes and removes fort tokens. It runs their timings on the managed timers and
// transitions, so leaving the match scene stops them with everything else.
class NodeFactory {
public:
    NodeFactory(engine::Display& display, presentation::Sheets& sheets, engine::Timers& managedTimers,
                engine::Transitions& managedTransitions);

    // A token at a screen position, owner 1 with 1 troop, picture variant "1".
    std::unique_ptr<FortToken> createNode(engine::Group& parent, double x, double y, int yield, int kind);
    // Takes the token off the screen; the object itself may be dropped afterwards.
    void removeNode(FortToken& token);

private:
    engine::Display& display;
    presentation::Sheets& sheets;
    engine::Timers& timers;
    engine::Transitions& transitions;
};

}  // namespace match
