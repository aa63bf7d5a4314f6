#include "presentation/FrameTable.h"

#include <nlohmann/json.hpp>

namespace presentation {

FrameTable FrameTable::load(const engine::Files& files, const std::string& name, engine::Log& log) {
    auto path = files.resourcePath("image/" + name + ".json");
    auto text = engine::Files::readAll(path);
    if (!text) {
        log.prt(path.string() + ": cannot read the frame table; its pictures are not drawn");
        return {};
    }
    return parse(*text, path.string(), log);
}

FrameTable FrameTable::parse(const std::string& json, const std::string& where, engine::Log& log) {
    FrameTable table;
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log.prt(where + ": top: not a JSON object");
        return table;
    }
    table.sheet.sheetContentWidth = doc.value("width", 0);
    table.sheet.sheetContentHeight = doc.value("height", 0);
    const auto& frames = doc.contains("frames") ? doc["frames"] : nlohmann::json::array();
    if (!frames.is_array()) {
        log.prt(where + ": frames: not a list");
        return table;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        const auto& f = frames[i];
        bool ok = f.is_object() && f.contains("name") && f["name"].is_string();
        for (const char* k : {"x", "y", "width", "height"})
            ok = ok && f.contains(k) && f[k].is_number_integer();
        if (!ok) {
            log.prt(where + ": frames[" + std::to_string(i) +
                    "]: needs a name and whole x, y, width, height");
            continue;
        }
        engine::ImageSheet::Frame frame{f["name"], f["x"], f["y"], f["width"], f["height"]};
        if (table.frameIndex.count(frame.name)) {
            log.prt(where + ": frames[" + std::to_string(i) + "]: duplicate name '" + frame.name + "'");
            continue;
        }
        table.sheet.frames.push_back(frame);
        table.frameIndex[frame.name] = static_cast<int>(table.sheet.frames.size());
    }
    return table;
}

std::optional<int> FrameTable::getFrameIndex(const std::string& name) const {
    auto it = frameIndex.find(name);
    if (it == frameIndex.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<engine::ImageSheet> FrameTable::makeImageSheet(const std::string& pictureFile) const {
    return std::make_shared<engine::ImageSheet>(pictureFile, sheet.sheetContentWidth,
                                                sheet.sheetContentHeight, sheet.frames);
}

}  // namespace presentation
