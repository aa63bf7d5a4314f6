#pragma once
#include <memory>
#include <string>

#include "engine/SceneManager.h"
#include "engine/Text.h"
#include "screens/DigitPad.h"

namespace screens {

struct ScreenContext;

// Joining a friend's online match: a digit pad for the six-digit code the host's lobby shows,
// a key that takes the last digit back, and "Join", which asks the match server for a seat and
// goes to the lobby (where a wrong code or an unreachable server is said). Back returns to the
// menu.
class SceneJoin : public engine::Scene {
public:
    explicit SceneJoin(ScreenContext& app) : app(app) {}

    void create(const engine::SceneParams& params) override;
    void enter(const engine::SceneParams& params) override;
    void dump(nlohmann::json& out) const override;

    // The pad's keys, as their buttons call them.
    void typeDigit(int digit) { pad->typeDigit(digit); }
    void eraseDigit() { pad->eraseDigit(); }
    void join();

private:
    void show();

    ScreenContext& app;
    std::unique_ptr<DigitPad> pad;
    engine::Ref<engine::Text> codeText, hint;
};

}  // namespace screens
