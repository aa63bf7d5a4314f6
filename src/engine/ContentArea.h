#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Device.h"

namespace engine {

// The content area: the size in content units the scenes lay out on, chosen by device model,
// stretched to the window on each axis ("zoomStretch": no bars, nothing cut, aspect not kept).
// Landscape: width is the larger number.
//   iPad, iPad Simulator                                   1024 x 768, variants "@2x" from 2
//   iPhone, iPod touch, iPhone Simulator, > 960 px high     1136 x 640, no variants
//   the same, 960 px high or less                           960 x 640, "@0.5x" from 0.5
//   any other model                                         960 x 640, "@0.5x" from 0.5, "@2x" from 2
// Image variants: in place of "a/b.png" the file "a/b@2x.png" is loaded when the screen's scale
// factor (device pixels per content unit, the smaller axis) reaches the suffix's value and the
// file exists; of several the one with the highest value reached wins.
struct ContentArea {
    struct Suffix { std::string suffix; double minScale; };
    int width = 960;
    int height = 640;
    std::string scaleMode = "zoomStretch";
    bool antialias = true;
    std::vector<Suffix> suffixes;

    static ContentArea forDevice(const DeviceInfo& device);
    // Stretch factors from content units to a window of the given pixel size.
    double scaleX(int windowWidth) const { return windowWidth / double(width); }
    double scaleY(int windowHeight) const { return windowHeight / double(height); }
    std::string variantFor(const std::string& file, double scaleFactor,
                           const std::function<bool(const std::string&)>& exists) const;
};

}  // namespace engine
