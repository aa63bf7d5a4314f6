#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace presentation {

// The frame table of one shared sheet (`image.ui`, `image.app_ui`): the frames' rectangles in
// sheet pixels, their names, and the sheet's size. It is data written with the artwork as
// {"width","height","frames":[{"name","x","y","width","height"}]}. Frame numbers count from 1 in
// the table's order; screens always ask by name.
class FrameTable {
public:
    struct Sheet {
        std::vector<engine::ImageSheet::Frame> frames;
        int sheetContentWidth = 0;
        int sheetContentHeight = 0;
    };

    // Reads "image/<name>.json" of the resources; a missing or broken table is logged and gives
    // an empty table, so pictures cut from it draw as nothing and the game goes on.
    static FrameTable load(const engine::Files& files, const std::string& name, engine::Log& log);
    static FrameTable parse(const std::string& json, const std::string& where, engine::Log& log);

    const Sheet& getSheet() const { return sheet; }
    std::optional<int> getFrameIndex(const std::string& name) const;
    // The engine's image sheet made from this table and its picture file.
    std::shared_ptr<engine::ImageSheet> makeImageSheet(const std::string& pictureFile) const;

private:
    Sheet sheet;
    std::unordered_map<std::string, int> frameIndex;
};

}  // namespace presentation
