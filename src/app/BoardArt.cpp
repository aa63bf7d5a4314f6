#include "app/BoardArt.h"

#if FORTLINK_BOARD_PAINTER
#include "boardart/BoardPainter.h"
#endif

namespace app {

#if FORTLINK_BOARD_PAINTER
namespace {

class ArtPainting : public screens::BoardPictures::Painting {
public:
    explicit ArtPainting(const match::GeneratedBoard& board) : painting(board) {}
    bool step() override { return painting.step(); }
    double progress() const override { return painting.progress(); }
    bool failed() const override { return painting.failed(); }
    screens::BoardPictures::Painted take() override {
        auto picture = [](boardart::Picture p) {
            return screens::BoardPictures::Picture{p.width, p.height, std::move(p.pixels)};
        };
        return {picture(painting.takeBoard()), picture(painting.takeBackdrop()), {}};
    }

private:
    boardart::BoardPainting painting;
};

}  // namespace

screens::BoardPictures::Painter boardArtPainter() {
    return [](const match::GeneratedBoard& board) -> std::unique_ptr<screens::BoardPictures::Painting> {
        return std::make_unique<ArtPainting>(board);
    };
}
#else
// A build without the painter's libraries (the web build until they carry cairo) shows no
// generated board: the chooser says so, and nothing pretends to be one.
screens::BoardPictures::Painter boardArtPainter() { return {}; }
#endif

}  // namespace app
