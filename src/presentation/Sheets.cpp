/*
 * Turns frame names into engine pictures and sprites. A name is looked up in the `ui` table first
 * and then in `app_ui`, and the sheet and number found go to the display. Names that neither table
 * holds are remembered in one set, shared by pictures and animations, so a name is logged once
 * whichever of them asks first.
 */
#include "presentation/Sheets.h"

namespace presentation {

// Members are initialised in the header's order, so each table must stay declared before the sheet
// made from it. The loads use the parameter `log`, since the member is set later.
Sheets::Sheets(const engine::Files& files, engine::Log& log)
    : ui_newsheet(FrameTable::load(files, "ui", log)),
      ui_image(ui_newsheet.makeImageSheet("image/ui.png")),
      app_ui(FrameTable::load(files, "app_ui", log)),
      app_image(app_ui.makeImageSheet("image/app_ui.png")),
      log(log) {}

std::pair<std::shared_ptr<const engine::ImageSheet>, int> Sheets::find(const std::string& name) const {
    if (auto i = ui_newsheet.getFrameIndex(name)) return {ui_image, *i};
    if (auto i = app_ui.getFrameIndex(name)) return {app_image, *i};
    return {nullptr, 0};
}

bool Sheets::shouldReport(const std::string& name) {
    // Without any frame table the missing tables were reported already; naming every frame
    // after that says nothing new.
    bool anyTable = !ui_newsheet.getSheet().frames.empty() || !app_ui.getSheet().frames.empty();
    // With both tables empty the name is not recorded. Otherwise `insert` yields true only the
    // first time a name comes in.
    return anyTable && reported.insert(name).second;
}

engine::Ref<engine::Image> Sheets::newFrame(engine::Display& display, engine::Group& parent,
                                            const std::string& name) {
    auto [sheet, index] = find(name);
    if (!sheet) {
        if (shouldReport(name)) log.prt("[sheets]: no frame named '" + name + "'; it is drawn as nothing");
        // Frames count from 1, so 0 selects none, yet the caller still gets an image object.
        return display.newImage(parent, ui_image, 0);
    }
    return display.newImage(parent, sheet, index);
}

engine::Ref<engine::Sprite> Sheets::newAnimation(engine::Display& display, engine::Group& parent,
                                                 const std::vector<std::string>& frames, int timeMs,
                                                 int loopCount) {
    engine::SpriteSequence seq;
    seq.name = "play";
    seq.time = timeMs;
    seq.loopCount = loopCount;
    std::shared_ptr<const engine::ImageSheet> sheet = ui_image;
    for (const auto& f : frames) {
        auto [s, index] = find(f);
        if (!s) {
            if (shouldReport(f)) log.prt("[sheets]: no frame named '" + f + "'; the animation skips it");
            continue;
        }
        // The sequence holds bare frame numbers and the last sheet found serves them all, so one
        // animation's names must come from one sheet.
        sheet = s;
        seq.frames.push_back(index);
    }
    if (seq.frames.empty()) seq.frames.push_back(0);
    seq.count = static_cast<int>(seq.frames.size());
    return display.newSprite(parent, sheet, {seq});
}

}  // namespace presentation
