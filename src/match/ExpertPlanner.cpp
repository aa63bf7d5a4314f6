/*
 * Plans one attack, or the end of the turn, for the current colour by comparing position values.
 * begin copies the match into a Position of bit sets and small arrays, values ending the turn and
 * lists the root attacks; step refines those values by depth-limited search or random playouts,
 * and finish picks the best. begin must come first, since the other steps read the tables and
 * counters it fills. The budget is counted in nodes, not time, so slicing the work leaves the
 * answer unchanged.
 */
#include "match/ExpertPlanner.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "match/AttackOdds.h"

namespace match {

namespace {

using Word = ExpertPlanner::Position::Word;

// The value of owning every fort, negated for owning none. step also uses the negative to rule out
// root attacks that got no playouts.
constexpr double won = 1e6;

// The one is a Word before it is shifted, so indices past the width of an int work. Shifting by 64
// would be undefined, which is why the masks of all forts treat 64 forts separately.
Word bitOf(int index) { return Word{1} << index; }

// The capture chance against a defender whose troops are an expectation (reinforcement spread
// over several forts): the odds of the two whole numbers around it, weighed by its fraction.
double chanceAgainst(int attackers, double defenders) {
    // For 4.25 defenders the result is the chance against 4 plus a quarter of the step to the
    // chance against 5.
    const double d = std::clamp(defenders, 1.0, static_cast<double>(MatchState::troopCap));
    const int low = static_cast<int>(std::floor(d));
    const double part = d - low;
    const double a = AttackOdds::captureChance(attackers, low);
    // A whole number needs one lookup. At the troop cap this also keeps the code from asking for
    // the odds against one defender more than a fort can hold.
    if (part <= 0) return a;
    return a + (AttackOdds::captureChance(attackers, low + 1) - a) * part;
}

}  // namespace

// `side` is the caller's name for the colour attacked; the amount is worded only for the two yield
// reasons, the ones for which reasonFor sets it.
std::string reasonWords(const PlanReason& why, const std::string& side) {
    switch (why.kind) {
        case PlanReason::Kind::EndTurn:
            return "ends the turn: no attack worth its risk";
        case PlanReason::Kind::CutsGroup:
            return "cuts " + side + "'s group (-" + std::to_string(why.amount) + " yield)";
        case PlanReason::Kind::GainsYield:
            return "expected +" + std::to_string(why.amount) + " yield";
        case PlanReason::Kind::SafeCapture:
            return "a likely capture from " + side;
        case PlanReason::Kind::Weakens:
            return "wears " + side + " down";
    }
    return {};
}

namespace {
constexpr std::pair<PlanReason::Kind, const char*> kindWords[] = {
    {PlanReason::Kind::EndTurn, "endTurn"},       {PlanReason::Kind::CutsGroup, "cutsGroup"},
    {PlanReason::Kind::GainsYield, "gainsYield"}, {PlanReason::Kind::SafeCapture, "safeCapture"},
    {PlanReason::Kind::Weakens, "weakens"},
};
}  // namespace

// A kind missing from the table reads as ending the turn, whereas the reverse lookup answers
// nothing for an unknown word. A new kind needs an entry in the table to survive the round trip.
const char* reasonKindText(PlanReason::Kind kind) {
    for (const auto& [k, word] : kindWords)
        if (k == kind) return word;
    return "endTurn";
}

std::optional<PlanReason::Kind> reasonKindFromText(const std::string& text) {
    for (const auto& [k, word] : kindWords)
        if (text == word) return k;
    return std::nullopt;
}

ExpertPlanner::ExpertPlanner(PlannerSettings settings) : config(settings) {}

// Plans in one go. The count is one above the number of root attacks because playouts treat ending
// the turn as a further option.
PlannedMove ExpertPlanner::decide(const MatchState& state, const RulesProfile& profile, int hiddenFrom) {
    begin(state, profile, hiddenFrom);
    while (!step(static_cast<int>(rootMoves.size()) + 1)) {
    }
    return answer;
}

void ExpertPlanner::begin(const MatchState& state, const RulesProfile& profile, int hiddenFrom) {
    // Forts are bits of one 64-bit set, so forts past the 64th are left out of the plan.
    fortCount = std::min(state.fortCount(), 64);
    colours = state.colours;
    me = state.currentColour;
    difficulty = state.difficulty;
    hardTerms = profile.hardTerms;
    linkLists.resize(static_cast<std::size_t>(fortCount));
    links.fill(0);
    joiners.fill(0);
    root = Position{};
    // Troops hidden from the planned-for colour are taken as the mean of those it can see.
    int seen = 0, seenTroops = 0;
    for (int i = 0; i < fortCount; ++i) {
        const Fort& f = state.fort(i + 1);
        if (f.getFlag() != hiddenFrom && (hiddenFrom == 0 || f.numberShown())) {
            ++seen;
            seenTroops += f.getNumber();
        }
    }
    // Adding half the count before dividing rounds to the nearest whole: 11 troops on 3 visible
    // forts give (11 + 1) / 3 = 4. With nothing visible the guess is 5.
    const int guess = seen > 0 ? std::clamp((seenTroops + seen / 2) / seen, 1, MatchState::troopCap) : 5;
    for (int i = 0; i < fortCount; ++i) {
        const Fort& f = state.fort(i + 1);
        yields[static_cast<std::size_t>(i)] = f.getYield();
        sign[static_cast<std::size_t>(i)] = f.sign;
        for (int link : f.linkTable)
            if (link >= 1 && link <= fortCount) {
                // links holds the forts this one can attack, joiners the forts that can attack it.
                // Both are kept because the evaluation asks the second question for each own fort.
                // Fort numbers start at 1, bits at 0.
                links[static_cast<std::size_t>(i)] |= bitOf(link - 1);
                joiners[static_cast<std::size_t>(link - 1)] |= bitOf(i);
            }
        const bool hidden = hiddenFrom != 0 && f.getFlag() != hiddenFrom && !f.numberShown();
        root.owner[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(f.getFlag());
        root.troops[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(hidden ? guess : f.getNumber());
        // The range check guards the array index: a fort whose flag is no colour is in no owned
        // set, though its owner entry still carries the flag.
        if (f.getFlag() >= 1 && f.getFlag() <= MatchState::maxColours)
            root.owned[static_cast<std::size_t>(f.getFlag())] |= bitOf(i);
    }
    root.reserve = state.reserve;

    nodes = 0;
    playoutCount = 0;
    answer = PlannedMove{};
    // Lists are indexed by remaining depth, so one more slot than the depth is needed. Sizing them
    // here keeps references to them valid during the search.
    scratch.resize(static_cast<std::size_t>(std::max(config.depth, 1)) + 1);
    ++nodes;
    // Ending the turn is the yardstick: an attack must beat this value to be chosen.
    endValue = evaluate(root, me);
    candidates(root, rootMoves, config.nodeBudget);
    rootValues.clear();
    for (const Candidate& c : rootMoves) rootValues.push_back(c.value);
    nextRoot = 0;
    running = true;
    endPending = config.method == PlannerSettings::Method::Playouts;
    if (endPending) {
        // The stream starts from the position and the seed alone: the same position plans the
        // same whatever came before, sliced or whole.
        std::uint64_t h = config.playoutSeed;
        // Owner and troops share one number, owner 2 with 7 troops being 39. Troops stay below 16,
        // so different pairs cannot coincide.
        for (int i = 0; i < fortCount; ++i)
            h = (h ^ static_cast<std::uint64_t>(root.owner[static_cast<std::size_t>(i)] * 16 +
                                                root.troops[static_cast<std::size_t>(i)])) *
                0x100000001b3ULL;
        playoutRng.setSeed(h ^ static_cast<std::uint64_t>(me));
    }
    // With nothing to attack the plan is complete at once, and step reports it done without
    // working.
    if (rootMoves.empty()) finish();
}

// Handles up to `count` root options and returns true once the answer is ready. Calling it again
// after that is harmless, as it returns before touching anything.
bool ExpertPlanner::step(int count) {
    if (!running) return true;
    const std::size_t deepened =
        std::min(rootMoves.size(), static_cast<std::size_t>(std::max(config.rootBreadth, 0)));
    if (config.method == PlannerSettings::Method::Playouts) {
        // Every option (the root attacks searched, then ending the turn) gets an even share of
        // the budget left, in playouts.
        for (int i = 0; i < count && (nextRoot < deepened || endPending); ++i) {
            const int options = static_cast<int>(deepened - nextRoot) + (endPending ? 1 : 0);
            // With 100 nodes used of 1000 and 3 options left, this one may run to 400. The loop
            // condition guarantees at least one option, so the division is defined.
            const int limit = nodes + (config.nodeBudget - nodes) / options;
            if (nextRoot < deepened) {
                rootValues[nextRoot] = playoutValue(static_cast<int>(nextRoot), limit);
                ++nextRoot;
            } else {
                endValue = playoutValue(-1, limit);
                endPending = false;
            }
        }
        if (nextRoot >= deepened && !endPending) {
            // One-step estimates are not comparable with playout means, so attacks beyond the root
            // breadth must not compete in finish.
            for (std::size_t i = deepened; i < rootValues.size(); ++i) rootValues[i] = -won;
            finish();
        }
        return !running;
    }
    for (int i = 0; i < count && nextRoot < deepened; ++i, ++nextRoot) {
        // At depth 1 the one-step values from begin are already the result; the finish below then
        // runs whatever the count was.
        if (config.depth <= 1) continue;
        // The budget left is shared evenly by the root attacks still to search, so the work is
        // the same however the decision is sliced.
        const int left = config.nodeBudget - nodes;
        // What a root attack leaves unused returns to the pool: 600 nodes left for 4 attacks give
        // 150 each, and if the first uses 90, the next gets 510 / 3 = 170.
        const int share = left / static_cast<int>(deepened - nextRoot);
        rootValues[nextRoot] = attackValue(root, rootMoves[nextRoot], config.depth - 1, nodes + share);
    }
    if (nextRoot >= deepened || config.depth <= 1) finish();
    return !running;
}

// Runs whole root options until about `positions` more nodes are spent. At least one option is
// handled per call, so repeated calls finish, but a single option may overshoot the figure.
bool ExpertPlanner::stepFor(int positions) {
    const int until = nodes + std::max(positions, 1);
    while (running && !step(1) && nodes < until) {
    }
    return !running;
}

// Only a strictly better value replaces the best so far, so a tie with ending the turn ends the
// turn and a tie between attacks keeps the one listed first.
void ExpertPlanner::finish() {
    running = false;
    answer = PlannedMove{};
    answer.work = nodes;
    answer.playouts = playoutCount;
    double best = endValue;
    std::size_t chosen = rootMoves.size();
    for (std::size_t i = 0; i < rootMoves.size(); ++i)
        if (rootValues[i] > best) {
            best = rootValues[i];
            chosen = i;
        }
    if (chosen == rootMoves.size()) return;
    const Candidate& c = rootMoves[chosen];
    // Back from bit indices to fort numbers, which start at 1. The early return above leaves the
    // default move with only the work counters filled.
    answer.from = c.from + 1;
    answer.to = c.to + 1;
    answer.chance = c.chance;
    answer.gain = best - endValue;
    answer.reason = reasonFor(c);
}

// Explains the move by what a successful capture would do to both sides' best groups, not by the
// searched value. The order of the tests matters: a cut of 3 with a gain of 1 is reported as a
// cut, a cut of 2 with a gain of 3 as a yield gain.
PlanReason ExpertPlanner::reasonFor(const Candidate& c) const {
    PlanReason why;
    const int defender = root.owner[static_cast<std::size_t>(c.to)];
    why.colour = defender;
    const Position after = captured(root, c.from, c.to);
    const auto mine = static_cast<std::size_t>(me);
    const auto theirs = static_cast<std::size_t>(defender);
    const int gained = bestGroup(after.owned[mine]) - bestGroup(root.owned[mine]);
    const int cut = bestGroup(root.owned[theirs]) - bestGroup(after.owned[theirs]);
    if (cut >= 2 && cut >= gained) {
        why.kind = PlanReason::Kind::CutsGroup;
        why.amount = cut;
    } else if (gained >= 1) {
        why.kind = PlanReason::Kind::GainsYield;
        why.amount = gained;
    } else if (c.chance >= 0.75) {
        why.kind = PlanReason::Kind::SafeCapture;
    } else {
        why.kind = PlanReason::Kind::Weakens;
    }
    return why;
}

// ---- The search ------------------------------------------------------------------------------

void ExpertPlanner::candidates(const Position& p, std::vector<Candidate>& out, int limit) {
    out.clear();
    const Word mine = p.owned[static_cast<std::size_t>(me)];
    // m & (m - 1) clears the lowest set bit, so the loop visits own forts in number order; the
    // same idiom walks the sets throughout.
    for (Word m = mine; m != 0; m &= m - 1) {
        const int from = std::countr_zero(m);
        const int t = p.troops[static_cast<std::size_t>(from)];
        if (t < 2) continue;
        for (Word e = links[static_cast<std::size_t>(from)] & ~mine; e != 0; e &= e - 1) {
            // Each attack costs two evaluations, one per outcome, so both must fit before it is
            // started.
            if (nodes + 2 > limit) return;  // out of budget: the rest are not looked at
            const int to = std::countr_zero(e);
            Candidate c;
            c.from = from;
            c.to = to;
            c.chance = AttackOdds::captureChance(t, p.troops[static_cast<std::size_t>(to)]);
            nodes += 2;
            c.capturedValue = evaluate(captured(p, from, to), me);
            c.heldValue = evaluate(held(p, from), me);
            // The mean of the two outcomes: a chance of 0.8 with values 10 and 5 gives 8 + 1 = 9.
            c.value = c.chance * c.capturedValue + (1 - c.chance) * c.heldValue;
            out.push_back(c);
        }
    }
    // Best first; equal values in board order, so the order never depends on the sort.
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        if (a.value != b.value) return a.value > b.value;
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
}

// The best value reachable from `p` with up to `depth` further attacks. `known` is the value of
// stopping here, so the result never falls below it: a further attack is a choice, not a duty.
double ExpertPlanner::search(const Position& p, double known, int depth, int limit) {
    double best = known;
    const Word all = fortCount >= 64 ? ~Word{0} : bitOf(fortCount) - 1;
    if (depth <= 0 || nodes >= limit || p.owned[static_cast<std::size_t>(me)] == all) return best;
    std::vector<Candidate>& list = scratch[static_cast<std::size_t>(depth)];
    candidates(p, list, limit);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Only the first `breadth` attacks are followed further; the rest keep their one-step
        // value, as do those reached once the nodes run out.
        const bool deeper = depth > 1 && i < static_cast<std::size_t>(config.breadth) && nodes < limit;
        // The list of this depth stays put while deeper levels use their own.
        const Candidate c = list[i];
        best = std::max(best, deeper ? attackValue(p, c, depth - 1, limit) : c.value);
    }
    return best;
}

// Plays on separately after a capture and after a failure, since the best next attack may differ,
// then weighs the two by the chance. Both branches share one limit, so the capture branch is
// served first.
double ExpertPlanner::attackValue(const Position& p, const Candidate& c, int depth, int limit) {
    const double onCapture = search(captured(p, c.from, c.to), c.capturedValue, depth, limit);
    const double onHold = search(held(p, c.from), c.heldValue, depth, limit);
    return c.chance * onCapture + (1 - c.chance) * onHold;
}

ExpertPlanner::Position ExpertPlanner::captured(const Position& p, int from, int to) const {
    Position q = p;
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    // The loser is read before the owner entry is overwritten. The owned sets and the owner array
    // describe the same thing and must change together.
    const auto loser = static_cast<std::size_t>(q.owner[t]);
    q.owned[loser] &= ~bitOf(to);
    q.owned[static_cast<std::size_t>(me)] |= bitOf(to);
    q.owner[t] = static_cast<std::int8_t>(me);
    // All but one troop move in: an attack from 6 leaves 1 behind and puts 5 in the captured fort.
    q.troops[t] = static_cast<std::int8_t>(p.troops[f] - 1);
    q.troops[f] = 1;
    return q;
}

// A failed attack costs the attacker all but one troop and leaves the defender's count as it was.
ExpertPlanner::Position ExpertPlanner::held(const Position& p, int from) const {
    Position q = p;
    q.troops[static_cast<std::size_t>(from)] = 1;
    return q;
}

// ---- Playouts --------------------------------------------------------------------------------

double ExpertPlanner::playoutValue(int option, int limit) {
    // Out of budget: the one-step value stands, as an attack left unsearched keeps it.
    if (nodes >= limit) return option >= 0 ? rootMoves[static_cast<std::size_t>(option)].value : endValue;
    double sum = 0;
    int runs = 0;
    // The body runs before the test, so there is at least one playout and no division by zero. The
    // last one may pass the limit.
    do {
        sum += playout(root, option);
        ++runs;
        ++playoutCount;
    } while (nodes < limit);
    return sum / runs;
}

// Plays one random round from a copy of the position: the option's attack, the rest of the own
// turn, each living opponent's turn, then the evaluation for the planned colour. Option -1 stands
// for making no first attack.
double ExpertPlanner::playout(Position p, int option) {
    if (option >= 0) {
        const Candidate& c = rootMoves[static_cast<std::size_t>(option)];
        rollAttack(p, c.from, c.to, me);
    }
    // The rest of the own turn: the likeliest capture, while it is likely.
    for (int step = 0; step < 16; ++step) {
        const Word mine = p.owned[static_cast<std::size_t>(me)];
        // An attack needs a chance above 0.6 to be made at all. As the bar rises with each better
        // find, the scan ends on the likeliest one, the first on a tie.
        double best = 0.6;
        int from = -1, to = -1;
        for (Word m = mine; m != 0; m &= m - 1) {
            const int f = std::countr_zero(m);
            const int t = p.troops[static_cast<std::size_t>(f)];
            if (t < 2) continue;
            for (Word e = links[static_cast<std::size_t>(f)] & ~mine; e != 0; e &= e - 1) {
                const int d = std::countr_zero(e);
                const double chance = AttackOdds::captureChance(t, p.troops[static_cast<std::size_t>(d)]);
                if (chance > best) {
                    best = chance;
                    from = f;
                    to = d;
                }
            }
        }
        if (from < 0) break;
        rollAttack(p, from, to, me);
    }
    // Own reinforcements land before the opponents move, so they defend against the attacks that
    // follow.
    reinforceSampled(p, me);
    // Seats follow in a ring starting behind the own one: colour 2 of 4 is followed by 3, 4 and 1.
    for (int n = 1, k = me % colours + 1; n < colours; ++n, k = k % colours + 1)
        if (p.owned[static_cast<std::size_t>(k)] != 0) {
            opponentTurn(p, k);
            reinforceSampled(p, k);
        }
    ++nodes;
    return evaluate(p, me);
}

// The dice of an attack, drawn from the playouts' stream: a capture with its exact chance.
void ExpertPlanner::rollAttack(Position& p, int from, int to, int colour) {
    const auto f = static_cast<std::size_t>(from);
    const auto t = static_cast<std::size_t>(to);
    const double chance = AttackOdds::captureChance(p.troops[f], p.troops[t]);
    ++nodes;
    // The draw has a million steps, so a chance of 0.25 captures on draws below 250000.
    if (playoutRng.uniform(0, 999999) < chance * 1e6) {
        // The old owner's bit must go before the owner entry changes, and the troops must move
        // before the attacker is cut to 1 below.
        p.owned[static_cast<std::size_t>(p.owner[t])] &= ~bitOf(to);
        p.owned[static_cast<std::size_t>(colour)] |= bitOf(to);
        p.owner[t] = static_cast<std::int8_t>(colour);
        p.troops[t] = static_cast<std::int8_t>(p.troops[f] - 1);
    }
    p.troops[f] = 1;
}

void ExpertPlanner::reinforceSampled(Position& p, int colour) {
    const auto c = static_cast<std::size_t>(colour);
    // Income is the yield of the colour's best connected group, added to what it had saved.
    int reserve = p.reserve[c] + bestGroup(p.owned[c]);
    int open[64];
    int count = 0;
    for (Word m = p.owned[c]; m != 0; m &= m - 1) {
        const int f = std::countr_zero(m);
        if (p.troops[static_cast<std::size_t>(f)] < MatchState::troopCap) open[count++] = f;
    }
    while (reserve > 0 && count > 0) {
        const int pick = playoutRng.uniform(0, count - 1);
        std::int8_t& t = p.troops[static_cast<std::size_t>(open[pick])];
        ++t;
        --reserve;
        // A full fort is replaced by the last open one and the list shrinks, so each draw stays
        // even over the forts with room. What cannot be placed remains in the reserve.
        if (t >= MatchState::troopCap) open[pick] = open[--count];
    }
    p.reserve[c] = reserve;
}

// The computer rule's walk over `colour`'s forts, with its weights, hold draws and
// follow-through.
void ExpertPlanner::opponentTurn(Position& p, int colour) {
    const auto c = static_cast<std::size_t>(colour);
    const bool hard = hardTerms && difficulty >= 2;
    double h = 0;
    if (hard) {
        int n = 0, m = 0;
        for (Word f = p.owned[c]; f != 0; f &= f - 1) {
            ++n;
            m += p.troops[static_cast<std::size_t>(std::countr_zero(f))];
        }
        // Mirrors hardHoldFactor, with the best group's yield plus the reserve in the place of the
        // score. It is worked out once, before the walk, and is not updated as forts change hands.
        const double denominator = m + 2.0 * (bestGroup(p.owned[c]) + p.reserve[c]);
        const double base = denominator > 0 ? 6.0 * n / denominator : 0.0;
        h = base * base;
    }
    for (int no = 0; no < fortCount; ++no) {
        int fort = no;
        // Goes on from fort to fort while captures succeed. A hold, a failure, a fort with 1 troop
        // or one without enemy neighbours ends the chain, and the walk resumes at the next number.
        while (true) {
            const auto fs = static_cast<std::size_t>(fort);
            if (p.owner[fs] != colour || p.troops[fs] < 2) break;
            const Word enemies = links[fs] & ~p.owned[c];
            if (enemies == 0) break;
            const int t = p.troops[fs];
            const double hold = (MatchState::troopCap - t) * (hard ? h : playoutRng.uniform(0, 5));
            const double per = (t - 1) * (hard && t <= 6 ? 0.5 : 1.0) * sign[fs];
            double total = hold;
            for (Word e = enemies; e != 0; e &= e - 1)
                total += per / p.troops[static_cast<std::size_t>(std::countr_zero(e))];
            // The hold weight is taken off first, so r at 0 or below means holding; otherwise the
            // enemy whose weight uses up the rest is attacked.
            double r = playoutRng.uniform(0, static_cast<int>(std::floor(total)));
            r -= hold;
            int target = -1;
            if (r > 0)
                for (Word e = enemies; e != 0; e &= e - 1) {
                    const int d = std::countr_zero(e);
                    r -= per / p.troops[static_cast<std::size_t>(d)];
                    if (r <= 0) {
                        target = d;
                        break;
                    }
                }
            if (target < 0) break;
            rollAttack(p, fort, target, colour);
            if (p.owner[static_cast<std::size_t>(target)] != colour) break;
            fort = target;  // follow-through from the captured fort
        }
    }
}

// ---- The evaluation --------------------------------------------------------------------------

int ExpertPlanner::bestGroup(Word set) const {
    // Finds the connected group of `set` with the highest total yield and returns that total, 0
    // for an empty set. Two separate groups worth 4 and 6 give 6, not 10.
    int best = 0;
    for (Word left = set; left != 0;) {
        // The lowest remaining bit seeds a group, which grows ring by ring.
        Word group = left & (~left + 1);
        for (Word ring = group; ring != 0;) {
            Word reached = 0;
            for (Word r = ring; r != 0; r &= r - 1)
                reached |= joiners[static_cast<std::size_t>(std::countr_zero(r))];
            // Dropping forts already in the group makes each ring new, so the loop ends even where
            // links form a circle.
            ring = reached & set & ~group;
            group |= ring;
        }
        int sum = 0;
        for (Word m = group; m != 0; m &= m - 1) sum += yields[static_cast<std::size_t>(std::countr_zero(m))];
        left &= ~group;
        best = std::max(best, sum);
    }
    return best;
}

// Scores a position for `colour` as its turn ends: its own strength with the coming reinforcement,
// minus the losses expected from one round of enemy attacks and the opponents' standing. It draws
// nothing at random, so equal positions get equal values.
double ExpertPlanner::evaluate(const Position& p, int colour) const {
    const Word all = fortCount >= 64 ? ~Word{0} : bitOf(fortCount) - 1;
    const auto c = static_cast<std::size_t>(colour);
    const Word mine = p.owned[c];
    if (mine == all) return won;
    if (mine == 0) return -won;
    const PlannerWeights& w = config.weights;

    std::array<int, MatchState::maxColours + 1> group{}, troops{}, count{};
    for (int k = 1; k <= colours; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (p.owned[kk] == 0) continue;
        group[kk] = bestGroup(p.owned[kk]);
        for (Word m = p.owned[kk]; m != 0; m &= m - 1) {
            troops[kk] += p.troops[static_cast<std::size_t>(std::countr_zero(m))];
            ++count[kk];
        }
    }

    // The reinforcement this turn's end brings, spread evenly over the forts with room.
    const int income = group[c] + p.reserve[c];
    int room = 0, withRoom = 0;
    for (Word m = mine; m != 0; m &= m - 1) {
        const int t = p.troops[static_cast<std::size_t>(std::countr_zero(m))];
        room += MatchState::troopCap - t;
        withRoom += t < MatchState::troopCap;
    }
    // Income of 5 over own forts with 4 and 9 troops finds room for 7, so 5 are placed, or 2.5 for
    // each fort. The estimate below then caps the second at 10 and puts the first at 6.5.
    const int placed = std::min(income, room);
    const double added = withRoom > 0 ? static_cast<double>(placed) / withRoom : 0.0;

    // The opponents' round: each enemy fort next to an own one attacks by its rule's weights.
    std::array<double, MatchState::maxColours + 1> hold{};
    for (int k = 1; k <= colours; ++k)
        if (k != colour && p.owned[static_cast<std::size_t>(k)] != 0) {
            const auto kk = static_cast<std::size_t>(k);
            if (hardTerms && difficulty >= 2) {
                const double denominator = troops[kk] + 2.0 * (group[kk] + p.reserve[kk]);
                const double base = denominator > 0 ? 6.0 * count[kk] / denominator : 0.0;
                hold[kk] = base * base;
            } else {
                hold[kk] = 2.5;  // the mean of the draw from 0 to 5
            }
        }
    // The troops a fort is expected to have when the enemies move. Only own forts below the cap
    // get the reinforcement share; the others count as they stand.
    auto expected = [&](int fort) {
        const int t = p.troops[static_cast<std::size_t>(fort)];
        return p.owner[static_cast<std::size_t>(fort)] == colour && t < MatchState::troopCap
                   ? std::min<double>(MatchState::troopCap, t + added)
                   : static_cast<double>(t);
    };
    double lost = 0;
    for (Word m = mine; m != 0; m &= m - 1) {
        const int f = std::countr_zero(m);
        const Word attackers = joiners[static_cast<std::size_t>(f)] & ~mine;
        if (attackers == 0) continue;
        const double defend = expected(f);
        double survives = 1;
        for (Word a = attackers; a != 0; a &= a - 1) {
            const int x = std::countr_zero(a);
            const auto xs = static_cast<std::size_t>(x);
            const int tx = p.troops[xs];
            // Such a fort cannot threaten anything: it lacks the troops to attack, or its sign
            // gives its attacks no positive weight.
            if (tx < 2 || sign[xs] <= 0) continue;
            const int k = p.owner[xs];
            const double scale = hardTerms && difficulty >= 2 && tx <= 6 ? 0.5 : 1.0;
            const double per = (tx - 1) * scale * sign[xs];
            double total = (MatchState::troopCap - tx) * hold[static_cast<std::size_t>(k)];
            for (Word y = links[xs] & ~p.owned[static_cast<std::size_t>(k)]; y != 0; y &= y - 1)
                total += per / expected(std::countr_zero(y));
            // The draw takes whole numbers from 0 to the rounded-down total, hence the + 1. With
            // per 4, 2 defenders and a total of 5 the estimate is 2 / 6, about 0.33.
            const double attacks = std::min(1.0, (per / defend) / (total + 1));
            // Attackers are treated as independent. Two that each take the fort with 0.2 leave it
            // standing with 0.8 * 0.8 = 0.64, so the risk of loss is 0.36.
            survives *= 1 - attacks * chanceAgainst(tx, defend);
        }
        const double taken = 1 - survives;
        // Negligible risks are passed over, which also saves the group search below.
        if (taken < 0.01) continue;
        // The yield lost if this fort falls, which is more than its own when it joins two parts of
        // the group.
        const int cut = group[c] - bestGroup(mine & ~bitOf(f));
        lost += taken * (w.lostTroops * defend + w.lostYield * cut);
    }

    int leader = 0;
    double others = 0;
    int alive = 0;
    for (int k = 1; k <= colours; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (k == colour || p.owned[kk] == 0) continue;
        leader = std::max(leader, group[kk]);
        others += troops[kk];
        ++alive;
    }
    // No colour in play is left to oppose this one, so it counts as won; the return also keeps the
    // average below from dividing by zero.
    if (alive == 0) return won;
    // Income that finds no room counts half as much as placed troops. Enemy troops enter as the
    // mean per living opponent, while only the strongest opposing group counts as leader.
    return w.groupYield * group[c] + w.troops * (troops[c] + placed) + 0.5 * w.troops * (income - placed) -
           lost - w.leaderYield * leader - w.opponentTroops * others / alive + w.forts * count[c];
}

}  // namespace match
