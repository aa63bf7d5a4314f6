/*
 * Builds and animates the parts of the match's view: the board over its backdrop, rings and fights
 * on forts, portraits, scores and the mercenary bonus. The functions keep no state of their own;
 * they work on the groups, tokens and handles passed in, and a token's attackPicture is the one
 * slot that its ring and its fight animation share. An attack runs through showAttackStart,
 * showBattlePanel and showBattleOutcome in turn. Timed steps capture references and look the
 * object up again when they fire, since the scene may have removed it by then.
 */
#include "matchscreen/MatchViewParts.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "presentation/ViewContext.h"
#include "presentation/frameNames.h"

namespace match {

engine::Ref<engine::Image> newBoardPicture(presentation::ViewContext& app, engine::Group& board, int map) {
    namespace names = presentation::frameNames;
    const double W = app._W, H = app._H;
    // The backdrop is half-resolution art scaled up, and only its rim past the board picture is
    // ever seen. Drawn whole it would be scaled under the board on every frame (about a
    // millisecond on the software renderer), so it is cut into the four strips around the board.
    constexpr int pw = names::backdropSizeW / 2, ph = names::backdropSizeH / 2;
    // Measured in the backdrop's half-resolution pixels: the 960 by 640 board covers 480 by 320 of
    // them.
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
    // Frames count from 1 in the order listed above, and the side test below relies on that order:
    // 1 and 2 are top and bottom, 3 and 4 the sides.
    for (int i = 1; i <= strips->numFrames(); ++i) {
        const engine::ImageSheet::Frame& f = *strips->frame(i);
        auto strip = app.rt.display.newImageRect(board, strips, i, 2.0 * f.width, 2.0 * f.height);
        // The doubled backdrop is centred, so its left edge lies at W / 2 - pw. A frame starts 2 *
        // f.x further on, and f.width is half its doubled width, which gives its centre. The top
        // strip, with f.x 0 and f.width pw, lands on W / 2.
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
    // Added after the strips, so it is drawn over them.
    auto picture = app.rt.display.newImage(board, "map/bg_" + std::to_string(map) + ".png");
    picture->x = W / 2;
    picture->y = H / 2;
    picture->backdrop = true;  // a window of another shape shows the ground, not the board's mirror
    return picture;
}

namespace {

constexpr int fightFrames = 5;
constexpr int fightFrameW = 62;
constexpr int fightFrameH = 63;
constexpr int fightMs = 600;
constexpr double scoreTextY = 63;
constexpr int scoreTextSize = 30;
constexpr double markerBelow = 70;
constexpr int countDelayMs = 1000;
constexpr int countStepMs = 100;
constexpr int bonus = 10;

}  // namespace

// Reads the leading number and ignores what follows it: "12 x" gives 12. When no digit could be
// read, strtoll leaves end at the start of the text and the result is 0.
long long shownNumber(const std::string& text) {
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : v;
}

// The frames lie side by side in one row of 310 by 63 pixels; fight_3, for example, starts at x =
// 124.
std::shared_ptr<engine::ImageSheet> newFightSheet() {
    std::vector<engine::ImageSheet::Frame> frames;
    for (int i = 0; i < fightFrames; ++i)
        frames.push_back({"fight_" + std::to_string(i + 1), i * fightFrameW, 0, fightFrameW, fightFrameH});
    return std::make_shared<engine::ImageSheet>("image/fight_2.png", fightFrameW * fightFrames, fightFrameH,
                                                frames);
}

// The token's slot is overwritten without looking at what it held, so a caller deals with an older
// picture first, as showAttackStart does by adding a ring only to an empty slot.
void addRing(presentation::ViewContext& app, engine::Group& board, FortToken& token, int turnMs) {
    auto ring = app.rt.display.newImage(board, "image/fight_1.png");
    ring->x = token.group()->x;
    ring->y = token.group()->y;
    ring->name = "ring";
    app.special->rotate(ring, 360, turnMs, 0);
    token.attackPicture = ring;
}

// Works for a ring and a fight sprite alike, and does no harm on a token that has neither: the
// picture is removed only if it still exists, and the slot is emptied either way.
void removeRing(FortToken& token) {
    if (auto* p = token.attackPicture.get()) p->removeSelf();
    token.attackPicture = {};
}

void showAttackStart(presentation::ViewContext& app, engine::Group& board,
                     const std::shared_ptr<engine::ImageSheet>& fight, FortToken& attacker,
                     FortToken& defender, int ringTurnMs) {
    if (!attacker.attackPicture) addRing(app, board, attacker, ringTurnMs);
    // One pass through the five frames in 600 ms, so 120 ms a frame. Nothing here removes the
    // sprite when it ends; it stays in the defender's slot until removeRing or the next attack on
    // that fort takes it off.
    engine::SpriteSequence seq;
    seq.name = "fight";
    seq.start = 1;
    seq.count = fightFrames;
    seq.time = fightMs;
    seq.loopCount = 1;
    auto sprite = app.rt.display.newSprite(board, fight, {seq});
    sprite->x = defender.group()->x;
    sprite->y = defender.group()->y;
    sprite->name = "fight";
    sprite->play();
    // The defender may still carry a picture from an earlier attack. It has to go before the slot
    // is reassigned, or nothing would refer to it any more and it would stay on the board.
    if (auto* old = defender.attackPicture.get()) old->removeSelf();
    defender.attackPicture = sprite;
}

// The race table is indexed by colour number, so the colours in the report pick the races
// directly. The two heights are screen positions, which the caller has to work out from the board.
void showBattlePanel(BattlePanel& panel, const MatchState& state, const AttackReport& report,
                     double attackerScreenY, double defenderScreenY, bool shown) {
    BattlePanel::Sides sides;
    sides.attackerRace = state.raceTable[report.colour];
    sides.defenderRace = state.raceTable[report.defenderColour];
    sides.attackerScreenY = attackerScreenY;
    sides.defenderScreenY = defenderScreenY;
    panel.show(report, sides, shown);
}

// Expects the panel to have been given this same report's roll before. The fight animation is left
// on the defender, for the caller to clear with removeRing.
void showBattleOutcome(presentation::ViewContext& app, BattlePanel& panel, engine::Group& board,
                       const AttackReport& report, FortToken& attacker, FortToken& defender, ShieldLook look,
                       bool panelShown) {
    if (report.captured) {
        app.music->attackwin();
    } else {
        app.music->attacklose();
        auto shield = app.frame(board, "dun");
        shield->x = defender.group()->x;
        shield->y = defender.group()->y;
        shield->name = "shield";
        engine::TransitionProps fade;
        fade.alpha = look.alpha;
        // The callback holds a reference instead of the object, so a shield already removed along
        // with the board is simply skipped.
        engine::DisplayRef ref = shield;
        app.rt.managedTransitions.to(shield, fade, engine::timed(look.fadeMs, 0, [ref] {
                                         if (auto* s = ref.get()) s->removeSelf();
                                     }));
    }
    panel.flickerLoser(report.captured);
    attacker.cancel();
    if (panelShown) app.music->prepare();
}

// The face and its eliminated counterpart become the two pictures of one button. With an empty
// `eliminated` the button gets no second picture.
PortraitParts newPortrait(presentation::ViewContext& app, engine::Group& bar, const std::string& face,
                          const std::string& eliminated, double x, double y) {
    presentation::ButtonOptions o;
    o.defaultSrc = engine::DisplayRef(app.frame(bar, face));
    if (!eliminated.empty()) o.overSrc = engine::DisplayRef(app.frame(bar, eliminated));
    o.x = x;
    o.y = y;
    PortraitParts parts;
    parts.pair = app.ui->newImage(bar, std::move(o));
    parts.pair->name = "portrait";
    // Created inside the button's group after the faces, so it covers them and moves with the
    // portrait. The caller shows or hides it through the returned reference.
    parts.dim = app.frame(*parts.pair, "q_25");
    // The dimming must lie exactly over the face, so it takes the position the button gave its
    // default picture.
    if (auto* faceImage = parts.pair->defaultImage()) {
        parts.dim->x = faceImage->x;
        parts.dim->y = faceImage->y;
    }
    parts.dim->name = "q_25";
    return parts;
}

engine::Ref<engine::Text> newScoreText(presentation::ViewContext& app, engine::Group& scoreLayer, double x) {
    auto score = app.rt.display.newText(
        scoreLayer, {"0", app.front, scoreTextSize + app.frontSize, engine::Color{255, 255, 255, 255}});
    // Anchored by the top edge, so a change of font size makes the text grow downwards and not up
    // into the portrait. countMercenaryBonus also measures its marker from this edge.
    score->anchorY = 0;
    score->x = x + app.frontX;
    score->y = scoreTextY + app.frontY;
    return score;
}

// The texts are indexed by colour number, so entry 0 is not used. References whose text is gone
// are skipped.
void showScores(std::span<const engine::Ref<engine::Text>> texts, const MatchState& state, bool holdColour1) {
    // Bounded by both the colours in play and the texts supplied: 4 colours with 3 entries write
    // colours 1 and 2. An empty span gives -1 and the loop does not run.
    const int last = std::min(state.colours, int(texts.size()) - 1);
    for (int c = 1; c <= last; ++c) {
        if (c == 1 && holdColour1) continue;
        if (auto* t = texts[static_cast<std::size_t>(c)].get()) t->setText(std::to_string(state.scores[c]));
    }
}

// When the layer no longer exists nothing slides and `landed` is not called, so a caller must not
// count on it in that case.
void slideScoreBar(presentation::ViewContext& app, const engine::Ref<engine::Group>& scoreLayer, bool show,
                   int ms, double lift, engine::TransitionHandle& slide, std::function<void()> landed) {
    auto* layer = scoreLayer.get();
    if (!layer) return;
    engine::TransitionProps to;
    to.y = show ? 0 : -lift;
    // A bar coming back must be visible before it moves; one going away stays visible until its
    // slide has ended, when the callback hides it.
    if (show) layer->isVisible = true;
    app.rt.managedTransitions.cancel(slide);
    slide = app.rt.managedTransitions.to(scoreLayer, to,
                                         engine::timed(ms, 0, [scoreLayer, show, landed = std::move(landed)] {
                                             if (auto* l = scoreLayer.get()) l->isVisible = show;
                                             if (landed) landed();
                                         }));
}

// Positions are copied without conversion, so the layer, the button and the score need coordinates
// that match. Zero flights draw nothing.
void flyMercenaries(presentation::ViewContext& app, engine::Group& layer, const engine::DisplayObject& button,
                    const engine::DisplayObject& score, int flights) {
    for (int i = 0; i < flights; ++i) {
        auto fly = app.frame(layer, "fly_0" + std::to_string(app.rt.random.uniform(1, 4)));
        fly->x = button.x;
        fly->y = button.y;
        fly->name = "fly";
        engine::TransitionProps to;
        to.x = score.x;
        to.y = score.y;
        // Flights last between 100 and 2000 ms in steps of 100, so pictures that start together
        // arrive spread out. A draw of 7 takes 700 ms.
        const int ms = app.rt.random.uniform(1, 20) * 100;
        engine::DisplayRef ref = fly;
        app.rt.managedTransitions.to(fly, to, engine::timed(ms, 0, [ref] {
                                         if (auto* f = ref.get()) f->removeSelf();
                                     }));
    }
}

// The marker is placed at once, while the counting waits for the timer. `app` is captured by
// reference and must outlive both the delay and the count.
void countMercenaryBonus(presentation::ViewContext& app, const engine::Ref<engine::Text>& score,
                         const engine::Ref<engine::Image>& marker, std::function<void()> counted) {
    if (auto* t = score.get())
        if (auto* m = marker.get()) {
            m->x = t->x;
            m->y = t->y + markerBelow;
            m->isVisible = true;
        }
    app.rt.managedTimers.performWithDelay(
        countDelayMs, [&app, score, marker, counted = std::move(counted)](int) {
            auto* t = score.get();
            if (!t) return;
            // The start value is read from the text now, not when the delay began, so a score
            // changed in between is counted on from its new value: "40" runs to 50. If the text is
            // gone by then, neither the count nor `counted` runs.
            const long long from = shownNumber(t->text());
            app.special->coins(score, from, from + bonus, countStepMs, [marker, counted] {
                if (auto* m = marker.get()) m->isVisible = false;
                if (counted) counted();
            });
        });
}

}  // namespace match
