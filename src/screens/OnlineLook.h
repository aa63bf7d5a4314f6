#pragma once
#include <functional>
#include <string>

#include "engine/DisplayObject.h"
#include "presentation/ui.h"

namespace screens {

struct ScreenContext;

// What the online screens (join pad, lobby) draw that has no picture in the sheets: plain
// labelled buttons, the QR code of the join address, the lines of text. One look for all of them.
namespace OnlineLook {

// The screen's backdrop with the set-up's panel on it, both centred: the ground every one of
// these screens stands on.
void panelScreen(ScreenContext& app, engine::Group& parent);
// A button of the given size with a label in the game's font; `name` names it for scripts.
engine::Ref<presentation::Button> button(ScreenContext& app, engine::Group& parent, const std::string& name,
                                         const std::string& label, double x, double y, double w, double h,
                                         std::function<void()> onRelease);
// Text in the game's font, centred at x, y.
engine::Ref<engine::Text> text(ScreenContext& app, engine::Group& parent, const std::string& name,
                               const std::string& value, double x, double y, int size);
// The QR code of `text` centred at x, y, `side` units across with its quiet border; an empty
// group where no QR library is built in.
engine::Ref<engine::Group> qrCode(ScreenContext& app, engine::Group& parent, const std::string& text,
                                  double x, double y, double side);
// The page address a phone opens to join: the server's own address with "#join=CODE".
std::string joinAddress(const std::string& server, const std::string& code);

}  // namespace OnlineLook

}  // namespace screens
