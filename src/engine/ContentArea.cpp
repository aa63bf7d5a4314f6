#include "engine/ContentArea.h"

namespace engine {

ContentArea ContentArea::forDevice(const DeviceInfo& device) {
    ContentArea c;
    const std::string& m = device.model;
    if (m == "iPad" || m == "iPad Simulator") {
        c.width = 1024;
        c.height = 768;
        c.suffixes = {{"@2x", 2}};
    } else if (m == "iPhone" || m == "iPod touch" || m == "iPhone Simulator") {
        if (device.pixelHeight > 960) {
            c.width = 1136;
            c.height = 640;
        } else {
            c.suffixes = {{"@0.5x", 0.5}};
        }
    } else {
        c.suffixes = {{"@0.5x", 0.5}, {"@2x", 2}};
    }
    return c;
}

std::string ContentArea::variantFor(const std::string& file, double scaleFactor,
                                    const std::function<bool(const std::string&)>& exists) const {
    auto dot = file.rfind('.');
    auto slash = file.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = file.size();
    const Suffix* best = nullptr;
    std::string bestName;
    for (const auto& s : suffixes) {
        if (scaleFactor + 1e-9 < s.minScale) continue;
        if (best && s.minScale <= best->minScale) continue;
        std::string name = file.substr(0, dot) + s.suffix + file.substr(dot);
        if (!exists(name)) continue;
        best = &s;
        bestName = std::move(name);
    }
    return best ? bestName : file;
}

}  // namespace engine
