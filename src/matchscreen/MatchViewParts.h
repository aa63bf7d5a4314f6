#pragma once
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/Display.h"
#include "match/MatchState.h"
#include "matchscreen/BattlePanel.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/ui.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// The pieces of the match's view that the match screen and the tutorial both draw. Each scene
// keeps its own layers and tokens and passes them in; where the two differ (how fast a ring
// turns, how a shield fades, whether the panel is shown) the difference is an argument.

// The number a score text shows; 0 for anything else.
long long shownNumber(const std::string& text);

// The five-frame fight animation played over a defending fort.
std::shared_ptr<engine::ImageSheet> newFightSheet();

// The turning selection ring over a token, kept as its attack picture.
void addRing(presentation::ViewContext& app, engine::Group& board, FortToken& token, int turnMs);
// Takes the ring or fight animation off a token; its turning timer ends with it.
void removeRing(FortToken& token);

// An attack begins: the attacker keeps (or gets) its ring, the defender the fight animation.
void showAttackStart(presentation::ViewContext& app, engine::Group& board,
                     const std::shared_ptr<engine::ImageSheet>& fight, FortToken& attacker,
                     FortToken& defender, int ringTurnMs);

// The battle panel for a roll, its sides taken from the colours' races and the forts' heights.
void showBattlePanel(BattlePanel& panel, const MatchState& state, const AttackReport& report,
                     double attackerScreenY, double defenderScreenY, bool shown);

struct ShieldLook {
    int fadeMs = 500;
    double alpha = 0.2;
};

// What follows the roll: the win or loss cue, a fading shield over a fort that held, the
// loser's flicker, the attacker's number at rest and, with the panel shown, its closing cue.
void showBattleOutcome(presentation::ViewContext& app, BattlePanel& panel, engine::Group& board,
                       const AttackReport& report, FortToken& attacker, FortToken& defender,
                       ShieldLook shield, bool panelShown);

// The portraits stand along the top bar from its middle, one slot after another; their tops
// are at portraitTop.
constexpr double portraitTop = 13;
constexpr double portraitX(double screenW, int slot) { return screenW / 2 - 322 + 97 * slot; }

// A portrait in the top bar: the face (and the eliminated face over it, when given) with the
// "q_25" dimming over every portrait but the current one.
struct PortraitParts {
    engine::Ref<presentation::Button> pair;
    engine::Ref<engine::Image> dim;
};
// The board picture of a map centred on the content area, over its wider backdrop of the same
// ground, so wide content areas and a dragged camera show terrain rather than black at the edges.
engine::Ref<engine::Image> newBoardPicture(presentation::ViewContext& app, engine::Group& board, int map);

PortraitParts newPortrait(presentation::ViewContext& app, engine::Group& bar, const std::string& face,
                          const std::string& eliminated, double x, double y);

// A colour's score under its portrait, placed by its top edge as the layout was drawn.
engine::Ref<engine::Text> newScoreText(presentation::ViewContext& app, engine::Group& scoreLayer, double x);

// Writes the scores into their texts; colour 1's is left alone while a count-up owns it.
void showScores(std::span<const engine::Ref<engine::Text>> texts, const MatchState& state, bool holdColour1);

// The score bar slides up out of view or back down; `landed` runs when it has stopped. `slide`
// holds the slide in flight: the bonus may call the bar back while it slides away, and that
// slide's end must not hide it again, so a new slide cancels the old one first.
void slideScoreBar(presentation::ViewContext& app, const engine::Ref<engine::Group>& scoreLayer, bool show,
                   int ms, double lift, engine::TransitionHandle& slide, std::function<void()> landed);

// The mercenaries' pictures fly from their button to colour 1's score.
void flyMercenaries(presentation::ViewContext& app, engine::Group& layer, const engine::DisplayObject& button,
                    const engine::DisplayObject& score, int flights);

// The bonus is counted onto colour 1's score under the marker: 1000 ms later the score counts
// up by 10 in 100 ms steps, then the marker goes and `counted` runs.
void countMercenaryBonus(presentation::ViewContext& app, const engine::Ref<engine::Text>& score,
                         const engine::Ref<engine::Image>& marker, std::function<void()> counted);

}  // namespace match
