#include "matchscreen/BoardView.h"

#include "match/TurnController.h"
#include "matchscreen/MatchViewParts.h"
#include "presentation/ViewContext.h"

namespace match {

BoardView::BoardView(presentation::ViewContext& view, engine::Group& layer, const MatchState& state,
                     Options options, FortTouched touched)
    : view(view),
      board(layer),
      state(state),
      options(options),
      touched(std::move(touched)),
      nodes(view.rt.display, *view.sheets, view.rt.managedTimers, view.rt.managedTransitions) {}

void BoardView::build(int pictureMap) {
    const double W = view._W, H = view._H;
    newBoardPicture(view, board, pictureMap);
    for (const Fort& fort : state.allForts()) {
        // The design board is centred on the screen.
        const double x = W / 2 - 480 + fort.x;
        const double y = H / 2 - 320 + fort.y - options.lift;
        std::unique_ptr<FortToken> token = nodes.createNode(board, x, y, fort.getYield(), fort.kind);
        if (options.ownersAtBuild) {
            token->setFlag(fort.getFlag(), state.colourImageKey(fort.getFlag()));
            token->setNumber(fort.getNumber());
            if (options.fog && !fort.numberShown()) token->hide();
        }
        const int no = fort.no;
        token->touchArea()->addTouchListener([this, no](const engine::TouchEvent& e) {
            if (e.phase == engine::TouchPhase::Began) {
                view.rt.input.setFocus(e.target, e.id);
                touched(no);
            }
            return true;
        });
        tokens.push_back(std::move(token));
    }
}

void BoardView::drawOwners() {
    for (const Fort& fort : state.allForts()) {
        FortToken& token = at(fort.no);
        token.setFlag(fort.getFlag(), state.colourImageKey(fort.getFlag()));
        token.setNumber(fort.getNumber());
        if (options.fog && !fort.numberShown()) token.hide();
    }
}

BoardView::Touch BoardView::touch(int fortNo, const TurnController& controller) {
    if (!state.humanTurn || state.panelShowing || state.matchOver) return {};
    if (!selection) {
        if (!controller.canSelect(fortNo)) return {};
        select(fortNo);
        return {Touch::Kind::Selected, {}};
    }
    const int from = *selection;
    if (controller.canAttack(from, fortNo)) {
        dropSelection();
        return {Touch::Kind::Attack, Move::attack(from, fortNo)};
    }
    clearSelection();
    return {Touch::Kind::Cleared, {}};
}

void BoardView::select(int fortNo) {
    FortToken& t = at(fortNo);
    view.music->selectNum();
    addRing(view, board, t, options.ringTurnMs);
    t.move();
    selection = fortNo;
}

void BoardView::clearSelection() {
    if (!selection) return;
    FortToken& t = at(*selection);
    removeRing(t);
    t.cancel();
    selection.reset();
}

void BoardView::blinkForts(int colour) {
    for (auto& t : tokens)
        if (t->getFlag() == colour) t->began();
}

void BoardView::removeRings() {
    for (auto& t : tokens) removeRing(*t);
}

std::vector<const FortToken*> BoardView::allTokens() const {
    std::vector<const FortToken*> all;
    for (const auto& t : tokens) all.push_back(t.get());
    return all;
}

const FortToken* BoardView::token(int fortNo) const {
    if (fortNo < 1 || fortNo > int(tokens.size())) return nullptr;
    return tokens[static_cast<std::size_t>(fortNo - 1)].get();
}

engine::Point BoardView::fortScreenPosition(int fortNo) const {
    const FortToken* t = token(fortNo);
    if (!t || !t->group()) return {};
    return t->group()->localToContent(0, 0);
}

void BoardView::fortFlagChanged(const Fort& fort, const std::string& imageKey) {
    at(fort.no).setFlag(fort.getFlag(), imageKey);
}

void BoardView::fortNumberChanged(const Fort& fort) { at(fort.no).setNumber(fort.getNumber()); }

void BoardView::fortNumberShown(const Fort& fort, bool shown) {
    if (!options.fog) return;
    FortToken& t = at(fort.no);
    if (shown == !t.isNumberHidden()) return;
    shown ? t.show() : t.hide();
}

}  // namespace match
