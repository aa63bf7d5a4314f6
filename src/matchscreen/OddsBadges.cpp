/*
 * Draws capture chances beside the forts that a selected fort can attack. Calling show clears the
 * old badges, then walks the fort's links and adds a pill and a text to one group, recording the
 * chance in a list that toJson reports. The group and the list are emptied together, so what is
 * reported matches what is drawn.
 */
#include "matchscreen/OddsBadges.h"

#include <nlohmann/json.hpp>

#include "match/AttackOdds.h"
#include "match/MatchState.h"
#include "matchscreen/nodeFactory.h"
#include "presentation/ViewContext.h"

namespace match {

OddsBadges::OddsBadges(presentation::ViewContext& app, engine::Group& layer) : app(app) {
    group = app.rt.display.newGroup(layer);
    group->name = "odds";
}

OddsBadges::~OddsBadges() {
    if (auto* g = group.get()) g->removeSelf();
}

void OddsBadges::show(const MatchState& state, const RulesProfile& profile, int from,
                      const std::vector<const FortToken*>& tokens, double clearTop) {
    clear();
    engine::Group* g = group.get();
    if (!g || from < 1 || from > state.fortCount()) return;
    // On top of the tokens and rings drawn since the last selection.
    g->toFront();
    const Fort& attacker = state.fort(from);
    for (int to : attacker.linkTable) {
        // Links outside the token list are passed over, as are forts of the attacker's own colour.
        if (to < 1 || to > static_cast<int>(tokens.size())) continue;
        if (state.fort(to).getFlag() == attacker.getFlag()) continue;
        const FortToken* token = tokens[static_cast<std::size_t>(to - 1)];
        if (!token || !token->group()) continue;
        const std::optional<double> chance = shownCaptureChance(state, profile, from, to);
        const double x = token->group()->x;
        auto pill = app.frame(*g, "odds_badge");
        double y = token->group()->y - riseAbove;
        const double half = pill->height / 2;
        // The pill's top edge is tested, not its centre. A token at y = 100 puts the centre at 46,
        // or at 160 if that edge would cross clearTop.
        if (g->localToContent(x, y - half).y < clearTop) y = token->group()->y + dropBelow;
        pill->x = x;
        pill->y = y;
        auto text = app.rt.display.newText(
            *g, {chance ? percentText(*chance) : "?", app.front, textSize + app.frontSize, std::nullopt});
        text->x = x + app.frontX;
        text->y = y - 2 + app.frontY;
        text->name = "odds_" + std::to_string(to);
        badges.push_back({to, chance});
    }
}

void OddsBadges::clear() {
    badges.clear();
    // Children count from 1 and close up after a removal, so the first is taken until none is
    // left.
    if (auto* g = group.get())
        while (g->numChildren() > 0) g->child(1)->removeSelf();
}

nlohmann::json OddsBadges::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const Shown& b : badges)
        out.push_back(
            {{"fort", b.fort}, {"capture", b.capture ? nlohmann::json(*b.capture) : nlohmann::json()}});
    return out;
}

}  // namespace match
