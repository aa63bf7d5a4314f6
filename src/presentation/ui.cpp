/*
 * Builds buttons and labels from option structs and turns raw touches into button events. A new
 * button takes in its images, then its text, then its listeners; touches then pass through one
 * handler that switches the look, tracks the focus and calls the callbacks. Pressed and resting
 * looks share one path, which swaps the two images and fits the text to the visible one. Labels
 * keep their box so that new text can be aligned again. The frame helpers at the end prepare
 * options for the same button constructor.
 */
#include "presentation/ui.h"

#include <cmath>

#include "presentation/ViewContext.h"

namespace presentation {

namespace {

engine::Text* asText(const engine::Ref<engine::Text>& ref) { return ref.get(); }

}  // namespace

// ---- Button ----

void Button::setText(const std::string& newText) {
    // The old texts leave the group before new ones are added, so repeated calls don't pile up
    // copies. The images stay where they are, as children 1 and 2.
    for (auto* old : {asText(text), asText(shadow), asText(highlight)})
        if (old) old->removeSelf();
    text.reset();
    shadow.reset();
    highlight.reset();

    auto place = [&](engine::Color color, double dx, double dy) {
        // Dividing the size by the scale keeps the shown size the same: 20 at a scale of 0.5 is
        // made at 40 and shown as 20.
        auto t =
            display->newText(*this, {newText, look.font, static_cast<int>(look.size / textScale), color});
        t->xScale = t->yScale = textScale;
        t->x = dx;
        t->y = dy;
        return t;
    };
    const engine::Color& c = look.textColor;
    if (look.emboss) {
        // The highlight and shadow copies are tuned to the text's brightness so light text on a
        // dark button and dark text on a light one both read as pressed into the surface.
        bool bright = (c.r + c.g + c.b) / 3.0 > 127;
        highlight = place({255, 255, 255, bright ? 20 : 140}, 1.5 + look.offsetX, 1.5 + look.offsetY);
        shadow = place({0, 0, 0, bright ? 128 : 20}, -1 + look.offsetX, -1 + look.offsetY);
    }
    this->text = place(c, look.offsetX, look.offsetY);
    // A two-state pair shows whichever image its screen chose; new text only takes that look.
    if (auto* over = overImage(); over && over->isVisible) textLook(true);
}

// Needs both images. With one image the look never changes, though touches are still tracked and
// reported.
void Button::showPressed(bool pressed) {
    auto* def = defaultImage();
    auto* over = overImage();
    if (!def || !over) return;
    def->isVisible = !pressed;
    over->isVisible = pressed;
    textLook(pressed);
}

// Scales are set from textScale rather than multiplied onto the current ones, so repeated calls
// don't add up. With a default image at 1, a pressed one at 0.9 and a textScale of 0.5, pressed
// text gets 0.45 and resting text 0.5 again.
void Button::textLook(bool pressed) {
    auto* def = defaultImage();
    auto* over = overImage();
    if (!def || !over) return;
    // Text follows the image that shows: its scale relative to the default image, and its alpha.
    double sx = pressed && def->xScale != 0 ? over->xScale / def->xScale : 1;
    double sy = pressed && def->yScale != 0 ? over->yScale / def->yScale : 1;
    double a = pressed ? over->alpha : def->alpha;
    for (auto* t : {asText(highlight), asText(shadow), asText(text)}) {
        if (!t) continue;
        t->xScale = textScale * sx;
        t->yScale = textScale * sy;
        t->alpha = a;
    }
}

bool Button::inside(double px, double py) const { return outClick || touchBounds().contains(px, py); }

// Focus ties the phases together: a press sets it, and moves and ends without it are ignored, so a
// finger that began elsewhere triggers nothing here. When set, onEvent replaces onPress and
// onRelease, while moves go to onMove alone.
bool Button::handleTouch(const engine::TouchEvent& event) {
    if (!isActive) return trap;
    ButtonEvent e{"", event.id, event.x, event.y, this};
    switch (event.phase) {
        case engine::TouchPhase::Began:
            showPressed(true);
            e.phase = "press";
            // The handler runs before the focus is taken, so it may still detach the button.
            if (onEvent)
                onEvent(e);
            else if (onPress)
                onPress(e);
            input->setFocus(this, event.id);
            isFocus = true;
            break;
        case engine::TouchPhase::Moved:
            if (!isFocus) break;
            // Sliding off shows the resting look and sliding back the pressed one; the move is
            // reported in both cases.
            showPressed(inside(event.x, event.y));
            e.phase = "move";
            if (onMove) onMove(e);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled: {
            if (!isFocus) break;
            // Look and focus are restored before the handler runs, so a release handler finds the
            // button at rest. A cancelled touch gets the same cleanup but reports no release.
            showPressed(false);
            input->setFocus(nullptr, event.id);
            isFocus = false;
            if (event.phase == engine::TouchPhase::Ended && inside(event.x, event.y)) {
                e.phase = "release";
                if (onEvent)
                    onEvent(e);
                else if (onRelease)
                    onRelease(e);
            }
            break;
        }
    }
    return trap;
}

bool Button::handleTap(const engine::TapEvent& event) {
    if (isActive && onTap) onTap(event);
    return trap;
}

void Button::attach() {
    // Attaching twice would report every touch twice; a button is attached at most once.
    if (touchHandle) return;
    // The listeners hold a reference and look the button up at each event; if it is gone they
    // return false and leave the event unconsumed.
    auto self = refAs<Button>();
    touchHandle = addTouchListener([self](const engine::TouchEvent& e) {
        auto* b = self.get();
        return b ? b->handleTouch(e) : false;
    });
    tapHandle = addTapListener([self](const engine::TapEvent& e) {
        auto* b = self.get();
        return b ? b->handleTap(e) : false;
    });
}

void Button::detach() {
    if (touchHandle) removeTouchListener(touchHandle);
    if (tapHandle) removeTapListener(tapHandle);
    // Zero marks the button as detached, which lets attach register again and makes a second
    // detach do nothing.
    touchHandle = tapHandle = 0;
}

// ---- Label ----

void Label::setText(const std::string& newText) {
    auto* t = text.get();
    if (!t) return;
    t->setText(newText);
    placeX();
}

void Label::setTextColor(std::optional<int> r, std::optional<int> g, std::optional<int> b,
                         std::optional<int> a) {
    // A component left out becomes 255; it doesn't keep its current value.
    if (auto* t = text.get())
        t->setTextColor(r.value_or(255), g.value_or(255), b.value_or(255), a.value_or(255));
}

// Requires both text and bounds, which newLabel ensures by making a text only when bounds are
// given. The x set is the text's centre: in a box with left 10 and width 300, a text shown 100
// wide lands at 60 for left, 260 for right and 160 for centre.
void Label::placeX() {
    auto* t = text.get();
    const auto& box = *options.bounds;
    double w = t->width * t->xScale;
    if (options.alignX == "left")
        t->x = box[0] + w / 2;
    else if (options.alignX == "right")
        t->x = box[0] + box[2] - w / 2;
    else
        t->x = box[0] + box[2] / 2;
}

// ---- Ui ----

double minimumTouchSide(int contentHeight) {
    constexpr double fingertipCss = 44;
    const double smallestCssHeight = contentHeight >= 768 ? 768 : 390;
    // Rounded up so the side never falls below the fingertip: 640 units give 44 * 640 / 390, about
    // 72.2, hence 73, while 768 units give exactly 44.
    return std::ceil(fingertipCss * contentHeight / smallestCssHeight);
}

// Buttons keep pointers to this display and input, so both must outlive the buttons as well as
// this object.
Ui::Ui(engine::Display& display, engine::Input& input, bool highResolution)
    : display(display), input(input), highResolution(highResolution) {}

engine::Ref<Button> Ui::newButton(engine::Group& parent, ButtonOptions options) {
    auto button = display.make<Button>(parent);
    Button& b = *button;
    b.display = &display;
    b.input = &input;
    b.textScale = highResolution ? 0.5 : 1;

    // Adds one image to the button, or returns null when no source or an empty reference is given.
    // A file is sized only if both width and height are present; one alone is ignored.
    auto addImage = [&](const ImageSource& src, std::optional<double> w,
                        std::optional<double> h) -> engine::DisplayObject* {
        if (auto* ref = std::get_if<engine::DisplayRef>(&src)) {
            if (!*ref) return nullptr;
            b.insert(*ref);
            return ref->get();
        }
        if (auto* file = std::get_if<std::string>(&src)) {
            if (w && h) return display.newImageRect(b, *file, *w, *h).get();
            return display.newImage(b, *file).get();
        }
        return nullptr;
    };
    auto* def = addImage(options.defaultSrc, options.defaultW, options.defaultH);
    if (def) {
        def->x = def->y = 0;
    }
    // The pressed image is added only after a default one, because overImage reads child 2 and
    // would otherwise find the wrong child.
    if (def && !std::holds_alternative<std::monostate>(options.overSrc)) {
        if (auto* over = addImage(options.overSrc, options.overW, options.overH)) {
            b.hasOver = true;
            over->x = over->y = 0;
            if (options.isScale && std::holds_alternative<engine::DisplayRef>(options.overSrc)) {
                over->xScale *= 0.9;
                over->yScale *= 0.9;
            }
            if (options.overAlpha) over->alpha = *options.overAlpha;
            // Multiplies whatever scale the image has by now, so isScale and an overScale of 1.1
            // together give 0.99 of the original.
            over->xScale *= options.overScale;
            over->yScale *= options.overScale;
            over->isVisible = false;
        }
    }

    b.minTouchSide = minTouchSide;
    b.id = options.id;
    b.outClick = options.outClick;
    b.trap = options.trap;
    b.onPress = options.onPress;
    b.onRelease = options.onRelease;
    b.onEvent = options.onEvent;
    b.onMove = options.onMove;
    b.onTap = options.onTap;
    // Worked out once from the handlers given here; assigning a handler to the button later
    // doesn't change it.
    b.isActive = b.onPress || b.onRelease || b.onEvent || b.onMove || b.onTap;
    b.click = !options.noclick;
    // Must come before setText, which reads font, size, colour and offsets from this copy.
    // Handlers and image sources are then cleared so that the copy doesn't keep what they hold
    // alive.
    b.look = options;
    b.look.onPress = b.look.onRelease = b.look.onEvent = b.look.onMove = nullptr;
    b.look.onTap = nullptr;
    b.look.defaultSrc = b.look.overSrc = std::monostate{};

    if (options.text) b.setText(*options.text);
    if (options.referencePoint != engine::ReferencePoint::Center) {
        b.anchorChildren = true;
        b.setReferencePoint(options.referencePoint);
    }
    if (options.x) b.x = *options.x;
    if (options.y) b.y = *options.y;
    // Depends on click, not on isActive: a button without handlers still listens, and with trap
    // set it consumes the touches over it.
    if (b.click) b.attach();
    return button;
}

engine::Ref<Button> Ui::newImage(engine::Group& parent, ButtonOptions options) {
    options.noclick = true;
    return newButton(parent, std::move(options));
}

engine::Ref<Label> Ui::newLabel(engine::Group& parent, LabelOptions options) {
    auto label = display.make<Label>(parent);
    Label& l = *label;
    l.options = options;
    // A label without bounds or text is returned empty, and its later setText and setTextColor
    // calls do nothing.
    if (!options.bounds || !options.text) return label;
    auto t = display.newText(l, {*options.text, options.font, options.size * 2, options.textColor});
    t->xScale = t->yScale = 0.5;
    l.text = t;
    const auto& box = *options.bounds;
    // Half the made height is the shown height. A text 40 high in a box with top 100 and height 50
    // is shown 20 high, with its centre at 110 for top, 140 for bottom and 125 for centre.
    double h = t->height * 0.5;
    if (options.alignY == "left")
        t->y = box[1] + h / 2;
    else if (options.alignY == "right")
        t->y = box[1] + box[3] - h / 2;
    else
        t->y = box[1] + box[3] / 2;
    l.placeX();
    return label;
}

// A touch held at this moment ends without a release event. Buttons made with noclick were never
// attached and are skipped.
void Ui::removeButtonEventListener(Button& button) {
    if (!button.click) return;
    button.showPressed(false);
    button.detach();
    input.clearFocus();
    button.isFocus = false;
}

// Calling this on a button that is still attached only resets its look, since attach ignores a
// second call.
void Ui::addButtonEventListener(Button& button) {
    if (!button.click) return;
    button.showPressed(false);
    button.attach();
}

std::string pressedFrame(const std::string& frame) { return frame + "_1"; }

ButtonOptions framePair(ViewContext& app, engine::Group& parent, const std::string& frame,
                        bool pressedAtRest) {
    ButtonOptions o;
    const std::string pressed = pressedFrame(frame);
    o.defaultSrc = engine::DisplayRef(app.frame(parent, pressedAtRest ? pressed : frame));
    o.overSrc = engine::DisplayRef(app.frame(parent, pressedAtRest ? frame : pressed));
    return o;
}

engine::Ref<Button> frameButton(ViewContext& app, engine::Group& parent, const std::string& frame, double x,
                                double y, std::function<void()> onRelease) {
    ButtonOptions o = framePair(app, parent, frame);
    o.x = x;
    o.y = y;
    o.trap = true;
    // An empty callback must not be wrapped: the wrapper itself would count as a handler, make the
    // button active and throw on release. Left out, the button stays inactive but still consumes
    // touches through trap.
    if (onRelease) o.onRelease = [fn = std::move(onRelease)](const ButtonEvent&) { fn(); };
    auto b = app.ui->newButton(parent, std::move(o));
    b->name = frame;
    return b;
}

}  // namespace presentation
