/*
 * Builds the shared look of screens that have no pictures of their own: buttons, backdrop, text
 * and QR codes, all from plain shapes and the game's font. The drawing helpers add their objects
 * to the parent they are given and keep no state, so the order of calls decides what lies on top.
 * joinAddress() draws nothing; it makes the text that a QR code can carry to a phone.
 */
#include "screens/OnlineLook.h"

#include "engine/QrCode.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "screens/ScreenContext.h"

namespace screens::OnlineLook {

engine::Ref<presentation::Button> button(ScreenContext& app, engine::Group& parent, const std::string& name,
                                         const std::string& label, double x, double y, double w, double h,
                                         std::function<void()> onRelease) {
    auto& d = app.rt.display;
    // Both faces are centred on the origin and have the same size, so the label stays put when the
    // button is pressed; o.x and o.y give the place.
    auto up = d.newRect(parent, -w / 2, -h / 2, w, h);
    up->fill = {138, 86, 64, 255};
    up->stroke = {250, 226, 170, 255};
    up->strokeWidth = 3;
    auto down = d.newRect(parent, -w / 2, -h / 2, w, h);
    down->fill = {96, 58, 42, 255};
    down->stroke = {250, 226, 170, 255};
    down->strokeWidth = 3;
    presentation::ButtonOptions o;
    o.defaultSrc = engine::DisplayRef(up);
    o.overSrc = engine::DisplayRef(down);
    o.text = label;
    o.font = app.front;
    // The label grows with the height and is cut to a whole size: a height of 60 gives 27, and 70
    // gives 31.
    o.size = static_cast<int>(h * 0.45);
    o.textColor = {255, 244, 214, 255};
    o.x = x;
    o.y = y;
    o.trap = true;
    // An empty callback is not wrapped, since calling an empty std::function throws.
    if (onRelease) o.onRelease = [fn = std::move(onRelease)](const presentation::ButtonEvent&) { fn(); };
    auto b = app.ui->newButton(parent, std::move(o));
    b->name = name;
    return b;
}

void panelScreen(ScreenContext& app, engine::Group& parent) {
    auto& d = app.rt.display;
    // The order matters: the panel has to lie over the background.
    for (const char* picture : {"image/background.png", "image/enemies_bg.png"}) {
        auto image = d.newImage(parent, picture);
        image->x = app.contentWidth / 2;
        image->y = app.contentHeight / 2;
    }
}

engine::Ref<engine::Text> text(ScreenContext& app, engine::Group& parent, const std::string& name,
                               const std::string& value, double x, double y, int size) {
    auto t = app.rt.display.newText(parent, {value, app.front, size, std::nullopt});
    t->x = x;
    t->y = y;
    t->name = name;
    return t;
}

engine::Ref<engine::Group> qrCode(ScreenContext& app, engine::Group& parent, const std::string& text,
                                  double x, double y, double side) {
    auto& d = app.rt.display;
    auto group = d.newGroup(parent);
    group->x = x;
    group->y = y;
    group->name = "qrCode";
    const engine::QrCode code = engine::QrCode::encode(text);
    // With no code to draw the caller still gets a named, placed group, only without children.
    if (code.width == 0) return group;
    // Four light modules around it, as readers expect.
    const int across = code.width + 8;
    // The border is part of the side. A code 21 modules wide counts as 29 across, so a side of 290
    // makes each module 10.
    const double m = side / across;
    auto light = d.newRect(*group, -side / 2, -side / 2, side, side);
    light->fill = {255, 255, 255, 255};
    for (int row = 0; row < code.width; ++row) {
        // One rectangle per run of dark modules keeps the tree small.
        for (int col = 0; col < code.width;) {
            if (!code.dark(col, row)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < code.width && code.dark(end, row)) ++end;
            // The 4 skips the light border. Dark modules in columns 0 to 6 become one rectangle 7
            // modules wide.
            auto dark =
                d.newRect(*group, -side / 2 + (col + 4) * m, -side / 2 + (row + 4) * m, (end - col) * m, m);
            dark->fill = {0, 0, 0, 255};
            // Goes on after the run, at a light module or the row's end.
            col = end;
        }
    }
    return group;
}

std::string joinAddress(const std::string& server, const std::string& code) {
    // ws://host:port/ws -> http://host:port/#join=CODE (wss -> https).
    std::string page = server;
    // rfind from position 0 matches only at the start, and 6 and 5 are the lengths of the two
    // prefixes. Another scheme is left as it is.
    if (page.rfind("wss://", 0) == 0)
        page = "https://" + page.substr(6);
    else if (page.rfind("ws://", 0) == 0)
        page = "http://" + page.substr(5);
    // The search starts behind the scheme's own slashes, so the first slash found begins the path.
    // An address without a path is kept whole.
    const std::size_t slash = page.find('/', page.find("//") + 2);
    if (slash != std::string::npos) page = page.substr(0, slash);
    // The code goes into the fragment, which a browser keeps to itself and does not send with the
    // page request.
    return page + "/#join=" + code;
}

}  // namespace screens::OnlineLook
