#pragma once
#include <array>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "engine/Timers.h"
#include "presentation/ui.h"

namespace screens {

struct ScreenContext;

// The lobby of an online match, for the host and for every friend who joined: the six-digit
// code and the QR code of the join address (what a phone's camera opens), each seat's state
// (waiting, joined, away, computer), and for the host a "Computer" button beside each waiting
// seat and "Start" once no seat waits. It follows the session (app.online) on a short timer:
// once the host starts, every device goes on to the match screen; a failure (the server cannot
// be reached, no match has the code) is said on the screen with the way back.
class SceneLobby : public engine::Scene {
public:
    static constexpr int refreshMs = 100;
    static constexpr int seatRows = 5;

    explicit SceneLobby(ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void exit() override;
    void dump(nlohmann::json& out) const override;

private:
    void refresh();
    void showCode();
    std::string seatLine(int row) const;

    ScreenContext& app;
    engine::Ref<engine::Text> title, codeText, status;
    engine::Ref<engine::Group> qr, layer;
    std::array<engine::Ref<engine::Text>, seatRows> seatTexts{};
    std::array<engine::Ref<presentation::Button>, seatRows> computerButtons{};
    engine::Ref<presentation::Button> startButton;
    std::string shownCode;
    engine::TimerHandle ticker;
    bool leaving = false;
};

}  // namespace screens
