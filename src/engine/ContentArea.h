#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Device.h"

namespace engine {

// The content area: the size in content units the scenes lay out on, and how it is fitted to
// the window. Landscape: width is the larger number.
//   iPad, iPad Simulator                                   1024 x 768, variants "@2x" from 2
//   iPhone, iPod touch, iPhone Simulator, > 960 px high     1136 x 640, no variants
//   the same, 960 px high or less                           960 x 640, "@0.5x" from 0.5
//   any other model                                         960 x 640, "@0.5x" from 0.5, "@2x" from 2
// Image variants: in place of "a/b.png" the file "a/b@2x.png" is loaded when the screen's scale
// factor (device pixels per content unit, the smaller axis) reaches the suffix's value and the
// file exists; of several the one with the highest value reached wins.
//
// Two fits. A phone stretches the area to its screen on each axis ("zoomStretch": no bars,
// nothing cut, aspect not kept), which is harmless there because the area was chosen for that
// screen. A window of any shape (the desktop, a browser canvas) keeps one scale on both axes
// ("letterbox") so round buttons stay round: of the three areas the one nearest the window's shape
// is chosen, centred, and the renderer fills the rest of the window with the scene's backdrop.
struct ContentArea {
    enum class Fit { Stretch, OneScale };
    struct Suffix {
        std::string suffix;
        double minScale;
    };
    // Where content units land on an output of some pixel size: pixel = offset + unit * scale.
    struct Viewport {
        double scaleX = 1, scaleY = 1, offsetX = 0, offsetY = 0;
        double toContentX(double px) const { return (px - offsetX) / scaleX; }
        double toContentY(double py) const { return (py - offsetY) / scaleY; }
    };

    int width = 960;
    int height = 640;
    Fit fit = Fit::Stretch;
    std::string scaleMode = "zoomStretch";  // the fit's name, as the device reports it
    bool antialias = true;
    std::vector<Suffix> suffixes;

    static ContentArea forDevice(const DeviceInfo& device);
    // The fit a device uses unless told otherwise: the desktop's window keeps one scale, phones
    // and tablets stretch.
    static Fit defaultFit(const DeviceInfo& device);
    // The area for a window of the given pixel size: with Stretch the device's own (forDevice),
    // with OneScale the one of 960 x 640, 1136 x 640 and 1024 x 768 nearest the window's shape.
    static ContentArea forWindow(const DeviceInfo& device, int windowWidth, int windowHeight, Fit fit);
    // "stretch" or "one-scale" (also the scale mode names); false for anything else.
    static bool parseFit(const std::string& text, Fit& out);

    Viewport viewport(int outputWidth, int outputHeight) const;
    // Stretch factors from content units to a window of the given pixel size.
    double scaleX(int windowWidth) const { return windowWidth / double(width); }
    double scaleY(int windowHeight) const { return windowHeight / double(height); }
    std::string variantFor(const std::string& file, double scaleFactor,
                           const std::function<bool(const std::string&)>& exists) const;
};

}  // namespace engine
