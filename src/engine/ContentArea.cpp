/*
 * Turns device facts and window pixels into a layout size, a unit-to-pixel mapping and a choice of
 * picture file. forWindow starts from forDevice, so the suffixes come from the model even where
 * the window's shape replaces the size. viewport then works from the chosen width, height and fit,
 * while variantFor takes its scale factor from the caller. No state is kept outside the struct
 * itself.
 */
#include "engine/ContentArea.h"

#include <algorithm>
#include <cmath>

namespace engine {

ContentArea ContentArea::forDevice(const DeviceInfo& device) {
    ContentArea c;
    const std::string& m = device.model;
    if (m == "iPad" || m == "iPad Simulator") {
        c.width = 1024;
        c.height = 768;
        c.suffixes = {{"@2x", 2}};
    } else if (m == "iPhone" || m == "iPod touch" || m == "iPhone Simulator") {
        // Heights are in portrait terms, so this tests the long side: 1136 takes the wider area,
        // 960 keeps the default 960 x 640.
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

ContentArea::Fit ContentArea::defaultFit(const DeviceInfo& device) {
    return device.model == DeviceProfiles::desktopDefault().model ? Fit::OneScale : Fit::Stretch;
}

ContentArea ContentArea::forWindow(const DeviceInfo& device, int windowWidth, int windowHeight, Fit fit) {
    ContentArea c = forDevice(device);
    // A window without a positive size has no aspect to take a logarithm of, so it gets the
    // device's own area.
    if (fit == Fit::Stretch || windowWidth <= 0 || windowHeight <= 0) return c;
    // Nearest shape by the ratio of aspects, so a window twice as wide as an area is as far from
    // it as one half as wide.
    struct Shape {
        int w, h;
    };
    constexpr Shape shapes[] = {{960, 640}, {1136, 640}, {1024, 768}};
    // A 1280 x 960 window has aspect 1.33 and picks 1024 x 768; on a tie the earlier shape stays.
    const double aspect = std::log(double(windowWidth) / windowHeight);
    const Shape* best = &shapes[0];
    for (const Shape& s : shapes)
        if (std::abs(std::log(double(s.w) / s.h) - aspect) <
            std::abs(std::log(double(best->w) / best->h) - aspect))
            best = &s;
    c.width = best->w;
    c.height = best->h;
    c.fit = Fit::OneScale;
    c.scaleMode = "letterbox";
    return c;
}

bool ContentArea::parseFit(const std::string& text, Fit& out) {
    if (text == "stretch" || text == "zoomStretch")
        out = Fit::Stretch;
    else if (text == "one-scale" || text == "letterbox")
        out = Fit::OneScale;
    else
        return false;
    return true;
}

ContentArea::Viewport ContentArea::viewport(int outputWidth, int outputHeight) const {
    Viewport v;
    // An output of zero pixels counts as one, which keeps the scales above zero for the divisions
    // in toContentX and toContentY.
    v.scaleX = std::max(1, outputWidth) / double(width);
    v.scaleY = std::max(1, outputHeight) / double(height);
    if (fit == Fit::OneScale) {
        const double k = std::min(v.scaleX, v.scaleY);
        // The smaller scale fits both axes. For 960 x 640 on 1920 x 1080 the scales are 2 and
        // 1.6875, so the area is 1620 pixels wide with an offset of 150 on the left.
        v.scaleX = v.scaleY = k;
        v.offsetX = std::round((outputWidth - width * k) / 2);
        v.offsetY = std::round((outputHeight - height * k) / 2);
    }
    return v;
}

std::string ContentArea::variantFor(const std::string& file, double scaleFactor,
                                    const std::function<bool(const std::string&)>& exists) const {
    auto dot = file.rfind('.');
    auto slash = file.rfind('/');
    // A dot inside a directory name is no extension; the suffix then goes at the end of the name.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = file.size();
    const Suffix* best = nullptr;
    std::string bestName;
    for (const auto& s : suffixes) {
        // The small tolerance lets a computed factor that falls just short of 2 by rounding still
        // reach "@2x".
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
