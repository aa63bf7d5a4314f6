#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/Display.h"
#include "engine/Input.h"

namespace presentation {

class Button;
struct ViewContext;

// What a button tells its handler: the touch with its phase replaced by the button's own word
// ("press", "move", "release"); target is the button, valid during the call.
struct ButtonEvent {
    std::string phase;
    int touchId = 0;
    double x = 0, y = 0;
    Button* target = nullptr;
};
using ButtonHandler = std::function<void(const ButtonEvent&)>;
using TapHandler = std::function<void(const engine::TapEvent&)>;

// An image of a button: an object the caller made (as a rule a sheet frame), moved into the
// button, or a picture file made at natural size or at the size given.
using ImageSource = std::variant<std::monostate, engine::DisplayRef, std::string>;

// The options of newButton and newImage. Every option may be left out; handlers that are empty
// are ignored and do not make the button active.
struct ButtonOptions {
    ImageSource defaultSrc;
    std::optional<double> defaultW, defaultH;
    ImageSource overSrc;
    std::optional<double> overW, overH;
    std::optional<double> overAlpha;
    double overScale = 1;
    bool isScale = false;  // shrink a given pressed object to 0.9 first
    std::optional<std::string> text;
    int size = 20;
    std::string font;  // "" = the default (bold) font
    engine::Color textColor{255, 255, 255, 255};
    double offsetX = 0, offsetY = 0;
    bool emboss = false;
    ButtonHandler onPress, onRelease, onEvent, onMove;
    TapHandler onTap;
    bool noclick = false;
    engine::ReferencePoint referencePoint = engine::ReferencePoint::Center;
    std::optional<double> x, y;
    int id = 0;
    bool outClick = false;
    bool trap = false;
};

// A button: a group whose child 1 is the default image, child 2 the pressed image (when given)
// and the rest its text. Callers rely on that order to show and hide the second image of a pair.
//
// Touch state machine (only when isActive; an inactive button changes nothing and reports nothing):
//   phase      | condition | look and focus                                   | reported
//   began      | always    | pressed look; focus taken for this touch; isFocus | "press" (onEvent, else
//   onPress), before the focus moved      | isFocus   | pressed look inside, default look outside         |
//   "move" to onMove only ended      | isFocus   | default look; focus released; isFocus false       |
//   "release" when inside (onEvent, else onRelease) cancelled  | isFocus   | as ended | nothing other      |
//   !isFocus  | nothing                                           | nothing
// Inside: the touch lies in the button's on-screen bounds (edges included), or outClick is set.
// Whatever happens, the touch is consumed exactly when trap is set.
class Button : public engine::Group {
public:
    int id = 0;
    bool isActive = false;
    bool click = true;
    bool isFocus = false;
    bool outClick = false;
    bool trap = false;
    ButtonHandler onPress, onRelease, onEvent, onMove;
    TapHandler onTap;
    engine::Ref<engine::Text> text, shadow, highlight;

    engine::DisplayObject* defaultImage() const { return child(1); }
    engine::DisplayObject* overImage() const { return hasOver ? child(2) : nullptr; }
    // Replaces the text with the look the button was made with.
    void setText(const std::string& newText);

private:
    friend class Ui;
    void showPressed(bool pressed);
    void textLook(bool pressed);
    bool handleTouch(const engine::TouchEvent& event);
    bool handleTap(const engine::TapEvent& event);
    bool inside(double x, double y) const;
    void attach();
    void detach();

    engine::Display* display = nullptr;
    engine::Input* input = nullptr;
    ButtonOptions look;  // text look: size, font, colour, offset, emboss
    double textScale = 1;
    bool hasOver = false;
    int touchHandle = 0, tapHandle = 0;
};

// A text placed in a box, always made at twice its size and shown at half scale so it stays sharp.
struct LabelOptions {
    std::optional<std::array<double, 4>> bounds;  // left, top, width, height
    std::optional<std::string> text;
    int size = 20;
    std::string font;
    engine::Color textColor{255, 255, 255, 255};
    std::string alignX = "center";
    // The vertical word uses "left" for top and "right" for bottom.
    std::string alignY = "center";
};

class Label : public engine::Group {
public:
    engine::Ref<engine::Text> text;
    // Places the new text again by the horizontal alignment; the vertical position stays.
    // Does nothing on a label made without bounds or without text.
    void setText(const std::string& newText);
    void setTextColor(std::optional<int> r, std::optional<int> g = {}, std::optional<int> b = {},
                      std::optional<int> a = {});

private:
    friend class Ui;
    void placeX();
    LabelOptions options;
};

// The button module (`ui`): every touchable button of the game and every two-state picture.
class Ui {
public:
    // highResolution: the screen shows more pixels than content units on some axis; button
    // texts are then made at twice their size and shown at half scale.
    Ui(engine::Display& display, engine::Input& input, bool highResolution = false);

    engine::Ref<Button> newButton(engine::Group& parent, ButtonOptions options);
    // A two-image pair that takes no touches (noclick forced).
    engine::Ref<Button> newImage(engine::Group& parent, ButtonOptions options);
    engine::Ref<Label> newLabel(engine::Group& parent, LabelOptions options);

    // Puts a held button back at rest and detaches it; releases every touch focus of the screen.
    void removeButtonEventListener(Button& button);
    void addButtonEventListener(Button& button);

    void setHighResolution(bool on) { highResolution = on; }
    // Every button made from now on takes touches over at least this side (content units).
    void setMinimumTouchSide(double side) { minTouchSide = side; }
    double minimumTouchSide() const { return minTouchSide; }

private:
    engine::Display& display;
    engine::Input& input;
    bool highResolution;
    double minTouchSide = 0;
};

// A fingertip's 7 mm (44 CSS px) in content units, on the smallest screen an area of that height
// is chosen for: a landscape phone 390 CSS px high shows the 640 units of 960 x 640 and 1136 x
// 640; a tablet at least 768 CSS px high shows the 768 units of 1024 x 768.
double minimumTouchSide(int contentHeight);

// The game's two-state buttons are pairs of sheet frames: at rest the frame named, pressed the
// frame of the same name with "_1" ("btn_pause", "btn_pause_1").
std::string pressedFrame(const std::string& frame);
// Options holding that pair, both frames made in parent (at rest first); the caller adds the
// position, the handlers and the rest. pressedAtRest swaps the two: a choice of a row shown as
// chosen (the speed buttons) rests on its "_1" frame.
ButtonOptions framePair(ViewContext& app, engine::Group& parent, const std::string& frame,
                        bool pressedAtRest = false);
// The common case: the pair at x, y, named after its frame, keeping its touches to itself (a
// press never drags what lies beneath) and calling onRelease on a release over it.
engine::Ref<Button> frameButton(ViewContext& app, engine::Group& parent, const std::string& frame, double x,
                                double y, std::function<void()> onRelease);

}  // namespace presentation
