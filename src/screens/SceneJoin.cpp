/*
 * Takes a six-digit code from a digit pad and starts an online join with it. The pad gets show()
 * as its callback, which rebuilds the code line from the digits the pad holds, so the scene keeps
 * no copy of them. join() answers a short code or a null app.online with a sound and a hint, and
 * otherwise joins before changing to the lobby.
 */
#include "screens/SceneJoin.h"

#include <nlohmann/json.hpp>

#include "screens/BackButton.h"
#include "screens/OnlineLook.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

void SceneJoin::create(const engine::SceneParams&) {
    const double W = app.contentWidth, H = app.contentHeight, cx = W / 2, cy = H / 2;
    OnlineLook::panelScreen(app, view());
    OnlineLook::text(app, view(), "joinTitle", "Join a match", cx - 200, cy - 200, 34);
    codeText = OnlineLook::text(app, view(), "typedCode", "", cx - 200, cy - 110, 56);
    hint = OnlineLook::text(app, view(), "joinHint", "Type the code the host's screen shows.", cx - 200,
                            cy - 40, 20);
    hint->setWrap(300, engine::Text::Align::Center);
    pad = std::make_unique<DigitPad>(app, view(), DigitPad::Place{cx + 170, cy - 170}, 6, [this] { show(); });
    OnlineLook::button(app, view(), "padJoin", "Join", cx - 200, cy + 150, 220, 70, [this] { join(); });
    newBackButton(app, view(), [this] { app.s->gotoSceneMenu(); });
    show();
}

void SceneJoin::enter(const engine::SceneParams&) {
    const std::string& from = app.rt.scenes.previousName();
    // The name check keeps this scene from removing itself.
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
}

void SceneJoin::join() {
    const std::string& typed = pad->typed();
    if (typed.size() != 6) {
        app.music->ui_incorrect();
        if (auto h = hint.get()) h->setText("A match code has six digits.");
        return;
    }
    if (!app.online) {
        app.music->ui_incorrect();
        if (auto h = hint.get()) h->setText(online::OnlineSession::unreachableMessage);
        return;
    }
    app.music->ui_correct();
    // Joining comes first because the lobby reads app.online's session as soon as it is created.
    app.online->join(typed);
    app.s->gotoSceneLobby();
}

void SceneJoin::show() {
    const std::string& typed = pad->typed();
    std::string shown;
    // Untyped places show as underscores and a space parts the halves: "4821" becomes "482 1__".
    for (std::size_t i = 0; i < 6; ++i) {
        if (i == 3) shown += ' ';
        shown += i < typed.size() ? typed[i] : '_';
    }
    if (auto t = codeText.get()) t->setText(shown);
}

void SceneJoin::dump(nlohmann::json& out) const { out["join"] = {{"typed", pad ? pad->typed() : ""}}; }

}  // namespace screens
