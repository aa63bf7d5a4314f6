// The board painter on boards the game generates: every link is a road on the picture, the same
// code paints the same pixels at the shipped pictures' sizes, and screenshots of a small, a medium
// and a large board beside a shipped one go to the build folder for a person to judge.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "boardart/BoardPainter.h"
#include "support/RoadPixels.h"

namespace {

namespace fs = std::filesystem;
using boardart::Picture;

// Lands beside the resources folder, since parent_path drops the last component; were the macro to
// end in a slash, only that slash would go and the shots would land inside the folder.
const fs::path shotFolder = fs::path(FORTLINK_DEFAULT_RESOURCES).parent_path() / "boardart-shots";

// Drops the top (alpha) byte and splits the rest: 0xff8040c0 gives {128, 64, 192}. The colours
// need no un-premultiplying as long as the pixels are opaque, which the same-pictures test below
// checks.
roadpixels::Rgb8 rgbOf(std::uint32_t c) { return {int(c >> 16 & 0xff), int(c >> 8 & 0xff), int(c & 0xff)}; }

struct Painted {
    Picture board, backdrop;
    boardart::PaintedRoads roads;
};

// Drives the painting step by step instead of calling paintBoard, so that the progress can be
// checked between steps: exactly 0 before the first, never falling, exactly 1 once step() returns
// true. A step may leave the progress unchanged.
Painted paint(const match::GeneratedBoard& generated) {
    boardart::BoardPainting painting(generated);
    double last = painting.progress();
    EXPECT_EQ(last, 0.0);
    while (!painting.step()) {
        EXPECT_GE(painting.progress(), last) << "the progress went back";
        last = painting.progress();
    }
    EXPECT_EQ(painting.progress(), 1.0);
    // Braced initialisers run left to right, so both pictures are taken before roads() is read.
    return {painting.takeBoard(), painting.takeBackdrop(), painting.roads()};
}

// A cairo surface over a copy of the picture's pixels (the same ARGB32 words), for writing PNGs.
using SurfacePtr = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;
// The pixels are copied, so the surface may outlive the picture; the caller owns it through the
// pointer's deleter.
SurfacePtr surfaceOf(const Picture& p) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height), cairo_surface_destroy);
    // Cairo asks for a flush before its pixels are touched directly, and for mark_dirty
    // afterwards, so that it does not go on using stale contents.
    cairo_surface_flush(s.get());
    unsigned char* data = cairo_image_surface_get_data(s.get());
    // Copied row by row because the surface's stride is cairo's to decide, while the picture's
    // rows lie end to end.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(data + y * cairo_image_surface_get_stride(s.get()), &p.pixels[size_t(y) * p.width],
                    size_t(p.width) * 4);
    cairo_surface_mark_dirty(s.get());
    return s;
}

// Puts the lower fort number first, so a link listed at both its forts counts once: 2 to 5 and 5
// to 2 both become (2, 5).
std::set<std::pair<int, int>> linksOf(const match::Board& board) {
    std::set<std::pair<int, int>> links;
    for (const match::BoardFort& f : board.forts)
        for (int to : f.linkTable) links.insert({std::min(f.no, to), std::max(f.no, to)});
    return links;
}

class EveryLink : public ::testing::TestWithParam<const char*> {};

// Boards with and without rivers (their fords carry bridges), of every size.
INSTANTIATE_TEST_SUITE_P(Codes, EveryLink, ::testing::Values("S-1", "S-42", "M-48213", "L-7", "L-4821"));

TEST_P(EveryLink, IsARoadOnThePaintedPicture) {
    std::string error;
    const auto code = match::parseBoardCode(GetParam(), error);
    ASSERT_TRUE(code) << error;
    const match::GeneratedBoard generated = match::generateBoard(*code);
    const Painted painted = paint(generated);
    const Picture& picture = painted.board;
    ASSERT_EQ(picture.width, boardart::pictureWidth);
    ASSERT_EQ(picture.height, boardart::pictureHeight);
    ASSERT_EQ(picture.pixels.size(), size_t(picture.width) * picture.height);

    // Pairs go in as the painter gives them, so the comparison also requires each road to have its
    // lower fort number in `from`.
    std::set<std::pair<int, int>> roads;
    for (const boardart::PaintedRoad& r : painted.roads.roads) roads.insert({r.from, r.to});
    EXPECT_EQ(roads, linksOf(generated.board)) << GetParam() << ": roads and links differ";

    // Does no range check of its own: x and y must lie inside the picture, whose pixel count was
    // asserted above.
    auto pixelAt = [&](int x, int y) { return rgbOf(picture.pixels[size_t(y) * picture.width + x]); };
    const roadpixels::Rgb8 bed = rgbOf(painted.roads.bed), bridge = rgbOf(painted.roads.bridge);
    for (const boardart::PaintedRoad& r : painted.roads.roads)
        for (double t : roadpixels::alongRoad) {
            auto [x, y] = roadpixels::onCurve({r.ax, r.ay, r.cx, r.cy, r.bx, r.by}, t);
            // only a road over water may show as a bridge (its wood is near many brown grounds)
            EXPECT_TRUE(roadpixels::roadAt(pixelAt, picture.width, picture.height, x, y, bed,
                                           r.bridged ? bridge : bed))
                << GetParam() << ": road " << r.from << "-" << r.to << " not visible at t=" << t;
        }

    // The road checks above are EXPECTs, so the screenshot is still written when a road fails and
    // can be looked at.
    fs::create_directories(shotFolder);
    const fs::path shot = shotFolder / (std::string("generated-") + GetParam() + ".png");
    EXPECT_EQ(cairo_surface_write_to_png(surfaceOf(picture).get(), shot.c_str()), CAIRO_STATUS_SUCCESS)
        << shot;
}

TEST(BoardPainting, TheSameCodePaintsTheSamePicturesAtTheShippedSizes) {
    const match::GeneratedBoard board = match::generateBoard({match::BoardSize::Medium, 48213});
    const Painted first = paint(board);
    // The first painting went through single steps and this one through paintBoard, so equal
    // pixels also show that both ways agree.
    const Picture again = boardart::paintBoard(board);
    EXPECT_TRUE(first.board.pixels == again.pixels) << "the same board painted twice differs";
    EXPECT_TRUE(first.backdrop.pixels == boardart::paintBackdrop(board).pixels);
    EXPECT_EQ(first.backdrop.width, boardart::backdropPixelWidth);
    EXPECT_EQ(first.backdrop.height, boardart::backdropPixelHeight);
    for (const Picture* p : {&first.board, &first.backdrop}) {
        ASSERT_EQ(p->pixels.size(), size_t(p->width) * p->height);
        size_t seeThrough = 0;
        for (std::uint32_t px : p->pixels) seeThrough += (px >> 24) != 0xff;
        EXPECT_EQ(seeThrough, 0u) << "a board picture is opaque everywhere";
    }
    // A neighbouring code is another board on another ground.
    const Picture other = boardart::paintBoard(match::generateBoard({match::BoardSize::Medium, 48214}));
    // Counts pixels equal at the same index, which relies on both boards being painted at one
    // size.
    size_t same = 0;
    for (size_t i = 0; i < other.pixels.size(); ++i) same += other.pixels[i] == first.board.pixels[i];
    EXPECT_LT(same, other.pixels.size() / 10);
}

// The three sizes beside a shipped board on one sheet (shipped at the top left), each at half size.
TEST(BoardPainting, ScreenshotsBesideAShippedBoard) {
    const fs::path shipped = fs::path(FORTLINK_DEFAULT_RESOURCES) / "map/bg_7.png";
    if (!fs::exists(shipped)) GTEST_SKIP() << "no shipped board pictures in " << shipped.parent_path();
    // The 8 extra pixels are the margins: 2 at the edge, half a picture, 4 between, half a
    // picture, 2 at the far edge.
    SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, boardart::pictureWidth + 8,
                                                boardart::pictureHeight + 8),
                     cairo_surface_destroy);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.15, 0.1, 0.06);
    cairo_paint(cr);
    // Slots run row by row: 0 top left, 1 top right, 2 bottom left, 3 bottom right. Save and
    // restore keep one slot's shift and scale from adding to the next.
    auto place = [&](cairo_surface_t* picture, int slot) {
        cairo_save(cr);
        cairo_translate(cr, 2 + (slot % 2) * (boardart::pictureWidth / 2 + 4),
                        2 + (slot / 2) * (boardart::pictureHeight / 2 + 4));
        // Scaling comes after the translation, so the slot offsets stay in sheet pixels; the other
        // way round they would be halved too.
        cairo_scale(cr, 0.5, 0.5);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    SurfacePtr ship(cairo_image_surface_create_from_png(shipped.c_str()), cairo_surface_destroy);
    // Cairo reports a failed load through the surface's status, not through a null pointer.
    ASSERT_EQ(cairo_surface_status(ship.get()), CAIRO_STATUS_SUCCESS);
    place(ship.get(), 0);
    int slot = 1;
    for (match::BoardCode code :
         {match::BoardCode{match::BoardSize::Small, 42}, match::BoardCode{match::BoardSize::Medium, 48213},
          match::BoardCode{match::BoardSize::Large, 7}})
        place(surfaceOf(boardart::paintBoard(match::generateBoard(code))).get(), slot++);
    cairo_destroy(cr);
    fs::create_directories(shotFolder);
    const fs::path out = shotFolder / "shipped-7-and-generated-S-M-L.png";
    EXPECT_EQ(cairo_surface_write_to_png(sheet.get(), out.c_str()), CAIRO_STATUS_SUCCESS) << out;
}

}  // namespace
