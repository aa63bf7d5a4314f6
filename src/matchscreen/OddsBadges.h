#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "engine/Display.h"

namespace presentation {
struct ViewContext;
}

namespace match {

class FortToken;
class MatchState;
struct RulesProfile;

// The odds badges of a selected fort: over every linked fort of another colour, the exact
// chance that attacking it captures it ("72%"), or "?" where hard difficulty hides the
// defender's troops, so nothing leaks. Shown while the selection lasts (the match screen asks for
// them only while the setting "odds" is on); the text is the game font in the default brown on a
// light pill.
class OddsBadges {
public:
    static constexpr double riseAbove = 54;  // badge centre above the token's centre
    static constexpr double dropBelow = 60;  // below it, for a fort whose badge would meet the bars
    static constexpr int textSize = 22;

    OddsBadges(presentation::ViewContext& app, engine::Group& layer);
    ~OddsBadges();
    OddsBadges(const OddsBadges&) = delete;
    OddsBadges& operator=(const OddsBadges&) = delete;

    // Badges for the targets of `from`, over their tokens (indexed by fort number - 1). A badge
    // that would reach above `clearTop` (a screen y: the bottom of the bars over the board) goes
    // under its fort instead, so none is ever hidden by the bars.
    void show(const MatchState& state, const RulesProfile& profile, int from,
              const std::vector<const FortToken*>& tokens, double clearTop = 0);
    void clear();

    struct Shown {
        int fort = 0;
        std::optional<double> capture;  // nothing for a hidden defender
    };
    const std::vector<Shown>& shown() const { return badges; }
    // [{"fort": n, "capture": p or null}, ...]
    nlohmann::json toJson() const;

private:
    presentation::ViewContext& app;
    engine::Ref<engine::Group> group;
    std::vector<Shown> badges;
};

}  // namespace match
