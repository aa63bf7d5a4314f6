/*
 * Draws two kinds of overview picture from the finished sheets and writes them as PNG files. The
 * contact sheet lays out all frames in a labelled grid, then repeats the colour families in three
 * rows and recolours two of them in place. The match mock composes frames over a board picture,
 * saves it, and then saves recoloured copies. Both look frames up by name through find and share
 * simulate, which rewrites pixels directly and so must run after the drawing it is meant to
 * affect.
 */
#include "Contact.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Families.h"
#include "Forts.h"
#include "Paint.h"

namespace artgen {
namespace {

// Sixteen cells of 150 make the sheet 2400 wide; the family rows further down are spaced to fit
// that width.
constexpr int cellW = 150, cellH = 130, columns = 16;

void drawCell(cairo_t* cr, const Frame& f, double x, double y) {
    // Shrinks a frame to fit but never enlarges it, as the factor is capped at 1. A 300 by 102
    // button gets min(1, 140/300, 102/102) = 0.467 and is drawn about 140 by 48, leaving room for
    // the name below.
    double fit = std::min({1.0, (cellW - 10.0) / f.width, (cellH - 28.0) / f.height});
    double dw = f.width * fit, dh = f.height * fit;
    // checker behind the frame so transparency shows
    cairo_save(cr);
    // The squares below run over the full cell; this clip trims them to leave a gap between cells.
    cairo_rectangle(cr, x + 4, y + 4, cellW - 8, cellH - 26);
    cairo_clip(cr);
    for (int i = 0; i < cellW; i += 10)
        for (int j = 0; j < cellH; j += 10) {
            cairo_rectangle(cr, x + i, y + j, 10, 10);
            double v = ((i + j) / 10) % 2 ? 0.78 : 0.86;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
    // The remaining transforms centre the frame in the checkered area, so they must follow the
    // checker, which is drawn in sheet coordinates.
    cairo_translate(cr, x + (cellW - dw) / 2, y + 4 + (cellH - 26 - dh) / 2);
    cairo_scale(cr, fit, fit);
    cairo_set_source_surface(cr, f.pixels.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    // Long names shrink in half-unit steps until they fit, but stop at 7 to stay readable, so a
    // very long name may still overrun its cell.
    double size = 13;
    while (textWidth(cr, f.name, size) > cellW - 6 && size > 7) size -= 0.5;
    text(cr, f.name, x + cellW / 2.0, y + cellH - 11, {size, {1, 1, 1}, 0, outline(), false});
}

// The sRGB transfer curve and its inverse, for channel values from 0 to 1. The matrices are meant
// for linear light, so each channel is decoded before mixing and encoded again afterwards.
double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double gammaOf(double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; }

// Simulates a colour-vision deficiency on a region (full-severity matrices in linear light).
void simulate(cairo_surface_t* s, int x0, int y0, int w, int h, const double m[3][3]) {
    // Pending drawing has to reach the pixel memory before it is read directly, and the surface
    // must be marked dirty afterwards so that cairo notices the change.
    cairo_surface_flush(s);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    // Stride is given in bytes and may include padding, so rows are stepped by it, in 4-byte
    // pixels, rather than by the width.
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t& p = px[y * stride + x];
            // All three inputs are taken before the pixel is overwritten, as each output channel
            // mixes them all. Colour is not divided by alpha, so the region should be opaque.
            double in[3] = {linear(((p >> 16) & 0xff) / 255.0), linear(((p >> 8) & 0xff) / 255.0),
                            linear((p & 0xff) / 255.0)};
            uint32_t out = p & 0xff000000u;
            for (int k = 0; k < 3; ++k) {
                // The matrices have negative terms and rows that can exceed 1, hence the clamp.
                // With the deuteranopia matrix, full yellow gives red 0.367 + 0.861 = 1.228, cut
                // to 1, and full blue gives -0.228, raised to 0.
                double v = gammaOf(std::clamp(m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2], 0.0, 1.0));
                // Adding 0.5 rounds to the nearest level. Row k = 0 is red and goes to bit 16,
                // then green to 8 and blue to 0.
                out |= uint32_t(v * 255 + 0.5) << (8 * (2 - k));
            }
            p = out;
        }
    cairo_surface_mark_dirty(s);
}

// Each row sums to 1 within rounding, here and in the matrix below, so greys and white keep their
// colour.
const double deuteranopia[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
const double protanopia[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};

// Returns the first match, or null if there is none, which callers must check. The pointer refers
// into the sheet and is good only while its frames stay in place.
const Frame* find(const Sheet& s, const std::string& name) {
    for (const Frame& f : s.frames())
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

void writeContactSheet(const Sheet& ui, const Sheet& appUi, const std::filesystem::path& file) {
    size_t count = ui.frames().size() + appUi.frames().size();
    // Rounds up so that a part-filled last row gets its space: 33 frames need (33 + 15) / 16 = 3
    // rows.
    int rows = int((count + columns - 1) / columns);
    const int familyRowH = 170;
    int width = columns * cellW;
    int gridTop = 60;
    int familyTop = gridTop + rows * cellH + 40;
    int height = familyTop + 3 * familyRowH + 20;
    SurfacePtr s = makeSurface(width, height);
    ContextPtr ctx = makeContext(s.get());
    cairo_t* cr = ctx.get();
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source_rgb(cr, 0.18, 0.16, 0.15);
    cairo_fill(cr);
    text(cr, "Fortlink art: every frame of image/ui.png and image/app_ui.png", width / 2.0, 30,
         {26, {1, 1, 1}, 0, outline(), false});
    // Counts on across both sheets, so the second continues in the cell right after the first
    // sheet's last frame.
    int i = 0;
    for (const Sheet* sheet : {&ui, &appUi})
        for (const Frame& f : sheet->frames()) {
            drawCell(cr, f, (i % columns) * cellW, gridTop + (i / columns) * cellH);
            ++i;
        }
    // The six families three times: as drawn, under deuteranopia, under protanopia.
    const char* titles[] = {"Colour families as drawn", "Deuteranopia simulation", "Protanopia simulation"};
    for (int row = 0; row < 3; ++row) {
        int y = familyTop + row * familyRowH;
        text(cr, titles[row], 170, y + familyRowH / 2.0, {20, {1, 1, 1}, 0, outline(), false});
        for (int key = 1; key <= 6; ++key) {
            // Six columns of 340 starting at 330: the last begins at 2030 and its strip ends at
            // 2030 + 210 + 110 = 2350, inside the 2400 width.
            double x = 330 + (key - 1) * 340;
            const Frame* fort = find(ui, family(key).word + "008");
            const Frame* button = find(appUi, "btn_endturn_" + std::to_string(key));
            const Frame* strip = find(ui, "game_tools_" + std::to_string(key));
            const Frame* bg = find(appUi, "head_portrait_bg_" + std::to_string(key));
            if (fort) {
                cairo_set_source_surface(cr, fort->pixels.get(), x, y + 4);
                cairo_paint(cr);
            }
            if (bg) {
                cairo_save(cr);
                cairo_translate(cr, x + 100, y + 4);
                cairo_scale(cr, 0.6, 0.6);
                cairo_set_source_surface(cr, bg->pixels.get(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            if (button) {
                cairo_save(cr);
                cairo_translate(cr, x + 0, y + 104);
                cairo_scale(cr, 0.6, 0.6);
                cairo_set_source_surface(cr, button->pixels.get(), 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
            if (strip) {
                cairo_save(cr);
                cairo_translate(cr, x + 210, y + 40);
                cairo_scale(cr, 0.5, 0.5);
                cairo_rectangle(cr, 0, 0, 220, strip->height);
                cairo_clip(cr);
                // Shifts the strip left so that its right-hand 220 units fall inside the clip; a
                // strip 300 wide is drawn from -80. The clip and the shift must use the same 220.
                cairo_set_source_surface(cr, strip->pixels.get(), -strip->width + 220, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            }
        }
    }
    // The three rows are drawn alike, then the second and third are recoloured. Starting at 320
    // spares the row titles on the left but takes in all columns, which begin at 330.
    simulate(s.get(), 320, familyTop + familyRowH, width - 320, familyRowH, deuteranopia);
    simulate(s.get(), 320, familyTop + 2 * familyRowH, width - 320, familyRowH, protanopia);
    writePng(s.get(), file);
}

void writeMatchMock(const Sheet& ui, const Sheet& appUi, cairo_surface_t* boardPicture, const Board& board,
                    const std::filesystem::path& file) {
    const int W = 960, H = 640;
    SurfacePtr s = makeSurface(W, H);
    ContextPtr ctx = makeContext(s.get());
    cairo_t* cr = ctx.get();
    cairo_set_source_surface(cr, boardPicture, 0, 0);
    cairo_paint(cr);
    // Places a frame by its centre, and quietly leaves out a name the sheet does not have, so the
    // mock can be incomplete without failing.
    auto blit = [&](const Sheet& sheet, const std::string& name, double cx, double cy) {
        const Frame* f = find(sheet, name);
        if (!f) return;
        cairo_set_source_surface(cr, f->pixels.get(), cx - f->width / 2.0, cy - f->height / 2.0);
        cairo_paint(cr);
    };
    // A fixed seed keeps the troop numbers the same from run to run, so two mocks can be compared.
    Rng rng(7);
    const char* kinds[] = {"008", "005", "006", "002", "007", "004", "003", "001"};
    for (size_t i = 0; i < board.forts.size(); ++i) {
        const BoardFort& f = board.forts[i];
        // Sides are dealt out in turn by list position, ignoring ownership: the seventh fort is
        // side 1 again.
        int key = int(i % 6) + 1;
        // Kinds count from 1, so kind 1 takes "008" and kind 8 takes "001"; kind 9 wraps round to
        // "008". A kind below 1 would index before the table.
        blit(ui, family(key).word + kinds[(f.kind - 1) % 8], f.x, f.y);
        blit(ui, "score_" + std::to_string(rng.whole(1, 10)), f.x, f.y + 10);
    }
    if (!board.forts.empty()) {
        const Frame* ring = nullptr;
        (void)ring;
    }
    blit(ui, "bar_1", W / 2.0, 50);
    blit(ui, "bar", W / 2.0, 21);
    blit(ui, "player_0", W / 2.0 - 322, 13 + 21);
    // The slots stand 97 apart from x = 158, so these three land at 255, 352 and 449. The numbers
    // drawn under them below use the same spacing.
    for (int k = 1; k <= 3; ++k) blit(ui, "robot_" + std::to_string(k), W / 2.0 - 322 + 97 * k, 13);
    for (int k = 0; k <= 3; ++k) {
        blit(ui, "q_25", W / 2.0 - 322 + 97 * k, 13);
        text(cr, std::to_string(10 + k * 3), W / 2.0 - 322 + 97 * k, 63 + 12, {30, {1, 1, 1}, 4});
    }
    blit(appUi, "btn_endturn_1", W - 150, 40);
    blit(ui, "btn_add", W - 80, H - 80);
    writePng(s.get(), file);
    // The same board as a player with deuteranopia, then protanopia, sees it: every side must
    // still be told apart by the emblem plates.
    const std::pair<const char*, const double(*)[3]> deficiencies[] = {{"-deuteranopia", deuteranopia},
                                                                       {"-protanopia", protanopia}};
    for (const auto& [suffix, matrix] : deficiencies) {
        // Each simulation starts from a fresh copy of the normal picture; reusing one surface
        // would stack the second matrix on the first.
        SurfacePtr copy = makeSurface(W, H);
        ContextPtr c = makeContext(copy.get());
        cairo_set_source_surface(c.get(), s.get(), 0, 0);
        cairo_paint(c.get());
        simulate(copy.get(), 0, 0, W, H, matrix);
        std::filesystem::path out = file;
        // Keeps the folder and extension and adds the suffix to the name: "mock.png" becomes
        // "mock-deuteranopia.png".
        out.replace_filename(file.stem().string() + suffix + file.extension().string());
        writePng(copy.get(), out);
    }
}

}  // namespace artgen
