#include "match/core/MatchRules.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "match/core/AttackOdds.h"

namespace match {

namespace {

// A message from its parts, numbers written out.
template <class... Parts>
std::string say(const Parts&... parts) {
    std::string out;
    auto add = [&out](const auto& part) {
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            out += std::to_string(part);
        else
            out += part;
    };
    (add(parts), ...);
    return out;
}

}  // namespace

// ---- Set-up -------------------------------------------------------------------------------

std::string boardProblem(const Board& board) {
    const int f = board.fortCount();
    if (f == 0) return "the board has no forts";
    for (int i = 0; i < f; ++i) {
        const BoardFort& fort = board.forts[static_cast<std::size_t>(i)];
        if (fort.no != 0 && fort.no != i + 1)
            return say("fort ", i + 1, " is numbered ", fort.no);
        for (int link : fort.linkTable)
            if (link < 1 || link > f)
                return say("fort ", i + 1, " links to fort ", link, ", which the board does not have");
    }
    return {};
}

SetupResult newMatch(const Board& board, const NewMatchOptions& options, RandomSource& rng) {
    SetupResult result;
    if (std::string problem = boardProblem(board); !problem.empty()) {
        result.error = say("map ", options.mapNumber, ": ", problem);
        return result;
    }
    MatchState s;
    s.mapNumber = options.mapNumber;
    s.difficulty = options.difficulty;
    s.setSpeed(options.speed);
    s.matchType.assign(1, '0');  // (a literal here trips a false -Wrestrict of GCC 12 at -O3)
    s.currentColour = 1;
    s.reserve.fill(0);

    // The slot walk: a "player" slot makes the match a shared-device one, without mercenaries.
    s.players = PlayerTable::fromKinds(options.slots);
    s.colours = s.players.colourCount();
    s.isMultiplayer = s.players.isMultiplayer();
    s.mercenaryReady = !s.isMultiplayer;
    if (s.colours < 2) {
        result.error = "every opponent slot is \"none\": a match needs at least one opponent";
        return result;
    }

    for (int c = 1; c <= MatchState::maxColours; ++c) s.raceTable[c] = rng.range(1, 6);

    s.placeForts(board);
    if (auto problem = assignOwners(s, rng)) {
        result.error = say("map ", options.mapNumber, ": ", *problem);
        return result;
    }
    distributeTroops(s, rng);
    result.state = std::move(s);
    return result;
}

SetupResult newBattleMatch(const Board& board, const NewMatchOptions& options, RandomSource& rng) {
    SetupResult result;
    const std::string where = say("battle board ", options.mapNumber, ": ");
    if (std::string problem = boardProblem(board); !problem.empty()) {
        result.error = where + problem;
        return result;
    }
    MatchState s;
    s.mapNumber = options.mapNumber;
    s.difficulty = options.difficulty;
    s.setSpeed(options.speed);
    s.matchType.assign(1, '1');
    s.players = PlayerTable::fromKinds(options.slots);
    s.colours = s.players.colourCount();
    s.isMultiplayer = s.players.isMultiplayer();
    s.mercenaryReady = !s.isMultiplayer;
    if (s.colours < 2) {
        result.error = say(where, "a match needs at least one opponent");
        return result;
    }
    for (int c = 1; c <= MatchState::maxColours; ++c) s.raceTable[static_cast<std::size_t>(c)] = c;
    s.placeForts(board);
    for (const BoardFort& f : board.forts) {
        const int no = &f - board.forts.data() + 1;
        if (!f.born || f.born->nation < 1 || f.born->nation > s.colours || f.born->troops < 1 ||
            f.born->troops > MatchState::troopCap) {
            result.error = say(where, "fort ", no, " has no starting owner and troops for ", s.colours, " colours");
            return result;
        }
        s.setFlag(no, f.born->nation);
        s.setNumber(no, f.born->troops);
    }
    for (int c = 1; c <= s.colours; ++c) s.holdFactor[static_cast<std::size_t>(c)] = rng.range(0, 5);
    result.state = std::move(s);
    return result;
}

std::optional<std::string> assignOwners(MatchState& state, RandomSource& rng) {
    const int f = state.fortCount();
    const int p = state.colours;
    if (f < 2 * p)
        return say("the board has ", f, " forts, too few for ", p, " colours to own two each (it needs ", 2 * p, ")");
    std::vector<int> owners(static_cast<std::size_t>(f));
    std::array<int, MatchState::maxColours + 1> owned{};
    for (;;) {
        owned.fill(0);
        for (int& o : owners) {
            o = rng.range(1, p);
            ++owned[static_cast<std::size_t>(o)];
        }
        bool accepted = true;
        for (int c = 1; c <= p; ++c) accepted = accepted && owned[static_cast<std::size_t>(c)] >= 2;
        if (accepted) break;
    }
    for (int i = 0; i < f; ++i) {
        state.setFlag(i + 1, owners[static_cast<std::size_t>(i)]);
        state.setNumber(i + 1, 1);
    }
    return std::nullopt;
}

void distributeTroops(MatchState& state, RandomSource& rng) {
    const int f = state.fortCount();
    const int quota = 3 * f / state.colours;
    for (int c = 1; c <= state.colours; ++c) {
        int owned = 0;
        int room = 0;
        for (const Fort& fort : state.allForts()) {
            if (fort.getFlag() != c) continue;
            ++owned;
            room += MatchState::troopCap - fort.getNumber();
        }
        int toPlace = quota - owned;
        // Picks land on any fort of the board; only this colour's forts with room take a troop.
        while (toPlace > 0 && room > 0) {
            const int no = rng.range(1, f);
            const Fort& fort = state.fort(no);
            if (fort.getFlag() != c || fort.getNumber() >= MatchState::troopCap) continue;
            state.setNumber(no, fort.getNumber() + 1);
            --toPlace;
            --room;
        }
    }
}

// ---- Reinforcement, groups and scores -----------------------------------------------------

ReinforceReport reinforce(MatchState& state, int colour, RandomSource& rng, const RulesProfile& profile) {
    ReinforceReport report;
    report.colour = colour;
    report.gained = bestGroupYield(state, colour);
    int& reserve = state.reserve[static_cast<std::size_t>(colour)];
    reserve += report.gained;

    // The colour's forts with room, in fort order, in a buffer kept from turn to turn.
    std::vector<int>& candidates = state.groupCache().picks;
    candidates.clear();
    int room = 0;
    for (const Fort& fort : state.allForts()) {
        if (fort.getFlag() != colour) continue;
        const int t = fort.getNumber();
        room += MatchState::troopCap - t;
        if (t < MatchState::troopCap) candidates.push_back(fort.no);
    }
    report.cue = profile.reinforceCueAlways || reserve > 0 || room > 0;
    const int count = static_cast<int>(candidates.size());
    report.placed.reserve(static_cast<std::size_t>(std::max(0, std::min(reserve, room))));
    while (reserve > 0 && room > 0) {
        const int no = candidates[static_cast<std::size_t>(rng.range(1, count) - 1)];
        const int t = state.fort(no).getNumber();
        if (t >= MatchState::troopCap) continue;  // filled by an earlier pick: draw again
        state.setNumber(no, t + 1);
        --room;
        --reserve;
        report.placed.push_back(no);
    }
    report.reserve = reserve;
    return report;
}

namespace {

// Groups of forts. A fort x joins the group of y when x's own linkTable names y and both have
// the same key (the owner colour, or "listed"), so the group grown from a fort is every fort with
// a chain of such links to it: the fixed point that repeated sweeps reach, found here by one walk
// over the reversed links. When every link is listed at both ends (as on the shipped boards) the
// reversed links are the forts' own lists and nothing needs building.
//
// Every member of a group reaches its start, so a member's own group lies inside that group and
// yields no more: the best group of a key is found by growing only from forts no earlier group
// covered, which keeps a whole board linear.
class GroupFinder {
public:
    // listed: 1-based flags of the forts taking part, all under one key; null groups every fort
    // by its owner. The walk's marks and stack live in `buffers`, kept by the caller: marks are
    // handed out in rising numbers, so nothing needs clearing between walks.
    GroupFinder(const MatchState& state, const std::vector<char>* listed, MatchState::GroupCache& buffers)
        : state(state), listed(listed), mark(buffers.mark), markYield(buffers.markYield), stack(buffers.stack),
          stamp(buffers.stamp) {
        const int f = state.fortCount();
        if (mark.size() != static_cast<std::size_t>(f) + 1 || stamp > std::numeric_limits<int>::max() - f - 2) {
            mark.assign(static_cast<std::size_t>(f) + 1, 0);
            markYield.assign(1, 0);
            stamp = 0;
        }
        if (state.linksSymmetric()) return;
        joinStart.assign(static_cast<std::size_t>(f) + 2, 0);
        for (int x = 1; x <= f; ++x)
            for (int y : state.fort(x).linkTable)
                if (sameGroupKey(x, y)) ++joinStart[static_cast<std::size_t>(y) + 1];
        for (int i = 1; i <= f + 1; ++i) joinStart[static_cast<std::size_t>(i)] += joinStart[static_cast<std::size_t>(i) - 1];
        joiners.resize(static_cast<std::size_t>(joinStart[static_cast<std::size_t>(f) + 1]));
        std::vector<int> fill(joinStart.begin(), joinStart.end() - 1);
        for (int x = 1; x <= f; ++x)
            for (int y : state.fort(x).linkTable)
                if (sameGroupKey(x, y)) joiners[static_cast<std::size_t>(fill[static_cast<std::size_t>(y)]++)] = x;
    }

    int key(int no) const {
        if (listed) return (*listed)[static_cast<std::size_t>(no)] ? 1 : 0;
        return state.fort(no).getFlag();
    }

    // Yield of the group grown from `start`; its members get a new mark, which keeps that yield.
    int grow(int start) {
        const int stampNow = newMark(0);
        stack.clear();
        stack.push_back(start);
        mark[static_cast<std::size_t>(start)] = stampNow;
        int sum = 0;
        while (!stack.empty()) {
            const int y = stack.back();
            stack.pop_back();
            sum += state.fort(y).getYield();
            if (joinStart.empty()) {
                for (int x : state.fort(y).linkTable) visit(y, x, stampNow);
            } else {
                for (int i = joinStart[static_cast<std::size_t>(y)]; i < joinStart[static_cast<std::size_t>(y) + 1]; ++i)
                    visit(y, joiners[static_cast<std::size_t>(i)], stampNow);
            }
        }
        markYield[static_cast<std::size_t>(stampNow)] = sum;
        return sum;
    }

    // A mark not handed out before, holding `yield`.
    int newMark(int yield) {
        ++stamp;
        if (markYield.size() <= static_cast<std::size_t>(stamp)) markYield.resize(static_cast<std::size_t>(stamp) + 1, 0);
        markYield[static_cast<std::size_t>(stamp)] = yield;
        return stamp;
    }

    // Best group yield per key, for the keys 1..6 that `wanted` names (all when null); the
    // others stay 0.
    MatchState::PerColour best(const std::array<bool, MatchState::maxColours + 1>* wanted = nullptr) {
        MatchState::PerColour out{};
        const int before = stamp;  // a fort marked since is covered by an earlier group
        for (int no = 1; no < static_cast<int>(mark.size()); ++no) {
            const int k = key(no);
            if (k < 1 || k > MatchState::maxColours || mark[static_cast<std::size_t>(no)] > before) continue;
            if (wanted && !(*wanted)[static_cast<std::size_t>(k)]) continue;
            const int sum = grow(no);
            out[static_cast<std::size_t>(k)] = std::max(out[static_cast<std::size_t>(k)], sum);
        }
        return out;
    }

private:
    bool sameGroupKey(int x, int y) const {
        const int k = key(x);
        return k != 0 && key(y) == k;
    }
    void visit(int y, int x, int stampNow) {
        if (mark[static_cast<std::size_t>(x)] != stampNow && sameGroupKey(x, y)) {
            mark[static_cast<std::size_t>(x)] = stampNow;
            stack.push_back(x);
        }
    }

    const MatchState& state;
    const std::vector<char>* listed;
    std::vector<int> joinStart;  // reversed links in one array: joiners of y at [joinStart[y], joinStart[y+1])
    std::vector<int> joiners;
    std::vector<int>& mark;
    std::vector<int>& markYield;
    std::vector<int>& stack;
    int& stamp;
};

// Brings the kept groups up to date (all of them the first time). A colour that lost just one
// fort, which touches at most one fort of that colour, keeps its groups: that fort was the end of
// its group. A colour that gained just one fort next to at most one of its groups has that fort
// join the group. Otherwise the touched groups are grown again: the group of each gained fort and
// the pieces around each lost one (every piece holds one of its neighbours); every other group is
// as it was. On a board with one-way links a change does not simply merge or split groups, so
// there any change has the board grown again, as it is when the marks run long.
const MatchState::PerColour& freshGroups(const MatchState& state) {
    MatchState::GroupCache& g = state.groupCache();
    constexpr int last = MatchState::maxColours;
    bool changed = !g.known;
    for (int c = 1; c <= last && !changed; ++c)
        changed = !g.gained[static_cast<std::size_t>(c)].empty() || !g.lost[static_cast<std::size_t>(c)].empty();
    if (!changed) return g.best;
    if (!g.known || g.stamp > 64 * state.fortCount() + 64 || !state.linksSymmetric()) {
        g.mark.clear();  // fresh marks
        g.best = GroupFinder(state, nullptr, g).best();
        g.known = true;
    } else {
        GroupFinder finder(state, nullptr, g);
        const int before = g.stamp;  // a mark above it: handed out in this refresh
        const auto markOf = [&g](int no) -> int& { return g.mark[static_cast<std::size_t>(no)]; };
        const auto yieldOf = [&g](int m) -> int& { return g.markYield[static_cast<std::size_t>(m)]; };
        // Losses first, while every fort still carries the mark of its old group.
        // A colour that lost a fort may have lost its best group: its best is looked for again
        // below. Gains only grow groups, so a gain's group is the best or no change to it.
        std::array<bool, last + 1> rescan{};
        bool anyRescan = false;
        for (int c = 1; c <= last; ++c) {
            const auto& lost = g.lost[static_cast<std::size_t>(c)];
            const auto& gained = g.gained[static_cast<std::size_t>(c)];
            rescan[static_cast<std::size_t>(c)] = !lost.empty();
            anyRescan = anyRescan || !lost.empty();
            for (int no : lost) {
                // The end of its group only if it was the colour's at the last refresh, not a
                // fort the colour took and lost again since (its mark is another colour's then).
                int touching = 0;
                for (int link : state.fort(no).linkTable) touching += state.fort(link).getFlag() == c;
                if (lost.size() == 1 && touching <= 1 && markOf(no) <= before &&
                    std::find(gained.begin(), gained.end(), no) == gained.end()) {
                    yieldOf(markOf(no)) -= state.fort(no).getYield();
                    continue;
                }
                for (int link : state.fort(no).linkTable)
                    if (state.fort(link).getFlag() == c && markOf(link) <= before) finder.grow(link);
            }
        }
        for (int c = 1; c <= last; ++c) {
            const auto& gained = g.gained[static_cast<std::size_t>(c)];
            for (int no : gained) {
                if (state.fort(no).getFlag() != c || markOf(no) > before) continue;  // gone again, or grown
                int joins = 0;  // the one mark of the groups it touches, -1 for several
                if (gained.size() == 1)
                    for (int link : state.fort(no).linkTable) {
                        if (state.fort(link).getFlag() != c) continue;
                        const int m = markOf(link);
                        joins = joins == 0 || joins == m ? m : -1;
                    }
                if (gained.size() == 1 && joins == 0) {
                    markOf(no) = finder.newMark(state.fort(no).getYield());
                } else if (gained.size() == 1 && joins > 0) {
                    markOf(no) = joins;
                    yieldOf(joins) += state.fort(no).getYield();
                } else {
                    finder.grow(no);
                }
                int& best = g.best[static_cast<std::size_t>(c)];
                best = std::max(best, yieldOf(markOf(no)));
            }
        }
        if (anyRescan) {
            for (int c = 1; c <= last; ++c)
                if (rescan[static_cast<std::size_t>(c)]) g.best[static_cast<std::size_t>(c)] = 0;
            for (const Fort& fort : state.allForts()) {
                const int c = fort.getFlag();
                if (c < 1 || c > last || !rescan[static_cast<std::size_t>(c)]) continue;
                int& best = g.best[static_cast<std::size_t>(c)];
                best = std::max(best, yieldOf(markOf(fort.no)));
            }
        }
    }
    for (auto& forts : g.gained) forts.clear();
    for (auto& forts : g.lost) forts.clear();
    return g.best;
}

std::vector<char> listedForts(const MatchState& state, const std::vector<int>& forts) {
    std::vector<char> listed(static_cast<std::size_t>(state.fortCount()) + 1, 0);
    for (int no : forts) listed[static_cast<std::size_t>(no)] = 1;
    return listed;
}

}  // namespace

int groupYield(const MatchState& state, int fortNo, const std::vector<int>& fortsOfColour) {
    // The group starts from the fort whether or not it is in the list; the listed forts join it.
    std::vector<char> listed = listedForts(state, fortsOfColour);
    listed[static_cast<std::size_t>(fortNo)] = 1;
    MatchState::GroupCache buffers;
    GroupFinder finder(state, &listed, buffers);
    return finder.grow(fortNo);
}

int largestGroupYield(const MatchState& state, int colour, const std::vector<int>& forts) {
    (void)colour;  // the list already is that colour's forts
    if (forts.empty()) return 0;
    const std::vector<char> listed = listedForts(state, forts);
    MatchState::GroupCache buffers;
    GroupFinder finder(state, &listed, buffers);
    return finder.best()[1];
}

int bestGroupYield(const MatchState& state, int colour) {
    if (colour < 1 || colour > MatchState::maxColours) return 0;
    return freshGroups(state)[static_cast<std::size_t>(colour)];
}

void refreshScores(MatchState& state) {
    const MatchState::PerColour& best = freshGroups(state);
    state.scores.fill(0);
    for (int c = 1; c <= state.colours; ++c)
        state.scores[static_cast<std::size_t>(c)] = best[static_cast<std::size_t>(c)] + state.reserve[static_cast<std::size_t>(c)];
}

// ---- Hidden troop numbers -----------------------------------------------------------------

namespace {
bool hidesNumbers(const MatchState& state, const RulesProfile& profile) {
    return profile.hiddenNumbers && state.difficulty == 2;
}
}  // namespace

void applyVisibility(MatchState& state, int colour, const RulesProfile& profile) {
    if (!hidesNumbers(state, profile)) return;
    const int f = state.fortCount();
    std::vector<char> visible(static_cast<std::size_t>(f) + 1, 0);
    for (const Fort& fort : state.allForts()) {
        if (fort.getFlag() != colour) continue;
        visible[static_cast<std::size_t>(fort.no)] = 1;
        for (int link : fort.linkTable) visible[static_cast<std::size_t>(link)] = 1;
    }
    // Only changes reach the observers: hiding and at once showing a number leaves it shown.
    for (int no = 1; no <= f; ++no) {
        const bool shown = visible[static_cast<std::size_t>(no)] != 0;
        if (state.fort(no).numberShown() != shown) state.setNumberShown(no, shown);
    }
}

void applyVisibilityFromFort(MatchState& state, int fortNo, const RulesProfile& profile) {
    if (!hidesNumbers(state, profile) || !state.humanTurn) return;
    const std::vector<int> links = state.fort(fortNo).linkTable;
    for (int link : links)
        if (!state.fort(link).numberShown()) state.setNumberShown(link, true);
}

// ---- Dice ---------------------------------------------------------------------------------

int countedFace(int drawn, int colour, int difficulty, bool easyHandicap) {
    if (!diceHandicapped(colour, difficulty, easyHandicap)) return drawn;
    return (3 * drawn + 4) / 5;  // drawn × 0.6 rounded up, in whole numbers so 5 stays 3
}

DiceRoll rollDice(RandomSource& rng, int dice, int colour, int difficulty, bool easyHandicap) {
    DiceRoll roll;
    roll.faces.reserve(static_cast<std::size_t>(std::max(dice, 0)));
    for (int i = 0; i < dice; ++i) {
        const int face = countedFace(rng.die(), colour, difficulty, easyHandicap);
        roll.faces.push_back(face);
        roll.total += face;
    }
    return roll;
}

// ---- End of match -------------------------------------------------------------------------

const char* outcomeText(MatchOutcome outcome) { return outcome == MatchOutcome::Win ? "win" : "lose"; }

namespace {

std::optional<MatchEndDecision> freeMatchEnd(const MatchState& state, const RulesProfile& profile) {
    const bool firstOwnsAll = state.ownsAll(1);
    for (const Slot& slot : state.players.slots) {
        if (slot.kind == SlotKind::None) continue;
        const bool slotOwnsAll = state.ownsAll(slot.colour);
        if (slot.kind == SlotKind::Player) {
            if (firstOwnsAll || slotOwnsAll) return MatchEndDecision{MatchOutcome::Win, 0, state.currentColour};
        } else {
            if (firstOwnsAll) return MatchEndDecision{MatchOutcome::Win, profile.winDelayMs, state.currentColour};
            if (slotOwnsAll) return MatchEndDecision{MatchOutcome::Lose, 0, state.currentColour};
        }
    }
    if (!state.isMultiplayer && state.fortCountOf(1) == 0)
        return MatchEndDecision{MatchOutcome::Lose, 0, state.currentColour};
    return std::nullopt;
}

std::optional<MatchEndDecision> tutorialEnd(const MatchState& state) {
    const int held = state.fortCountOf(1);
    if (held == 0) return MatchEndDecision{MatchOutcome::Lose, 0, 2};
    if (held == state.fortCount()) return MatchEndDecision{MatchOutcome::Win, 0, 1};
    return std::nullopt;
}

}  // namespace

std::optional<MatchEndDecision> evaluateMatchEnd(const MatchState& state, const RulesProfile& profile) {
    return profile.endCheck == RulesProfile::EndCheck::Tutorial ? tutorialEnd(state) : freeMatchEnd(state, profile);
}

}  // namespace match
