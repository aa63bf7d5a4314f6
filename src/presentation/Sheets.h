#pragma once
#include <memory>
#include <set>
#include <string>

#include "engine/Display.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "presentation/FrameTable.h"

namespace presentation {

// The two shared sheets every screen cuts its pictures from: "image/ui.png" with its frame table
// `image.ui`, and "image/app_ui.png" with `image.app_ui`. Made once at start-up and kept for the
// whole run; a screen asks for a frame by name and never by number.
class Sheets {
public:
    Sheets(const engine::Files& files, engine::Log& log);

    FrameTable ui_newsheet;
    std::shared_ptr<engine::ImageSheet> ui_image;
    FrameTable app_ui;
    std::shared_ptr<engine::ImageSheet> app_image;

    // The sheet holding a frame name, and its number there; null sheet when neither has it.
    std::pair<std::shared_ptr<const engine::ImageSheet>, int> find(const std::string& name) const;
    // A picture of the named frame in parent. An unknown name is logged once and draws nothing.
    engine::Ref<engine::Image> newFrame(engine::Display& display, engine::Group& parent,
                                        const std::string& name);
    // A sprite playing the named frames in order as one sequence.
    engine::Ref<engine::Sprite> newAnimation(engine::Display& display, engine::Group& parent,
                                             const std::vector<std::string>& frames, int timeMs,
                                             int loopCount);

private:
    bool shouldReport(const std::string& name);
    engine::Log& log;
    std::set<std::string> reported;
};

}  // namespace presentation
