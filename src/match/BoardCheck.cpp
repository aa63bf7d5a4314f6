/*
 * Measures a board against the rules and returns the breaches as sentences, or uses that list to
 * drop boards from an index. checkBoard first goes fort by fort, filling a table of positions and
 * a table of roads listed at both ends; the later tests of spacing, crossings and connection work
 * from these two tables. The Playable rules leave out the fort count, field, spacing, crossing and
 * chokepoint tests, and keepPlayableBoards filters with that shorter set.
 */
#include "match/BoardCheck.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "match/BoardGeometry.h"

namespace match {

namespace {

using namespace boardField;

using namespace boardGeometry;

// The edges count as inside, and so does a fort exactly buttonClear from the button.
bool inPlayableField(Pt p) {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY &&
           distance(p, {buttonX, buttonY}) >= buttonClear;
}

std::string fortName(int no) { return "fort " + std::to_string(no); }

// Forts reached from fort 1, leaving out fort `without` (0: none), over roads listed at both ends.
int reachable(const std::vector<std::set<int>>& roads, int without) {
    // Slot 0 of roads is unused, so that fort numbers index it directly.
    const int f = static_cast<int>(roads.size()) - 1;
    // When fort 1 is the one left out, the walk starts from fort 2; on a board of one fort nothing
    // is left and the result is 0.
    int start = without == 1 ? 2 : 1;
    if (start > f) return 0;
    std::vector<char> seen(roads.size(), 0);
    std::vector<int> stack{start};
    seen[start] = 1;
    int count = 1;
    while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        // Forts are marked when pushed, not when popped, so one reached over two roads is still
        // counted once.
        for (int w : roads[v])
            if (w != without && !seen[w]) seen[w] = 1, ++count, stack.push_back(w);
    }
    return count;
}

}  // namespace

std::vector<BoardFault> checkBoard(const Board& board, BoardUse use, BoardRules rules) {
    const bool shipped = rules == BoardRules::Shipped;
    std::vector<BoardFault> faults;
    auto fault = [&](std::string what) { faults.push_back({std::move(what)}); };
    const int f = board.fortCount();
    if (shipped && use == BoardUse::FreeMatch && (f < minFreeForts || f > maxFreeForts))
        fault(std::to_string(f) + " forts; a free-match board has " + std::to_string(minFreeForts) + " to " +
              std::to_string(maxFreeForts));
    if (f == 0) return faults;

    std::vector<Pt> at(static_cast<std::size_t>(f) + 1);
    std::vector<std::set<int>> roads(static_cast<std::size_t>(f) + 1);  // listed at both ends only
    for (const BoardFort& fort : board.forts) {
        const std::string name = fortName(fort.no);
        // The fort number indexes both tables, so it must lie in 1..F; readBoard guarantees this
        // by refusing gaps.
        at[fort.no] = {fort.x, fort.y};
        if (fort.kind < 1 || fort.kind > 8)
            fault(name + ": kind " + std::to_string(fort.kind) + ", not 1..8");
        if (fort.yield < 0) fault(name + ": a negative yield");
        if (fort.sign < 0) fault(name + ": a negative attack weight");
        if (fort.linkTable.empty()) fault(name + " has no road");
        std::set<int> listed;
        for (int to : fort.linkTable) {
            // The range test has to come first: it is what makes the board.fort(to) lookup below
            // non-null.
            if (to < 1 || to > f) {
                fault(name + ": road to " + std::to_string(to) + ", which is not a fort of the board");
            } else if (to == fort.no) {
                fault(name + " has a road to itself");
            } else if (!listed.insert(to).second) {
                fault(name + " lists " + fortName(to) + " twice");
            } else {
                const BoardFort* other = board.fort(to);
                // Each end adds its own direction when its turn comes. A road listed at one end is
                // reported from that end and stays out of the table, so it cannot connect the
                // board.
                if (std::find(other->linkTable.begin(), other->linkTable.end(), fort.no) ==
                    other->linkTable.end())
                    fault("the road " + std::to_string(fort.no) + "-" + std::to_string(to) +
                          " is listed at one end only");
                else
                    roads[fort.no].insert(to);
            }
        }
        if (use == BoardUse::Battle) {
            if (!fort.born || fort.born->nation < 1 || fort.born->nation > 6 || fort.born->troops < 1 ||
                fort.born->troops > 10)
                fault(name + ": a battle board's fort needs its owner 1..6 and troops 1..10");
        }
    }
    for (int i = 1; i <= f && shipped; ++i) {
        if (!inPlayableField(at[i])) fault(fortName(i) + " stands outside the playable field");
        // Starting past i reports each pair once. The distance is cut to a whole number for the
        // text, so 91.7 reads as 91.
        for (int j = i + 1; j <= f; ++j)
            if (distance(at[i], at[j]) < minSpacing)
                fault("forts " + std::to_string(i) + " and " + std::to_string(j) + " are only " +
                      std::to_string(static_cast<int>(distance(at[i], at[j]))) + " apart");
    }
    std::vector<std::pair<int, int>> edges;
    // Each road is in the table in both directions; i < j keeps one of them.
    for (int i = 1; i <= f; ++i)
        for (int j : roads[i])
            if (i < j) edges.push_back({i, j});
    for (std::size_t p = 0; p < edges.size() && shipped; ++p) {
        const auto [a, c] = edges[p];
        // The road's own two forts are at distance 0 from it and must be left out. Exactly
        // roadClearance away is still allowed.
        for (int k = 1; k <= f; ++k)
            if (k != a && k != c && pointToSegment(at[k], at[a], at[c]) < roadClearance)
                fault("the road " + std::to_string(a) + "-" + std::to_string(c) + " passes " + fortName(k));
        for (std::size_t q = p + 1; q < edges.size(); ++q) {
            const auto [g, h] = edges[q];
            // Roads that share a fort, such as 1-2 and 2-5, meet there by design and are not a
            // crossing.
            if (g == a || g == c || h == a || h == c) continue;
            if (segmentsCross(at[a], at[c], at[g], at[h]))
                fault("the roads " + std::to_string(a) + "-" + std::to_string(c) + " and " +
                      std::to_string(g) + "-" + std::to_string(h) + " cross");
        }
    }
    if (reachable(roads, 0) != f) {
        fault("the board is not connected");
    } else if (shipped) {
        bool chokepoint = false;
        // Without fort i, a connected board of 12 still reaches 11 forts if i is no chokepoint;
        // fewer means its loss cuts some off. The test is only meaningful once the whole board is
        // known to be connected, hence the branch.
        for (int i = 1; i <= f && !chokepoint; ++i) chokepoint = reachable(roads, i) < f - 1;
        if (!chokepoint) fault("no chokepoint: no fort's loss splits the board, so groups hardly matter");
    }
    return faults;
}

void keepPlayableBoards(BoardIndex& index, BoardUse use, const std::string& file, engine::Log& log) {
    // The loop header does not advance: erase already returns the next board, and a second step
    // would skip one unchecked.
    for (auto it = index.begin(); it != index.end();) {
        const auto faults = checkBoard(it->second, use, BoardRules::Playable);
        for (const auto& f : faults) log.prt(file + ": board " + std::to_string(it->first) + ": " + f.what);
        if (faults.empty()) {
            ++it;
        } else {
            // Logged before the erase, which invalidates the iterator the board number is read
            // from.
            log.prt(file + ": board " + std::to_string(it->first) + " is not playable; skipped");
            it = index.erase(it);
        }
    }
}

}  // namespace match
