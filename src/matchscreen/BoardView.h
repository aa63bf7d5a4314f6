#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/DisplayObject.h"
#include "match/MatchEvents.h"
#include "match/MatchState.h"
#include "match/Move.h"
#include "matchscreen/BattlePanel.h"
#include "matchscreen/nodeFactory.h"

namespace presentation {
struct ViewContext;
}

namespace match {

class TurnController;

// How the shield over a fort that held fades: the match and the tutorial differ.
struct ShieldLook {
    int fadeMs = 500;
    double alpha = 0.2;
};

// The board of a match on screen, shared by the match screen and the tutorial: the board picture
// and one fort token per fort in the board layer, kept in step with the model (it is the forts'
// observer), the selected fort with its ring and bobbing number, and the touch rule that hands a
// touched fort to the screen. The tutorial's differences are the options: its forts stand
// where the design board puts them (no lift), its numbers are never fogged, and it draws the
// owners when it starts rather than when it is built. The camera, when there is one, is the
// screen's: it holds the board layer.
class BoardView : public FortObserver {
public:
    struct Options {
        // How much higher than the design board the forts stand (free matches: 20 units).
        double lift = 0;
        // Numbers follow the model's fog (hidden numbers of hard matches).
        bool fog = false;
        // Owners and numbers drawn as the tokens are made; else by drawOwners().
        bool ownersAtBuild = false;
        // One turn of the selection ring.
        int ringTurnMs = 3000;
    };
    // Called when a touch begins on fort N's token (the token then has the touch's focus).
    using FortTouched = std::function<void(int fortNo)>;

    BoardView(presentation::ViewContext& view, engine::Group& layer, const MatchState& state, Options options,
              FortTouched touched);
    BoardView(const BoardView&) = delete;
    BoardView& operator=(const BoardView&) = delete;

    // The picture of map `pictureMap`, then the tokens.
    void build(int pictureMap);
    void drawOwners();

    // The selection: ring, bobbing number and the selection sound; clearing takes both away.
    void select(int fortNo);
    void clearSelection();
    std::optional<int> selected() const { return selection; }
    // Forgets the selection without touching the tokens (the attack took the ring over).
    void dropSelection() { selection.reset(); }

    // The selection rule of a match's board, the one the match screen and the tutorial share.
    // Touches count only during a turn played at this screen with no battle panel up and the
    // match undecided. With nothing selected, a fort that can attack is selected. With a fort
    // selected, a touch on a fort it can attack gives that attack back to be handed in (the
    // selection is dropped: the attack takes its ring over); any other touch clears it.
    struct Touch {
        enum class Kind { Ignored, Selected, Cleared, Attack };
        Kind kind = Kind::Ignored;
        Move attack;  // for Kind::Attack
    };
    Touch touch(int fortNo, const TurnController& controller);

    // An attack on the board: the attacker keeps (or gets) its ring, the defender the five-frame
    // fight animation.
    void showAttack(int from, int to);
    // What follows the roll: the win or loss cue, a fading shield over a fort that held, the
    // loser's flicker on the panel, the attacker's number at rest and, with the panel shown, its
    // closing cue.
    void showOutcome(BattlePanel& panel, const AttackReport& report, ShieldLook look, bool panelShown);
    // The attack's panel time is over: the panel goes, and the rings and selection with it.
    void endAttack(BattlePanel& panel, int from, int to);

    // The two blinks of colour's forts at the start of its turn.
    void blinkForts(int colour);
    // Every ring off the board (a stopped battle leaves none behind).
    void removeRings();

    FortToken& at(int fortNo) { return *tokens[static_cast<std::size_t>(fortNo - 1)]; }
    const FortToken* token(int fortNo) const;
    // The tokens in fort order.
    std::vector<const FortToken*> allTokens() const;
    // Screen position of a fort's token centre (a camera's offset included).
    engine::Point fortScreenPosition(int fortNo) const;
    engine::Group& layer() { return board; }

    // FortObserver
    void fortFlagChanged(const Fort& fort, const std::string& imageKey) override;
    void fortNumberChanged(const Fort& fort) override;
    void fortNumberShown(const Fort& fort, bool shown) override;

private:
    presentation::ViewContext& view;
    engine::Group& board;
    const MatchState& state;
    Options options;
    FortTouched touched;
    NodeFactory nodes;
    // The turning selection ring over a token, kept as its attack picture.
    void addRing(FortToken& token);

    std::shared_ptr<engine::ImageSheet> fight;
    std::vector<std::unique_ptr<FortToken>> tokens;
    std::optional<int> selection;
};

}  // namespace match
