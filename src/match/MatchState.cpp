/*
 * Keeps the forts of a match together with what is derived from them: fort counts per colour, bit
 * sets of owned and linked forts, and stale marks for the group yields. placeForts fills the forts
 * from a board and must run before anything else touches a fort, because it sizes the sets. After
 * that setFlag moves a fort between colours in the counts and sets together, and then tells the
 * observers. The lookups read the sets when the board has them and walk the forts when it does
 * not. stateHash folds the deciding values into one number for comparing two runs.
 */
#include "match/MatchState.h"

#include <algorithm>

namespace match {

bool Fort::linksTo(int other) const {
    return std::find(linkTable.begin(), linkTable.end(), other) != linkTable.end();
}

MatchState::MatchState(const MatchState& other) { *this = other; }

MatchState& MatchState::operator=(const MatchState& other) {
    if (this == &other) return *this;
    // The target keeps its own observers, and they are not told that the forts under them were
    // replaced. Every other member is copied by hand below, so a new member has to be added here
    // or copies will keep the old value.
    auto keep = std::move(observers);
    mapNumber = other.mapNumber;
    matchType = other.matchType;
    players = other.players;
    colours = other.colours;
    currentColour = other.currentColour;
    isMultiplayer = other.isMultiplayer;
    mercenaryReady = other.mercenaryReady;
    difficulty = other.difficulty;
    speed = other.speed;
    battleTime = other.battleTime;
    reserve = other.reserve;
    raceTable = other.raceTable;
    scores = other.scores;
    holdFactor = other.holdFactor;
    luck = other.luck;
    humanTurn = other.humanTurn;
    battleRunning = other.battleRunning;
    panelShowing = other.panelShowing;
    matchOver = other.matchOver;
    scanPosition = other.scanPosition;
    attacker = other.attacker;
    defender = other.defender;
    forts = other.forts;
    owned = other.owned;
    symmetric = other.symmetric;
    groups = other.groups;
    observers = std::move(keep);
    return *this;
}

void MatchState::resetWithForts(const Board& board) {
    // Moved out first because assigning a fresh MatchState would drop this storage; placeForts
    // then overwrites the contents.
    std::vector<Fort> keptForts = std::move(forts);
    GroupCache keptGroups = std::move(groups);
    *this = MatchState();
    forts = std::move(keptForts);
    groups = std::move(keptGroups);
    placeForts(board);
}

void MatchState::placeForts(const Board& board) {
    // Forts already here (a state cleared for its next match) are filled in place: only their
    // link lists' room is kept.
    forts.resize(board.forts.size());
    for (std::size_t i = 0; i < board.forts.size(); ++i) {
        const BoardFort& b = board.forts[i];
        Fort& f = forts[i];
        // The list is taken out before Fort{} clears the fort, otherwise its room would go with
        // it.
        std::vector<int> links = std::move(f.linkTable);
        f = Fort{};
        f.no = static_cast<int>(i) + 1;
        f.yield = b.yield;
        f.kind = b.kind;
        f.sign = b.sign;
        links.assign(b.linkTable.begin(), b.linkTable.end());
        f.linkTable = std::move(links);
        f.x = b.x;
        f.y = b.y;
    }
    owned.fill(0);
    // Matches the owner a new Fort has. setFlag only adjusts these counts by one, so they must
    // start out right.
    owned[1] = static_cast<int>(forts.size());
    symmetric = true;
    // The range test comes first, so fort(link) is not asked for a number off the board. One link
    // listed at one end only makes the whole board asymmetric.
    for (const Fort& f : forts)
        for (int link : f.linkTable)
            if (link < 1 || link > fortCount() || !fort(link).linksTo(f.no)) symmetric = false;
    buildGroupSets();
}

// Every fort starts as colour 1's, as a new Fort does, so every colour's best is to be grown.
void MatchState::buildGroupSets() {
    using Word = GroupCache::Word;
    constexpr int bits = GroupCache::wordBits;
    GroupCache& g = groups;
    const int f = fortCount();
    // Rounded up: 64 forts give (64 + 63) / 64 = 1 word, 65 give 2.
    g.words = f <= GroupCache::maxSetForts ? (f + bits - 1) / bits : 0;
    const auto words = static_cast<std::size_t>(g.words);
    g.joiners.assign(static_cast<std::size_t>(f) * words, 0);
    g.links.assign(static_cast<std::size_t>(f) * words, 0);
    const auto bitOf = [](int no) { return Word{1} << ((no - 1) % bits); };
    // With 2 words per set, fort 65 in fort 3's set is at 2 * 2 + 64 / 64 = word 5, bit 0.
    const auto wordOf = [words](int of, int no) {
        return static_cast<std::size_t>(of - 1) * words + static_cast<std::size_t>((no - 1) / bits);
    };
    if (words > 0)
        for (const Fort& x : forts)
            for (int y : x.linkTable)
                if (y >= 1 && y <= f) {
                    // One link x to y is stored both ways: x among those that join y, and y among
                    // x's own links.
                    g.joiners[wordOf(y, x.no)] |= bitOf(x.no);
                    g.links[wordOf(x.no, y)] |= bitOf(y);
                }
    g.yields.clear();
    for (const Fort& x : forts) g.yields.push_back(x.yield);
    g.owned.assign(static_cast<std::size_t>(maxColours + 1) * words, 0);
    // From colour 0 nothing is taken away, so this only adds the fort to its owner's set.
    for (const Fort& x : forts) moveInGroupSets(x.no, 0, x.flag);
    g.best.fill(0);
    g.stale.fill(true);
    g.left.assign(words, 0);
    g.group.assign(words, 0);
}

// Colours outside 1..6 are skipped on either side. The stale marks are set even on a board without
// sets, since the best yields are kept there too.
void MatchState::moveInGroupSets(int no, int from, int to) {
    GroupCache& g = groups;
    const bool sets = g.words > 0;
    const std::size_t word = static_cast<std::size_t>((no - 1) / GroupCache::wordBits);
    const GroupCache::Word bit = GroupCache::Word{1} << ((no - 1) % GroupCache::wordBits);
    if (from >= 1 && from <= maxColours) {
        if (sets) g.owned[static_cast<std::size_t>(from * g.words) + word] &= ~bit;
        g.stale[static_cast<std::size_t>(from)] = true;
    }
    if (to >= 1 && to <= maxColours) {
        if (sets) g.owned[static_cast<std::size_t>(to * g.words) + word] |= bit;
        g.stale[static_cast<std::size_t>(to)] = true;
    }
}

std::vector<int> MatchState::fortsOf(int colour) const {
    std::vector<int> out;
    for (const Fort& f : forts)
        if (f.flag == colour) out.push_back(f.no);
    return out;
}

int MatchState::nextFortOfAnySize(int colour, int after) const {
    using Word = GroupCache::Word;
    constexpr int bits = GroupCache::wordBits;
    const GroupCache& g = groups;
    // A negative start means from fort 1, and keeps the shift below valid.
    after = std::max(after, 0);
    if (g.words == 0 || colour < 1 || colour > maxColours) {
        for (int no = after + 1; no <= fortCount(); ++no)
            if (fort(no).flag == colour) return no;
        return 0;
    }
    // Fort n is bit n - 1, so the forts above `after` start at bit `after`.
    const Word* set = g.owned.data() + static_cast<std::ptrdiff_t>(colour) * g.words;
    for (int w = after / bits; w < g.words; ++w) {
        Word m = set[w];
        // Only the first word is masked. For `after` 70 that is word 1 with its low 6 bits
        // cleared, dropping forts 65 to 70; if bit 6 is set, the result is 64 + 6 + 1 = 71.
        if (w == after / bits) m &= ~Word{0} << (after % bits);
        if (m != 0) return w * bits + std::countr_zero(m) + 1;
    }
    return 0;
}

// Every link must name a fort of the board, as it is looked up unchecked.
bool MatchState::linksBeyondAnySize(int fortNo, int colour) const {
    for (int link : fort(fortNo).linkTable)
        if (fort(link).flag != colour) return true;
    return false;
}

void MatchState::setFlag(int no, int colour) {
    Fort& f = mutableFort(no);
    if (f.flag >= 1 && f.flag <= maxColours) --owned[static_cast<std::size_t>(f.flag)];
    if (colour >= 1 && colour <= maxColours) ++owned[static_cast<std::size_t>(colour)];
    // Needs the old owner, so it runs before the flag is overwritten. Setting the same owner again
    // leaves the groups fresh, though observers still hear of it.
    if (f.flag != colour) moveInGroupSets(no, f.flag, colour);
    f.flag = colour;
    if (observers.empty()) return;
    const std::string key = colourImageKey(colour);
    // An observer must not add or remove observers from inside the call, as that would upset this
    // loop.
    for (FortObserver* o : observers) o->fortFlagChanged(f, key);
}

void MatchState::tellNumberChanged(const Fort& f) {
    for (FortObserver* o : observers) o->fortNumberChanged(f);
}

void MatchState::setNumberShown(int no, bool shown) {
    Fort& f = mutableFort(no);
    f.shown = shown;
    for (FortObserver* o : observers) o->fortNumberShown(f, shown);
}

void MatchState::setSpeed(int newSpeed) {
    speed = newSpeed;
    battleTime = battleTimeForSpeed(newSpeed);
}

// Null and repeated observers are ignored, so each hears a change once and one removal is enough.
// The state does not own them: an observer has to be removed before it is destroyed.
void MatchState::addObserver(FortObserver* observer) {
    if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
        observers.push_back(observer);
}

void MatchState::removeObserver(FortObserver* observer) {
    observers.erase(std::remove(observers.begin(), observers.end(), observer), observers.end());
}

int battleTimeForSpeed(int speed) {
    switch (speed) {
        case 2:
            return 1000;
        case 3:
            return 500;
        default:
            return 2000;
    }
}

namespace {

class Fnv1a {
public:
    void add(std::int64_t v) {
        // Shifting takes the lowest byte first whatever the machine's byte order, and always eight
        // bytes, so an int and a bool feed the same width.
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            hash *= 0x100000001b3ull;
        }
    }
    void add(const std::string& text) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        add(static_cast<std::int64_t>(text.size()));
        // Through unsigned char, because plain char is signed on some platforms and would hash
        // differently there.
        for (const char c : text) add(static_cast<unsigned char>(c));
    }
    std::uint64_t value() const { return hash; }

private:
    std::uint64_t hash = 0xcbf29ce484222325ull;
};

}  // namespace

// The order of the calls is part of the result: adding, dropping or moving one changes the
// fingerprint, so both sides of a comparison need the same list.
std::uint64_t stateHash(const MatchState& state) {
    Fnv1a h;
    h.add(state.mapNumber);
    h.add(state.matchType);
    h.add(state.colours);
    h.add(state.difficulty);
    h.add(state.isMultiplayer);
    h.add(state.currentColour);
    h.add(state.matchOver);
    h.add(state.mercenaryReady);
    // All six colours go in, even when fewer play.
    for (int c = 1; c <= MatchState::maxColours; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        h.add(state.reserve[i]);
        h.add(state.raceTable[i]);
        h.add(state.holdFactor[i]);
    }
    h.add(state.fortCount());
    for (const Fort& f : state.allForts()) {
        h.add(f.getFlag());
        h.add(f.getNumber());
    }
    return h.value();
}

}  // namespace match
