#include "matchscreen/BoardView.h"

#include <memory>
#include <vector>

#include "match/TurnController.h"
#include "presentation/ViewContext.h"
#include "presentation/frameNames.h"

namespace match {

namespace {

constexpr int fightFrames = 5;
constexpr int fightFrameW = 62;
constexpr int fightFrameH = 63;
constexpr int fightMs = 600;

// The board picture of a map centred on the content area, over its wider backdrop of the same
// ground, so wide content areas and a dragged camera show terrain rather than black at the edges.
void newBoardPicture(presentation::ViewContext& app, engine::Group& board, int map) {
    namespace names = presentation::frameNames;
    const double W = app.contentWidth, H = app.contentHeight;
    // The backdrop is half-resolution art scaled up, and only its rim past the board picture is
    // ever seen. Drawn whole it would be scaled under the board on every frame (about a
    // millisecond on the software renderer), so it is cut into the four strips around the board.
    constexpr int pw = names::backdropSizeW / 2, ph = names::backdropSizeH / 2;
    constexpr int boardW = 960 / 2, boardH = 640 / 2;
    constexpr int left = (pw - boardW) / 2, top = (ph - boardH) / 2;
    static_assert(left > 0 && top > 0, "the backdrop must reach past the board on every side");
    auto strips = std::make_shared<engine::ImageSheet>(
        names::backdropFile(map), pw, ph,
        std::vector<engine::ImageSheet::Frame>{
            {"backdrop_top", 0, 0, pw, top},
            {"backdrop_bottom", 0, top + boardH, pw, ph - top - boardH},
            {"backdrop_left", 0, top, left, boardH},
            {"backdrop_right", left + boardW, top, pw - left - boardW, boardH}});
    for (int i = 1; i <= strips->numFrames(); ++i) {
        const engine::ImageSheet::Frame& f = *strips->frame(i);
        auto strip = app.rt.display.newImageRect(board, strips, i, 2.0 * f.width, 2.0 * f.height);
        strip->x = W / 2 - pw + 2.0 * f.x + f.width;
        strip->y = H / 2 - ph + 2.0 * f.y + f.height;
        strip->backdrop = true;
        // A window wider than the backdrop (a long phone) would show bare black past it; the
        // strips run on as their own mirror image instead. The side strips only sideways, so they
        // never cover the top and bottom strips' ground above and below the board.
        bool side = i >= 3;
        strip->marginRepeat = side ? engine::DisplayObject::MarginRepeat::Sideways
                                   : engine::DisplayObject::MarginRepeat::Everywhere;
    }
    // Sized as the design board, so a picture painted after the view was built (a generated
    // board) shows the moment it is there.
    auto picture = app.rt.display.newImageRect(board, "map/bg_" + std::to_string(map) + ".png", 2.0 * boardW,
                                               2.0 * boardH);
    picture->x = W / 2;
    picture->y = H / 2;
    picture->backdrop = true;  // a window of another shape shows the ground, not the board's mirror
}

// The five-frame fight animation played over a defending fort.
std::shared_ptr<engine::ImageSheet> newFightSheet() {
    std::vector<engine::ImageSheet::Frame> frames;
    for (int i = 0; i < fightFrames; ++i)
        frames.push_back({"fight_" + std::to_string(i + 1), i * fightFrameW, 0, fightFrameW, fightFrameH});
    return std::make_shared<engine::ImageSheet>("image/fight_2.png", fightFrameW * fightFrames, fightFrameH,
                                                frames);
}

void removeRing(FortToken& token) {
    if (auto* p = token.attackPicture.get()) p->removeSelf();
    token.attackPicture = {};
}

}  // namespace

BoardView::BoardView(presentation::ViewContext& view, engine::Group& layer, const MatchState& state,
                     Options options, FortTouched touched)
    : view(view),
      board(layer),
      state(state),
      options(options),
      touched(std::move(touched)),
      nodes(view.rt.display, *view.sheets, view.rt.managedTimers, view.rt.managedTransitions),
      fight(newFightSheet()) {}

void BoardView::build(int pictureMap) {
    const double W = view.contentWidth, H = view.contentHeight;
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
    addRing(t);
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

void BoardView::addRing(FortToken& token) {
    auto ring = view.rt.display.newImage(board, "image/fight_1.png");
    ring->x = token.group()->x;
    ring->y = token.group()->y;
    ring->name = "ring";
    view.special->rotate(ring, 360, options.ringTurnMs, 0);
    token.attackPicture = ring;
}

void BoardView::showAttack(int from, int to) {
    FortToken& attacker = at(from);
    FortToken& defender = at(to);
    if (!attacker.attackPicture) addRing(attacker);
    engine::SpriteSequence seq;
    seq.name = "fight";
    seq.start = 1;
    seq.count = fightFrames;
    seq.time = fightMs;
    seq.loopCount = 1;
    auto sprite = view.rt.display.newSprite(board, fight, {seq});
    sprite->x = defender.group()->x;
    sprite->y = defender.group()->y;
    sprite->name = "fight";
    sprite->play();
    if (auto* old = defender.attackPicture.get()) old->removeSelf();
    defender.attackPicture = sprite;
}

void BoardView::showOutcome(BattlePanel& panel, const AttackReport& report, ShieldLook look,
                            bool panelShown) {
    FortToken& defender = at(report.to);
    if (report.captured) {
        view.music->attackwin();
    } else {
        view.music->attacklose();
        auto shield = view.frame(board, "dun");
        shield->x = defender.group()->x;
        shield->y = defender.group()->y;
        shield->name = "shield";
        engine::TransitionProps fade;
        fade.alpha = look.alpha;
        engine::DisplayRef ref = shield;
        view.rt.managedTransitions.to(shield, fade, engine::timed(look.fadeMs, 0, [ref] {
                                          if (auto* s = ref.get()) s->removeSelf();
                                      }));
    }
    panel.flickerLoser(report.captured);
    at(report.from).cancel();
    if (panelShown) view.music->prepare();
}

void BoardView::endAttack(BattlePanel& panel, int from, int to) {
    panel.remove();
    removeRing(at(from));
    removeRing(at(to));
    dropSelection();
}

}  // namespace match
