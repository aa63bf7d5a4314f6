#pragma once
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
// later and changes to it 1000 ms after entering.
class SceneLoading : public engine::Scene {
public:
    static constexpr int prepareMs = 1;
    static constexpr int changeMs = 1000;

    explicit SceneLoading(screens::ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;

private:
    void takeParams(const engine::SceneParams& params);

    screens::ScreenContext& app;
    std::string target;
    engine::SceneParams values;
    engine::TimerHandle prepareTimer, changeTimer;
};

}  // namespace screens
