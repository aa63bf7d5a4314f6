#include "match/MatchRules.h"

#include <algorithm>
#include <bit>
#include <type_traits>

#include "match/AttackOdds.h"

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

std::optional<std::string> boardProblem(const Board& board) {
    const int f = board.fortCount();
    if (f == 0) return "the board has no forts";
    for (int i = 0; i < f; ++i) {
        const BoardFort& fort = board.forts[static_cast<std::size_t>(i)];
        if (fort.no != 0 && fort.no != i + 1) return say("fort ", i + 1, " is numbered ", fort.no);
        for (int link : fort.linkTable)
            if (link < 1 || link > f)
                return say("fort ", i + 1, " links to fort ", link, ", which the board does not have");
    }
    return std::nullopt;
}

std::optional<MatchState> newMatch(const Board& board, const NewMatchOptions& options, RandomSource& rng,
                                   std::string& error) {
    MatchState s;
    if (std::optional<std::string> problem = newMatchInto(s, board, options, rng)) {
        error = std::move(*problem);
        return std::nullopt;
    }
    return s;
}

std::optional<std::string> newMatchInto(MatchState& s, const Board& board, const NewMatchOptions& options,
                                        RandomSource& rng) {
    if (std::optional<std::string> problem = boardProblem(board))
        return say("map ", options.mapNumber, ": ", *problem);
    s.resetWithForts(board);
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
    if (s.colours < 2) return "every opponent slot is \"none\": a match needs at least one opponent";

    for (int c = 1; c <= MatchState::maxColours; ++c) s.raceTable[c] = rng.range(1, 6);

    if (auto problem = assignOwners(s, rng)) return say("map ", options.mapNumber, ": ", *problem);
    distributeTroops(s, rng);
    return std::nullopt;
}

std::optional<MatchState> newBattleMatch(const Board& board, const NewMatchOptions& options,
                                         RandomSource& rng, std::string& error) {
    const std::string where = say("battle board ", options.mapNumber, ": ");
    if (std::optional<std::string> problem = boardProblem(board)) {
        error = where + *problem;
        return std::nullopt;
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
        error = say(where, "a match needs at least one opponent");
        return std::nullopt;
    }
    for (int c = 1; c <= MatchState::maxColours; ++c) s.raceTable[static_cast<std::size_t>(c)] = c;
    s.placeForts(board);
    for (const BoardFort& f : board.forts) {
        const int no = &f - board.forts.data() + 1;
        if (!f.born || f.born->nation < 1 || f.born->nation > s.colours || f.born->troops < 1 ||
            f.born->troops > MatchState::troopCap) {
            error = say(where, "fort ", no, " has no starting owner and troops for ", s.colours, " colours");
            return std::nullopt;
        }
        s.setFlag(no, f.born->nation);
        s.setNumber(no, f.born->troops);
    }
    for (int c = 1; c <= s.colours; ++c) s.holdFactor[static_cast<std::size_t>(c)] = rng.range(0, 5);
    return s;
}

std::optional<std::string> assignOwners(MatchState& state, RandomSource& rng) {
    const int f = state.fortCount();
    const int p = state.colours;
    if (f < 2 * p)
        return say("the board has ", f, " forts, too few for ", p, " colours to own two each (it needs ",
                   2 * p, ")");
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
        state.forEachFortOf(c, [&](const Fort& fort) {
            ++owned;
            room += MatchState::troopCap - fort.getNumber();
        });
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
    reinforce(state, colour, rng, profile, report);
    return report;
}

void reinforce(MatchState& state, int colour, RandomSource& rng, const RulesProfile& profile,
               ReinforceReport& report) {
    report.colour = colour;
    report.placed.clear();
    report.gained = bestGroupYield(state, colour);
    int& reserve = state.reserve[static_cast<std::size_t>(colour)];
    reserve += report.gained;

    // The colour's forts with room, in fort order, in a buffer kept from turn to turn.
    std::vector<int>& candidates = state.groupCache().picks;
    candidates.clear();
    int room = 0;
    state.forEachFortOf(colour, [&](const Fort& fort) {
        const int t = fort.getNumber();
        room += MatchState::troopCap - t;
        if (t < MatchState::troopCap) candidates.push_back(fort.no);
    });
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
}

namespace {

// Groups of forts. A fort x joins the group of y when x's own linkTable names y and both are
// of the same colour (or both listed), so the group grown from a fort is every fort with a chain
// of such links to it: the fixed point that repeated sweeps reach, found here by one walk over
// the reversed links ("joiners"). When every link is listed at both ends (as on the shipped
// boards) the joiners of a fort are its own list.
//
// Every member of a group reaches its start, so a member's own group lies inside that group and
// yields no more: the best group is found by growing only from forts no earlier group covered,
// which keeps a whole board linear.

// The walk over listed forts, for the rules that are handed a list (groupYield,
// largestGroupYield): a fort at a time, along the linkTables, built for the one call.
class GroupFinder {
public:
    // listed: 1-based flags of the forts taking part.
    GroupFinder(const MatchState& state, const std::vector<char>& listed)
        : state(state), listed(listed), mark(static_cast<std::size_t>(state.fortCount()) + 1, 0) {
        if (state.linksSymmetric()) return;
        const int f = state.fortCount();
        joinStart.assign(static_cast<std::size_t>(f) + 2, 0);
        for (int x = 1; x <= f; ++x)
            for (int y : state.fort(x).linkTable)
                if (bothListed(x, y)) ++joinStart[static_cast<std::size_t>(y) + 1];
        for (int i = 1; i <= f + 1; ++i)
            joinStart[static_cast<std::size_t>(i)] += joinStart[static_cast<std::size_t>(i) - 1];
        joiners.resize(static_cast<std::size_t>(joinStart[static_cast<std::size_t>(f) + 1]));
        std::vector<int> fill(joinStart.begin(), joinStart.end() - 1);
        for (int x = 1; x <= f; ++x)
            for (int y : state.fort(x).linkTable)
                if (bothListed(x, y))
                    joiners[static_cast<std::size_t>(fill[static_cast<std::size_t>(y)]++)] = x;
    }

    // Yield of the group grown from `start`; its members are marked with a new mark.
    int grow(int start) {
        const int stampNow = ++stamp;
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
                for (int i = joinStart[static_cast<std::size_t>(y)];
                     i < joinStart[static_cast<std::size_t>(y) + 1]; ++i)
                    visit(y, joiners[static_cast<std::size_t>(i)], stampNow);
            }
        }
        return sum;
    }

    // The best group yield of the listed forts.
    int best() {
        int out = 0;
        for (int no = 1; no < static_cast<int>(mark.size()); ++no)
            if (listed[static_cast<std::size_t>(no)] && mark[static_cast<std::size_t>(no)] == 0)
                out = std::max(out, grow(no));
        return out;
    }

private:
    bool bothListed(int x, int y) const {
        return listed[static_cast<std::size_t>(x)] && y >= 1 && y <= state.fortCount() &&
               listed[static_cast<std::size_t>(y)];
    }
    void visit(int y, int x, int stampNow) {
        if (mark[static_cast<std::size_t>(x)] != stampNow && bothListed(x, y)) {
            mark[static_cast<std::size_t>(x)] = stampNow;
            stack.push_back(x);
        }
    }

    const MatchState& state;
    const std::vector<char>& listed;
    std::vector<int> mark;  // per fort: the mark of the last group that took it, 0 for none
    int stamp = 0;
    std::vector<int> stack;
    std::vector<int>
        joinStart;  // reversed links in one array: joiners of y at [joinStart[y], joinStart[y+1])
    std::vector<int> joiners;
};

// The same best group over the kept sets (MatchState::GroupCache) of one colour: the walk takes
// a whole word of joiners at a time, so a fort of the group costs a few bit operations.
int bestGroupOfSet(const MatchState& state, MatchState::GroupCache& g,
                   const MatchState::GroupCache::Word* set) {
    using Word = MatchState::GroupCache::Word;
    constexpr int bits = MatchState::GroupCache::wordBits;
    const int words = g.words;
    Word* left = g.left.data();    // the colour's forts no group covers yet
    Word* group = g.group.data();  // the group being grown
    std::copy(set, set + words, left);
    int best = 0;
    for (int w = 0; w < words; ++w) {
        while (left[w] != 0) {
            const int start = w * bits + std::countr_zero(left[w]);  // fort start + 1
            std::fill(group, group + words, Word{0});
            group[w] = Word{1} << (start % bits);
            g.stack.clear();
            g.stack.push_back(start);
            int sum = 0;
            while (!g.stack.empty()) {
                const int y = g.stack.back();
                g.stack.pop_back();
                sum += state.fort(y + 1).getYield();
                const Word* join = g.joiners.data() + static_cast<std::ptrdiff_t>(y) * words;
                for (int v = 0; v < words; ++v) {
                    Word added = join[v] & set[v] & ~group[v];
                    group[v] |= added;
                    for (; added != 0; added &= added - 1)
                        g.stack.push_back(v * bits + std::countr_zero(added));
                }
            }
            for (int v = 0; v < words; ++v) left[v] &= ~group[v];
            best = std::max(best, sum);
        }
    }
    return best;
}

// The same for a board of at most 64 forts (every shipped one), where a set is one word: the
// group grows a ring at a time, the joiners of every fort of the ring taken together, so the
// loads of one ring do not wait on each other; the yields are summed once the group is whole.
int bestGroupOfWord(const MatchState::GroupCache& g, MatchState::GroupCache::Word set) {
    using Word = MatchState::GroupCache::Word;
    const Word* joiners = g.joiners.data();
    const int* yields = g.yields.data();
    int best = 0;
    for (Word left = set; left != 0;) {
        Word group = left & (~left + 1);  // grown from the lowest fort no group covers yet
        for (Word ring = group; ring != 0;) {
            Word reached = 0;
            for (Word r = ring; r != 0; r &= r - 1) reached |= joiners[std::countr_zero(r)];
            ring = reached & set & ~group;
            group |= ring;
        }
        int sum = 0;
        for (Word m = group; m != 0; m &= m - 1) sum += yields[std::countr_zero(m)];
        left &= ~group;
        best = std::max(best, sum);
    }
    return best;
}

std::vector<char> listedForts(const MatchState& state, const std::vector<int>& forts) {
    std::vector<char> listed(static_cast<std::size_t>(state.fortCount()) + 1, 0);
    for (int no : forts) listed[static_cast<std::size_t>(no)] = 1;
    return listed;
}

// Brings the kept best groups up to date: only colours whose forts changed owner since are
// grown again.
const MatchState::PerColour& freshGroups(const MatchState& state) {
    MatchState::GroupCache& g = state.groupCache();
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        if (!g.stale[static_cast<std::size_t>(c)]) continue;
        int& best = g.best[static_cast<std::size_t>(c)];
        if (g.words == 1)
            best = bestGroupOfWord(g, g.owned[static_cast<std::size_t>(c)]);
        else if (g.words > 1)
            best = bestGroupOfSet(state, g, g.owned.data() + static_cast<std::ptrdiff_t>(c) * g.words);
        else
            best = GroupFinder(state, listedForts(state, state.fortsOf(c))).best();
        g.stale[static_cast<std::size_t>(c)] = false;
    }
    return g.best;
}

}  // namespace

int groupYield(const MatchState& state, int fortNo, const std::vector<int>& fortsOfColour) {
    // The group starts from the fort whether or not it is in the list; the listed forts join it.
    std::vector<char> listed = listedForts(state, fortsOfColour);
    listed[static_cast<std::size_t>(fortNo)] = 1;
    return GroupFinder(state, listed).grow(fortNo);
}

int largestGroupYield(const MatchState& state, int colour, const std::vector<int>& forts) {
    (void)colour;  // the list already is that colour's forts
    if (forts.empty()) return 0;
    const std::vector<char> listed = listedForts(state, forts);
    return GroupFinder(state, listed).best();
}

int bestGroupYield(const MatchState& state, int colour) {
    if (colour < 1 || colour > MatchState::maxColours) return 0;
    return freshGroups(state)[static_cast<std::size_t>(colour)];
}

void refreshScores(MatchState& state) {
    const MatchState::PerColour& best = freshGroups(state);
    state.scores.fill(0);
    for (int c = 1; c <= state.colours; ++c)
        state.scores[static_cast<std::size_t>(c)] =
            best[static_cast<std::size_t>(c)] + state.reserve[static_cast<std::size_t>(c)];
}

// ---- Hidden troop numbers -----------------------------------------------------------------

namespace {
bool hidesNumbers(const MatchState& state, const RulesProfile& profile) {
    return profile.hiddenNumbers && (state.difficulty == 2 || state.difficulty == expertDifficulty);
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

namespace {
int handicappedFace(int drawn) {
    return (3 * drawn + 4) / 5;
}  // drawn × 0.6 rounded up, in whole numbers so 5 stays 3
}  // namespace

int countedFace(int drawn, int colour, int difficulty, bool easyHandicap) {
    return diceHandicapped(colour, difficulty, easyHandicap) ? handicappedFace(drawn) : drawn;
}

DiceRoll rollDice(RandomSource& rng, int dice, int colour, int difficulty, bool easyHandicap) {
    DiceRoll roll;
    roll.total = rollDice(roll.faces, rng, dice, colour, difficulty, easyHandicap);
    return roll;
}

int rollDice(std::vector<int>& faces, RandomSource& rng, int dice, int colour, int difficulty,
             bool easyHandicap) {
    faces.clear();
    const bool handicapped = diceHandicapped(colour, difficulty, easyHandicap);  // the same for every die
    int total = 0;
    for (int i = 0; i < dice; ++i) {
        const int drawn = rng.die();
        const int face = handicapped ? handicappedFace(drawn) : drawn;
        faces.push_back(face);
        total += face;
    }
    return total;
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
            if (firstOwnsAll || slotOwnsAll)
                return MatchEndDecision{MatchOutcome::Win, 0, state.currentColour};
        } else {
            if (firstOwnsAll)
                return MatchEndDecision{MatchOutcome::Win, profile.winDelayMs, state.currentColour};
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
    return profile.endCheck == RulesProfile::EndCheck::Tutorial ? tutorialEnd(state)
                                                                : freeMatchEnd(state, profile);
}

}  // namespace match
