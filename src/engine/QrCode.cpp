/*
 * Turns a text into a square grid of dark and light modules with libqrencode, copying them out
 * before the library's result is freed.
 */
#include "engine/QrCode.h"

#include <qrencode.h>

namespace engine {

QrCode QrCode::encode(const std::string& text) {
    QrCode out;
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return out;
    out.width = code->width;
    out.modules.resize(static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width));
    // Only the lowest bit of each byte tells dark from light; the others carry libqrencode's own
    // marks.
    for (std::size_t i = 0; i < out.modules.size(); ++i) out.modules[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return out;
}

}  // namespace engine
