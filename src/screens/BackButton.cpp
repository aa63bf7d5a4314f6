/*
 * Makes a two-image button through the shared button factory, with a release handler that plays a
 * sound and then runs the caller's action.
 */
#include "screens/BackButton.h"

#include "screens/ScreenContext.h"

namespace screens {

engine::Ref<presentation::Button> newBackButton(screens::ScreenContext& app, engine::Group& parent,
                                                std::function<void()> back) {
    presentation::ButtonOptions b;
    b.defaultSrc = app.frame(parent, "enemies_back");
    b.overSrc = app.frame(parent, "enemies_back_1");
    b.referencePoint = engine::ReferencePoint::TopLeft;
    b.x = 0;
    b.y = 0;
    // The handler keeps a reference to app, which must outlive the button; back must not be empty,
    // as it is called unchecked.
    b.onRelease = [&app, back = std::move(back)](const presentation::ButtonEvent&) {
        app.music->ui_correct();
        back();
    };
    auto button = app.ui->newButton(parent, std::move(b));
    button->xScale = button->yScale = 0.8;
    button->name = "enemies_back";
    return button;
}

}  // namespace screens
