#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {

// An image sheet: one picture file cut into named frames. Frame numbers count from 1 in the
// order of the frame table, as the game's frame tables do. Built from a frame-table JSON
// {"width":W,"height":H,"frames":[{"name":..,"x":..,"y":..,"width":..,"height":..},...]}.
class ImageSheet {
public:
    struct Frame {
        std::string name;
        int x = 0, y = 0, width = 0, height = 0;
    };

    ImageSheet(std::string pictureFile, int sheetWidth, int sheetHeight, std::vector<Frame> frames);
    // Errors are "file: where: what"; bad frames are skipped and reported, the rest kept.
    static std::shared_ptr<ImageSheet> fromFrameTable(const std::string& pictureFile, const std::string& json,
                                                      const std::string& tableName, std::string* errors);

    const std::string& file() const { return picture; }
    int sheetContentWidth() const { return sheetW; }
    int sheetContentHeight() const { return sheetH; }
    int numFrames() const { return static_cast<int>(frameList.size()); }
    const Frame* frame(int index1) const;  // null when out of range
    std::optional<int> frameIndex(const std::string& name) const;
    const std::vector<Frame>& frames() const { return frameList; }

private:
    std::string picture;
    int sheetW, sheetH;
    std::vector<Frame> frameList;
    std::unordered_map<std::string, int> byName;
};

// A picture on screen: a whole picture file, or one frame of a sheet. width/height start at the
// natural size (or the size asked for) and may be changed; the picture is stretched to them.
// A missing file makes an image of size 0 that draws nothing.
class Image : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::Image; }

    std::string file;                         // picture file; the sheet's file for a frame
    std::shared_ptr<const ImageSheet> sheet;  // set for a sheet frame
    int frameIndex = 0;                       // 1-based frame of the sheet, 0 for a whole picture
    // What a script's "tap @NAME" and "wait-for NAME" look for: the frame name, else the file.
    std::string shownName() const;
    const ImageSheet::Frame* frame() const { return sheet ? sheet->frame(frameIndex) : nullptr; }
};

}  // namespace engine
