#pragma once
#include <optional>
#include <vector>

#include "engine/Display.h"
#include "match/MatchEvents.h"
#include "matchscreen/headPortrait.h"

namespace presentation {
struct ViewContext;
}

namespace match {

// The battle panel: for the length of an attack it shows both sides' portraits, colour strips,
// tumbling dice and totals, placed away from the two forts. At speed 3 it is built hidden and
// without dice, so the outcome still follows the same steps.
class BattlePanel {
public:
    static constexpr int tumbleMs = 300;
    static constexpr int tumbleRunMs = 100;
    static constexpr int popMs = 400;

    // Rows of the two sides: away from the upper of the two forts (the defender when level).
    struct Rows {
        double attacker = 0, defender = 0;
    };
    static Rows rowsFor(double attackerScreenY, double defenderScreenY, double screenHeight);
    // Rows whose portraits and strips all lie between `top` and `bottom` (a screen whose top and
    // bottom hold figures the panel must not cover), as far up as they go.
    static Rows rowsBetween(double top, double bottom);
    // A total above five per die is a lucky roll and shows in yellow.
    static bool isLucky(int total, int dice) { return total > 5 * dice; }

    BattlePanel(presentation::ViewContext& app, engine::Group& layer, HeadPortrait& heads);

    struct Sides {
        int attackerRace = 1, defenderRace = 1;
        double attackerScreenY = 0, defenderScreenY = 0;
        std::optional<Rows> rows;  // when given, the rows to use instead of those the forts choose
    };
    // Builds the panel for the roll; visible false (speed 3) builds it hidden and without dice.
    void show(const AttackReport& report, const Sides& sides, bool visible);
    // The same, its sides taken from the colours' races and the forts' heights on screen.
    void showRoll(const MatchState& state, const AttackReport& report, double attackerScreenY,
                  double defenderScreenY, bool visible);
    // The same on rows chosen by the caller.
    void showRoll(const MatchState& state, const AttackReport& report, const Rows& rows, bool visible);
    // The side that lost the roll flickers: the defender after a capture, else the attacker.
    void flickerLoser(bool captured);
    void remove();

    bool isUp() const { return !parts.empty(); }
    // For dumps and tests: the faces each die rests on, and the totals as shown.
    const std::vector<engine::Ref<engine::Sprite>>& dice() const { return diceShown; }
    engine::Ref<engine::Text> attackerTotal() const { return totals[0]; }
    engine::Ref<engine::Text> defenderTotal() const { return totals[1]; }
    const Rows& rows() const { return placed; }
    // The attacker's (0) and the defender's (1) portrait; empty while no roll is shown.
    engine::Ref<engine::Group> portrait(int side) const { return portraits[side == 0 ? 0 : 1]; }

private:
    void addStrip(int colour, int troops, double row, bool rightSide);
    void addDice(const std::vector<int>& faces, double row, bool rightSide);
    engine::Ref<engine::Text> addTotal(int total, int dice, double row, bool rightSide);
    void keep(const engine::DisplayRef& part) { parts.push_back(part); }

    presentation::ViewContext& app;
    engine::Group& layer;
    HeadPortrait& heads;
    std::vector<engine::DisplayRef> parts;
    std::vector<engine::Ref<engine::Sprite>> diceShown;
    engine::Ref<engine::Group> portraits[2];
    engine::Ref<engine::Text> totals[2];
    Rows placed;
};

}  // namespace match
