#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Timers.h"
#include "screens/Scenes.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The transit scene every match start, resume and restart passes through. It shows its picture,
// discards the scene it came from (so a restart builds the match anew), prepares the target 1 ms
// later and changes to it 1000 ms after entering. A generated board whose pictures are not
// painted yet is painted first, with "Drawing the board" and a bar once it takes longer than a
// frame; the target is prepared when the pictures are there, and shown no sooner than 1000 ms
// after entering.
class SceneLoading : public engine::Scene {
public:
    static constexpr int prepareMs = 1;
    static constexpr int changeMs = 1000;

    explicit SceneLoading(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;

    // The generated map being painted before the match is prepared (0 when none).
    int painting() const { return paintingMap; }

private:
    void takeParams(const engine::SceneParams& params);
    std::optional<int> matchMap() const;
    void prepareAndChange(int prepareAfterMs, int changeAfterMs);
    void showProgress();

    screens::ScreenContext& app;
    std::string target;
    engine::SceneParams values;
    engine::TimerHandle prepareTimer, changeTimer, progressTimer;
    engine::Ref<engine::Group> progress;
    int paintingMap = 0;
    std::int64_t enteredAt = 0;
};

}  // namespace screens
