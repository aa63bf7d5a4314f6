#pragma once
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "presentation/Sheets.h"
#include "presentation/audiobase.h"
#include "presentation/audios.h"
#include "presentation/special.h"
#include "presentation/ui.h"
#include "presentation/utilities.h"

namespace presentation {

// What a view needs of the game around it, and no more: the engine runtime (display, input,
// clocks, the random source), the frames of the shared sheets, the managed timers and
// transitions (special), the buttons and labels (ui), the sound modules, the font and the layout
// values. The match screen's parts take this; the screens take the larger ScreenContext built on
// it. Start-up fills it in its order; a test builds its own around its own runtime.
struct ViewContext {
    explicit ViewContext(engine::Runtime& rt) : rt(rt) {}
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;

    engine::Runtime& rt;
    std::unique_ptr<Utilities> U;
    std::unique_ptr<Special> special;
    std::unique_ptr<Ui> ui;
    std::unique_ptr<Audiobase> audiobase;
    std::unique_ptr<Audios> music;
    std::unique_ptr<Sheets> sheets;  // ui_newsheet, ui_image, app_ui, app_image

    // Text and layout defaults: the game's font name, and the size and position offsets every
    // screen adds to its texts; the content area's width and height (the game's `_W` and `_H`,
    // names C++ reserves, so spelt out here).
    std::string front;
    int frontSize = 0;
    int frontX = 0;
    int frontY = 0;
    int contentWidth = 0;
    int contentHeight = 0;

    // A named frame of the shared sheets in parent.
    engine::Ref<engine::Image> frame(engine::Group& parent, const std::string& name) {
        return sheets->newFrame(rt.display, parent, name);
    }
};

}  // namespace presentation
