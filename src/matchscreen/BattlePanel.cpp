/*
 * Builds the display of one attack roll on a layer and takes it down again. Both showRoll
 * overloads fill a Sides and pass it to show, which removes the previous panel, settles the two
 * rows and then adds portraits, strips, dice and totals. Each object made is also put in one list
 * of parts; hiding and removal work from that list, so an object left out of it would stay on the
 * layer.
 */
#include "matchscreen/BattlePanel.h"

#include <algorithm>

#include "presentation/ViewContext.h"

namespace match {

namespace {

constexpr engine::Color yellow{255, 222, 0, 255};
constexpr engine::Color white{255, 255, 255, 255};
constexpr double totalMargin = 40;

}  // namespace

// Smaller y is higher up. With H 640 and forts at 200 and 500, the upper one is in the top half,
// so the rows go below the middle, at 500 and 590. With forts at 400 and 500 they go to 200 and
// 290.
BattlePanel::Rows BattlePanel::rowsFor(double attackerScreenY, double defenderScreenY, double H) {
    const double upper = attackerScreenY < defenderScreenY ? attackerScreenY : defenderScreenY;
    if (upper <= H / 2) return {H / 2 + 180, H / 2 + 270};
    return {H / 2 - 120, H / 2 - 30};
}

BattlePanel::Rows BattlePanel::rowsBetween(double top, double bottom) {
    // A portrait stands on its row; a strip of dice reaches half a die below it.
    constexpr double stripHalf = 35, apart = 90;
    const double attacker = top + HeadPortrait::height;
    // The defender's row sits 90 below the attacker's unless its strip would pass the bottom. For
    // an attacker row of 200, a bottom of 300 gives 265; a bottom of 220 would give 185, so the
    // outer max holds it at 200 and the rows coincide.
    return {attacker, std::max(attacker, std::min(attacker + apart, bottom - stripHalf))};
}

BattlePanel::BattlePanel(presentation::ViewContext& app, engine::Group& layer, HeadPortrait& heads)
    : app(app), layer(layer), heads(heads) {}

void BattlePanel::show(const AttackReport& report, const Sides& sides, bool visible) {
    remove();
    const double W = app.contentWidth;
    placed =
        sides.rows ? *sides.rows : rowsFor(sides.attackerScreenY, sides.defenderScreenY, app.contentHeight);

    portraits[0] = heads.getHeadPortrait(layer, report.colour, sides.attackerRace, report.attackerTroops, 0,
                                         placed.attacker - HeadPortrait::height);
    keep(portraits[0]);
    addStrip(report.colour, report.attackerTroops, placed.attacker, false);
    portraits[1] =
        heads.getHeadPortrait(layer, report.defenderColour, sides.defenderRace, report.defenderTroops,
                              W - HeadPortrait::width, placed.defender - HeadPortrait::height);
    keep(portraits[1]);
    addStrip(report.defenderColour, report.defenderTroops, placed.defender, true);

    if (visible) {
        addDice(report.attackerDice, placed.attacker, false);
        addDice(report.defenderDice, placed.defender, true);
    }
    totals[0] = addTotal(report.attackerTotal, report.attackerTroops, placed.attacker, false);
    totals[1] = addTotal(report.defenderTotal, report.defenderTroops, placed.defender, true);

    // Hiding comes last so that it reaches the portraits, strips and totals, all of which are in
    // the list by now.
    if (!visible)
        for (auto& part : parts)
            if (auto* p = part.get()) p->isVisible = false;
}

void BattlePanel::flickerLoser(bool captured) { heads.fail(portraits[captured ? 1 : 0]); }

void BattlePanel::addStrip(int colour, int troops, double row, bool rightSide) {
    auto strip = app.frame(layer, "game_tools_" + std::to_string(colour));
    // Each troop moves the strip 35 further in: 3 troops put it at 136 from its side's edge. The
    // right side measures from the content width and flips the picture.
    const double fromEdge = 31 + 35.0 * troops;
    strip->x = rightSide ? app.contentWidth - fromEdge : fromEdge;
    strip->y = row;
    if (rightSide) strip->xScale = -1;
    keep(strip);
}

void BattlePanel::addDice(const std::vector<int>& faces, double row, bool rightSide) {
    static const std::vector<std::string> faceFrames = {"s_1", "s_2", "s_3", "s_4", "s_5", "s_6"};
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // Counting from 1 puts the first die 136 from the edge and the second at 200.
        const double i = double(k + 1);
        // Three runs through the six faces, then the face the die counts.
        auto die =
            app.sheets->newAnimation(app.rt.display, layer, faceFrames, tumbleRunMs, tumbleMs / tumbleRunMs);
        die->x = rightSide ? app.contentWidth - 72 - 64 * i : 72 + 64 * i;
        die->y = row;
        die->name = "die";
        die->play();
        const int face = faces[k];
        // The callback copies the handle and the face instead of referring to the report, and
        // tests the handle because the panel may be removed within these 300 ms. Pausing first
        // keeps the animation from moving on from the face it is set to.
        app.rt.managedTimers.performWithDelay(
            tumbleMs,
            [die, face](int) {
                if (auto* d = die.get()) {
                    d->pause();
                    d->setFrame(face);
                }
            },
            1, die);
        keep(die);
        diceShown.push_back(die);
    }
}

engine::Ref<engine::Text> BattlePanel::addTotal(int total, int dice, double row, bool rightSide) {
    const double x = rightSide ? app.contentWidth - totalMargin : totalMargin;
    auto bg = app.frame(layer, "numBg");
    bg->x = x;
    bg->y = row;
    keep(bg);
    // The callers pass the troop number as the dice count: with 3 troops a total of 16 is lucky
    // and 15 is not.
    const bool lucky = isLucky(total, dice);
    auto text = app.rt.display.newText(
        layer, {std::to_string(total), app.front, 50 + app.frontSize, lucky ? yellow : white});
    text->x = x + app.frontX;
    text->y = row + app.frontY;
    text->name = "battleTotal";
    // The total starts enlarged, more so for a lucky roll, and shrinks to normal size over popMs.
    const double from = lucky ? 3 : 2;
    text->xScale = text->yScale = from;
    engine::TransitionProps normal;
    normal.xScale = normal.yScale = 1;
    engine::TransitionOptions pop;
    pop.time = popMs;
    app.rt.managedTransitions.to(text, normal, pop);
    keep(text);
    return text;
}

// With no panel up the loop has nothing to do, so show can call this every time. The rows are not
// reset, so rows() still gives the last ones used.
void BattlePanel::remove() {
    for (auto& part : parts)
        if (auto* p = part.get()) p->removeSelf();
    parts.clear();
    diceShown.clear();
    portraits[0] = portraits[1] = {};
    totals[0] = totals[1] = {};
}

void BattlePanel::showRoll(const MatchState& state, const AttackReport& report, double attackerScreenY,
                           double defenderScreenY, bool visible) {
    Sides sides;
    // The colour indexes the race table directly and unchecked, so it must lie within 1 to 6.
    sides.attackerRace = state.raceTable[report.colour];
    sides.defenderRace = state.raceTable[report.defenderColour];
    sides.attackerScreenY = attackerScreenY;
    sides.defenderScreenY = defenderScreenY;
    show(report, sides, visible);
}

void BattlePanel::showRoll(const MatchState& state, const AttackReport& report, const Rows& rows,
                           bool visible) {
    Sides sides;
    sides.attackerRace = state.raceTable[report.colour];
    sides.defenderRace = state.raceTable[report.defenderColour];
    // Setting the rows makes show skip rowsFor, so the screen heights can stay at 0 here.
    sides.rows = rows;
    show(report, sides, visible);
}

}  // namespace match
