/*
 * Turns a frame-table JSON into an ImageSheet and looks its frames up by number or name.
 * fromFrameTable collects the rectangles that pass its checks, then the constructor indexes their
 * names, so numbers follow the kept frames. A document that is not a JSON object yields null;
 * other faults it finds are reported and still give a sheet, possibly one without frames.
 */
#include "engine/Image.h"

#include <nlohmann/json.hpp>

namespace engine {

ImageSheet::ImageSheet(std::string pictureFile, int sheetWidth, int sheetHeight, std::vector<Frame> frames)
    : picture(std::move(pictureFile)), sheetW(sheetWidth), sheetH(sheetHeight), frameList(std::move(frames)) {
    // emplace keeps the first entry, so of two frames with the same name the lookup finds the
    // earlier one; the later is still reachable by number.
    for (size_t i = 0; i < frameList.size(); ++i) byName.emplace(frameList[i].name, static_cast<int>(i) + 1);
}

std::shared_ptr<ImageSheet> ImageSheet::fromFrameTable(const std::string& pictureFile,
                                                       const std::string& json, const std::string& tableName,
                                                       std::string* errors) {
    auto report = [&](const std::string& where, const std::string& what) {
        if (errors) *errors += tableName + ": " + where + ": " + what + "\n";
    };
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report("document", "not a JSON object");
        return nullptr;
    }
    auto whole = [](const nlohmann::json& v) { return v.is_number_integer() || v.is_number_unsigned(); };
    int w = whole(doc.value("width", nlohmann::json())) ? doc["width"].get<int>() : 0;
    int h = whole(doc.value("height", nlohmann::json())) ? doc["height"].get<int>() : 0;
    // Reported but not fatal: a side that is not positive is left out of the bounds check below.
    if (w <= 0 || h <= 0) report("width/height", "missing or not a positive whole number");
    std::vector<Frame> frames;
    if (!doc.contains("frames") || !doc["frames"].is_array()) {
        report("frames", "missing or not a list");
        return std::make_shared<ImageSheet>(pictureFile, w, h, std::move(frames));
    }
    int n = 0;
    for (const auto& f : doc["frames"]) {
        // Counts the table's entries, bad ones included, so a report points at the right place in
        // the JSON. When entry 2 is skipped, entry 3 becomes frame 2 of the sheet.
        ++n;
        std::string where = "frame " + std::to_string(n);
        if (!f.is_object() || !f.contains("name") || !f["name"].is_string()) {
            report(where, "no name");
            continue;
        }
        Frame fr;
        fr.name = f["name"].get<std::string>();
        bool ok = true;
        for (auto [key, dst] :
             {std::pair{"x", &fr.x}, {"y", &fr.y}, {"width", &fr.width}, {"height", &fr.height}}) {
            if (!f.contains(key) || !whole(f[key])) {
                ok = false;
                break;
            }
            *dst = f[key].get<int>();
        }
        // On a sheet 256 wide, x 200 with width 56 ends exactly at the edge and is kept, while
        // width 57 is skipped.
        if (!ok || fr.width <= 0 || fr.height <= 0 || fr.x < 0 || fr.y < 0 ||
            (w > 0 && fr.x + fr.width > w) || (h > 0 && fr.y + fr.height > h)) {
            report(where + " (" + fr.name + ")", "bad or out-of-sheet rectangle");
            continue;
        }
        frames.push_back(std::move(fr));
    }
    return std::make_shared<ImageSheet>(pictureFile, w, h, std::move(frames));
}

const ImageSheet::Frame* ImageSheet::frame(int index1) const {
    if (index1 < 1 || index1 > numFrames()) return nullptr;
    return &frameList[index1 - 1];
}

std::optional<int> ImageSheet::frameIndex(const std::string& name) const {
    auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

std::string Image::shownName() const {
    if (auto* f = frame()) return f->name;
    return file;
}

}  // namespace engine
