/*
 * Builds the code entry screen and turns its two inputs, the optional size and the pad's digits,
 * into a map number. The size keys and the pad's callback both end in show(), which redraws the
 * code and puts the standing hint back. showBoard() reads both inputs and either leaves a reason
 * in the hint or hands the number to the map chooser.
 */
#include "screens/SceneBoardCode.h"

#include <nlohmann/json.hpp>

#include "screens/BackButton.h"
#include "screens/OnlineLook.h"
#include "screens/Scenes.h"
#include "screens/ScreenContext.h"

namespace screens {

namespace {

constexpr match::BoardSize sizes[] = {match::BoardSize::Small, match::BoardSize::Medium,
                                      match::BoardSize::Large};
constexpr std::size_t numberDigits = 5;  // 1 to 99999
const std::string askHint = "Choose the size, then type the number of your friend's board.";

}  // namespace

void SceneBoardCode::create(const engine::SceneParams&) {
    auto& d = app.rt.display;
    const double W = app.contentWidth, H = app.contentHeight, cx = W / 2, cy = H / 2;
    OnlineLook::panelScreen(app, view());
    OnlineLook::text(app, view(), "boardCodeTitle", "Board code", cx - 200, cy - 215, 34);
    codeText = OnlineLook::text(app, view(), "typedBoardCode", "", cx - 200, cy - 40, 56);
    hint = OnlineLook::text(app, view(), "boardCodeHint", askHint, cx - 200, cy + 40, 20);
    hint->setWrap(330, engine::Text::Align::Center);
    // The size keys in a row above the code, the chosen one framed.
    selection = d.newRect(view(), 0, 0, 106, 86);
    selection->fill = {250, 226, 170, 255};
    selection->isVisible = false;
    selection->name = "boardCodeSelectedSize";
    for (std::size_t i = 0; i < 3; ++i) {
        const match::BoardSize s = sizes[i];
        const std::string letter(1, match::boardSizeLetter(s));
        // The keys stand at cx - 300, cx - 200 and cx - 100, so the row is centred over the code.
        // The handler copies s, as it outlives the loop.
        sizeKeys[i] = OnlineLook::button(app, view(), "size" + letter, letter, cx - 300 + 100.0 * double(i),
                                         cy - 135, 92, 72, [this, s] { chooseSize(s); });
    }
    pad = std::make_unique<DigitPad>(app, view(), DigitPad::Place{cx + 170, cy - 170}, numberDigits,
                                     [this] { show(); });
    OnlineLook::button(app, view(), "boardCodeShow", "Show board", cx - 200, cy + 150, 240, 70,
                       [this] { showBoard(); });
    newBackButton(app, view(), [this] { app.s->gotoSceneMap(); });
    // Comes after the pad is made, because show() reads its digits unchecked. With no size and no
    // digits it draws "_-_____".
    show();
}

void SceneBoardCode::enter(const engine::SceneParams&) {
    // The name test keeps the scene from removing itself when it is entered from itself.
    const std::string& from = app.rt.scenes.previousName();
    if (!from.empty() && from != name()) app.rt.scenes.removeScene(from);
}

void SceneBoardCode::chooseSize(match::BoardSize s) {
    app.music->ui_correct();
    size = s;
    for (std::size_t i = 0; i < 3; ++i)
        if (sizes[i] == s)
            if (auto* key = sizeKeys[i].get(); key && selection) {
                selection->x = key->x;
                selection->y = key->y;
                selection->isVisible = true;
            }
    // Also clears a refusal left in the hint by showBoard().
    show();
}

void SceneBoardCode::showBoard() {
    std::string why;
    std::optional<match::BoardCode> code;
    // The first two cases leave code empty and so fall into the refusal below. Only a size with
    // digits reaches the parser, as "M-482" for example.
    if (!size)
        why = "Choose the size first: S, M or L.";
    else if (pad->typed().empty())
        why = "Type the board's number, from 1 to 99999.";
    else
        code = match::parseBoardCode(std::string(1, match::boardSizeLetter(*size)) + "-" + pad->typed(), why);
    if (!code) {
        app.music->ui_incorrect();
        if (auto* h = hint.get()) h->setText(why);
        return;
    }
    app.music->ui_correct();
    app.s->gotoSceneMap(match::generatedMapNumber(*code));
}

// The code as it stands: "M-482__" while it is typed.
void SceneBoardCode::show() {
    std::string shown = size ? std::string(1, match::boardSizeLetter(*size)) : "_";
    shown += '-';
    shown += pad->typed();
    // The pad is built with the same numberDigits, so the unsigned difference must not fall below
    // zero. "482" leaves 5 - 3 = 2 blanks.
    shown.append(numberDigits - pad->typed().size(), '_');
    if (auto* t = codeText.get()) t->setText(shown);
    if (auto* h = hint.get()) h->setText(askHint);
}

void SceneBoardCode::dump(nlohmann::json& out) const {
    // Before create() there is no pad or hint, and each is then written as an empty string.
    out["boardCode"] = {{"size", size ? std::string(1, match::boardSizeLetter(*size)) : ""},
                        {"typed", pad ? pad->typed() : ""},
                        {"hint", hint ? hint->text() : ""}};
}

}  // namespace screens
