#pragma once
// A board painter for screens tested on FixedAssets (no real pictures): it takes a few steps
// per board, as the real one takes a few frames, and counts the boards it was asked to paint.
// What it paints is one flat colour; the real painter is tested with the real renderer.
#include <memory>
#include <vector>

#include "screens/BoardPictures.h"

namespace support {

struct StandInPainter {
    int steps = 3;
    bool fail = false;  // every painting ends without pictures (a painter that could not run)
    std::vector<match::BoardCode> painted;

    screens::BoardPictures::Painter painter() {
        return
            [this](const match::GeneratedBoard& board) -> std::unique_ptr<screens::BoardPictures::Painting> {
                painted.push_back(board.code);
                return std::make_unique<Painting>(steps, fail);
            };
    }

    struct Painting : screens::BoardPictures::Painting {
        Painting(int steps, bool fail) : left(steps), total(steps), fails(fail) {}
        bool step() override { return --left <= 0; }
        bool failed() const override { return fails; }
        double progress() const override { return 1.0 - double(left) / double(total); }
        screens::BoardPictures::Painted take() override {
            auto flat = [](int w, int h) {
                return screens::BoardPictures::Picture{
                    w, h, std::vector<std::uint32_t>(std::size_t(w * h), 0xff6a8a3au)};
            };
            return {flat(960, 640), flat(668, 484), flat(240, 190)};
        }
        int left, total;
        bool fails;
    };
};

}  // namespace support
