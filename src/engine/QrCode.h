#pragma once
#include <string>
#include <vector>

namespace engine {

// A QR code of a text, as its square of dark and light modules, for a screen to draw (the lobby
// shows its join address with one), from libqrencode in both builds.
struct QrCode {
    int width = 0;              // modules per side; 0 when none could be made
    std::vector<bool> modules;  // row by row, true = dark
    bool dark(int x, int y) const { return modules[static_cast<std::size_t>(y * width + x)]; }

    // Medium error correction: readable from a phone screen held at an angle.
    static QrCode encode(const std::string& text);
};

}  // namespace engine
