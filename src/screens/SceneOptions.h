#pragma once
#include <array>

#include "engine/SceneManager.h"
#include "presentation/ui.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The options overlay over the menu: music, sound and odds switches and the game speed. The
// audio settings store music and sound themselves; the odds badges' switch ("odds") and the
// speed are written to the progress database at once. The panel drops in from above; only its
// close button ends the overlay.
class SceneOptions : public engine::Scene {
public:
    explicit SceneOptions(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;

private:
    void makeToggles(double cx, double y, double spread);
    void makeSpeed(double cx, double y, double spread);
    bool onMusicTouch(const engine::TouchEvent& e);
    bool onSoundTouch(const engine::TouchEvent& e);
    bool onOddsTouch(const engine::TouchEvent& e);
    void selectSpeed(int speed);
    void showMusic(bool on);
    void showSound(bool on);
    void showOdds(bool on);

    screens::ScreenContext& app;
    engine::Ref<engine::Group> panel;
    engine::Ref<presentation::Button> musicToggle, soundToggle, oddsToggle;
    std::array<engine::Ref<presentation::Button>, 3> speedItems;
    std::array<int, 3> speedListeners{};
};

}  // namespace screens
