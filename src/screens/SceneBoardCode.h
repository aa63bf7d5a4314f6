#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "match/BoardGenerator.h"
#include "screens/DigitPad.h"

namespace screens {

struct ScreenContext;

// A friend's board by its code: the size (S, M or L) and the number on a digit pad, then "Show
// board", which opens the map chooser's new-board page on that board (the same board on every
// device). A code that is not one is refused in a player's words and the screen stays. Back
// returns to the chooser.
class SceneBoardCode : public engine::Scene {
public:
    explicit SceneBoardCode(ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void dump(nlohmann::json& out) const override;

    // What the keys call.
    void chooseSize(match::BoardSize size);
    void typeDigit(int digit) { pad->typeDigit(digit); }
    void eraseDigit() { pad->eraseDigit(); }
    void showBoard();

private:
    void show();

    ScreenContext& app;
    std::unique_ptr<DigitPad> pad;
    std::optional<match::BoardSize> size;
    engine::Ref<engine::Text> codeText, hint;
    engine::Ref<engine::Rect> selection;
    engine::DisplayRef sizeKeys[3];
};

}  // namespace screens
