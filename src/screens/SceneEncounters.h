#pragma once
#include <array>

#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "presentation/ui.h"
#include "screens/EncounterSlots.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The encounter set-up between the map chooser and a new match: who sits in the five opponent
// slots, the difficulty (stored the moment it is tapped), the hint stock, start and back.
class SceneEncounters : public engine::Scene {
public:
    static constexpr double rowSpacing = 84;
    static constexpr int difficultyCount = 4;  // easy, normal, hard, expert ("ishard" 0 to 3)

    explicit SceneEncounters(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

    const EncounterSlots& slots() const { return table; }

private:
    void showMapPicture(double x, double y);
    void makeDifficulty(double cx, double y);
    void makeRows(double x, double top);
    void makeHints(double x, double y);
    void makeStartAndBack(double startX, double startY, const engine::Bounds& panel);

    void selectDifficulty(int ishard);
    void showSlot(int slot);
    void showHints();
    void start();

    screens::ScreenContext& app;
    int map = 0;
    EncounterSlots table;
    std::array<engine::Ref<presentation::Button>, difficultyCount> difficulty;
    std::array<int, difficultyCount> difficultyListeners{};
    engine::Ref<engine::Image> minusScore, plusScore;
    std::array<engine::Ref<engine::Group>, EncounterSlots::count> rowPicture;
    engine::Ref<engine::Group> hints;
};

}  // namespace screens
