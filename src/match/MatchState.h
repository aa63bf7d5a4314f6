#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/LuckLedger.h"
#include "match/PlayerTable.h"

namespace match {

// One fort of a match in progress: the board's fixed values plus the owner and troops that play
// changes. Owner and troops change only through MatchState, which tells the fort observers, so
// a fort token can never show a state the rules did not set.
class Fort {
public:
    int no = 0;
    int yield = 0;
    int kind = 1;
    double sign = 0;
    std::vector<int> linkTable;
    double x = 0, y = 0;  // design position; the screen applies the placement rule

    int getFlag() const { return flag; }
    int getNumber() const { return troops; }
    int getYield() const { return yield; }
    // False while hard difficulty hides this fort's troop number from the human at play.
    bool numberShown() const { return shown; }
    bool linksTo(int other) const;

private:
    friend class MatchState;
    int flag = 1;
    int troops = 1;
    bool shown = true;
};

// What a fort token (or anything else drawing the board) hears. Each call comes after the model
// already holds the new value; the token applies its own timing (the picture follows the owner
// 200 ms later, the number at once, hide/show fade).
class FortObserver {
public:
    virtual ~FortObserver() = default;
    virtual void fortFlagChanged(const Fort& fort, const std::string& imageKey) {
        (void)fort, (void)imageKey;
    }
    virtual void fortNumberChanged(const Fort& fort) { (void)fort; }
    virtual void fortNumberShown(const Fort& fort, bool shown) { (void)fort, (void)shown; }
};

// The whole state of a match: what the saved record holds plus the flags of the turn and the
// attack in progress. Per-colour arrays are indexed by colour 1 to 6 (index 0 is unused), so the
// numbers the game speaks of are the indices used here.
class MatchState {
public:
    static constexpr int maxColours = 6;
    static constexpr int troopCap = 10;
    using PerColour = std::array<int, maxColours + 1>;

    MatchState() = default;
    MatchState(const MatchState& other);
    MatchState& operator=(const MatchState& other);
    MatchState(MatchState&&) = default;
    MatchState& operator=(MatchState&&) = default;

    // Match-wide values (the saved ones and the settings read at set-up).
    int mapNumber = 0;
    std::string matchType = "0";  // GAME_Type: "0" free match, "1" battle board
    PlayerTable players;
    int colours = 2;  // P
    int currentColour = 1;
    bool isMultiplayer = false;
    bool mercenaryReady = true;
    int difficulty = 1;  // "ishard": 0 easy, 1 normal, 2 hard, 3 expert
    int speed = 1;       // "speed": 1, 2 or 3
    int battleTime = 2000;
    PerColour reserve{};
    PerColour raceTable{};
    PerColour scores{};      // as refreshScores last set them
    PerColour holdFactor{};  // only for a rules profile that draws the hold factor once
    LuckLedger luck;         // every attack's exact chance against its outcome, per colour

    // The turn and the attack in progress; never saved.
    bool humanTurn = false;
    bool battleRunning = false;
    bool panelShowing = false;
    bool matchOver = false;  // a result is decided (it may still be on its way)
    int scanPosition = 0;
    std::optional<int> attacker;
    std::optional<int> defender;

    // Back to a state as built, observers forgotten too, with the board's forts placed: for the
    // next match on the same state. Its forts and kept sets keep their storage, so a simulator
    // playing thousands of matches does not allocate a board for each.
    void resetWithForts(const Board& board);

    // Forts, by their 1-based number.
    void placeForts(const Board& board);
    int fortCount() const { return static_cast<int>(forts.size()); }
    const Fort& fort(int no) const { return forts[static_cast<std::size_t>(no - 1)]; }
    const std::vector<Fort>& allForts() const { return forts; }
    std::vector<int> fortsOf(int colour) const;
    // The first fort of `colour` numbered above `after`, 0 when there is none: the walks over one
    // colour's forts in number order (the computer's scan, reinforcement) take it from the kept
    // sets of each colour's forts, so the other colours' forts are not even looked at.
    int nextFortOf(int colour, int after) const;
    // Whether the fort's linkTable names a fort that is not `colour`'s (the computer passes a
    // fort without an enemy neighbour); one word of the sets answers it on a small board.
    bool linksBeyond(int fortNo, int colour) const;
    // Calls f(fort) for every fort of `colour`, in number order, from the same sets.
    template <class F>
    void forEachFortOf(int colour, F&& f) const;
    int fortCountOf(int colour) const {
        return colour >= 1 && colour <= maxColours ? owned[static_cast<std::size_t>(colour)] : 0;
    }
    bool ownsAll(int colour) const { return fortCountOf(colour) == fortCount(); }

    // The only writers of owner, troops and number visibility; each tells the observers.
    void setFlag(int no, int colour);
    void setNumber(int no, int troops);
    void setNumberShown(int no, bool shown);

    // Every link of the board is listed at both ends (the shipped boards are); groups can then
    // be grown along each fort's own list.
    bool linksSymmetric() const { return symmetric; }

    std::string colourImageKey(int colour) const { return players.colourImageKey(colour); }

    // What the groups are grown from, kept as the board changes: each colour's forts as a set of
    // bits (fort n is bit n - 1, in as many 64-bit words as the board needs), kept by setFlag, and
    // for each fort the set of forts whose own linkTable names it. With them the best group of a
    // colour is a walk of bit operations over that colour's forts alone, cheap enough to do again
    // for each colour whose forts changed owner: an attack changes two colours, a reinforcement
    // none. Plus the best group yield of each colour as last grown, and the buffers the rules
    // reuse instead of allocating per attack. placeForts builds it for the board. The joiner sets
    // grow with the square of the forts, so a board beyond maxSetForts (none the game loads) keeps
    // no sets and a stale colour is regrouped by the plain walk.
    struct GroupCache {
        using Word = std::uint64_t;
        static constexpr int wordBits = 64;
        static constexpr int maxSetForts = 1024;
        int words = 0;              // words per set of forts, 0 without sets
        std::vector<Word> joiners;  // fort n's set at [(n - 1) * words, n * words)
        std::vector<Word> links;    // fort n's own linkTable as a set, the same way
        std::vector<int> yields;    // fort n's yield at n - 1
        std::vector<Word> owned;    // colour c's forts at [c * words, (c + 1) * words)
        PerColour best{};
        std::array<bool, maxColours + 1> stale{};  // the colour's forts changed since best was grown
        std::vector<Word> left, group;             // the walk's sets
        std::vector<int> stack, picks;             // the walk, reinforcement picks
    };
    GroupCache& groupCache() const { return groups; }
    void setSpeed(int newSpeed);

    void addObserver(FortObserver* observer);
    void removeObserver(FortObserver* observer);

private:
    Fort& mutableFort(int no) { return forts[static_cast<std::size_t>(no - 1)]; }
    void tellNumberChanged(const Fort& f);
    void buildGroupSets();
    int nextFortOfAnySize(int colour, int after) const;
    bool linksBeyondAnySize(int fortNo, int colour) const;
    void moveInGroupSets(int no, int from, int to);

    std::vector<Fort> forts;
    PerColour owned{};  // forts per colour, kept by setFlag: the end check asks after every attack
    bool symmetric = true;
    std::vector<FortObserver*> observers;  // not copied: a copy is a snapshot nobody watches
    mutable GroupCache groups;
};

// In the header: reinforcements and attacks set troops thousands of times a match, mostly with
// nobody watching (the simulator).
inline void MatchState::setNumber(int no, int troops) {
    Fort& f = mutableFort(no);
    f.troops = std::clamp(troops, 1, troopCap);
    if (!observers.empty()) tellNumberChanged(f);
}

// A board of at most 64 forts (every shipped one) keeps each colour's forts in one word: the
// next fort is the lowest bit above `after`.
inline int MatchState::nextFortOf(int colour, int after) const {
    using Word = GroupCache::Word;
    if (groups.words != 1 || colour < 1 || colour > maxColours || after < 0 || after >= GroupCache::wordBits)
        return nextFortOfAnySize(colour, after);
    const Word m = groups.owned[static_cast<std::size_t>(colour)] & (~Word{0} << after);
    return m != 0 ? std::countr_zero(m) + 1 : 0;
}

inline bool MatchState::linksBeyond(int fortNo, int colour) const {
    if (groups.words != 1 || colour < 1 || colour > maxColours) return linksBeyondAnySize(fortNo, colour);
    const std::size_t f = static_cast<std::size_t>(fortNo - 1);
    return (groups.links[f] & ~groups.owned[static_cast<std::size_t>(colour)]) != 0;
}

template <class F>
void MatchState::forEachFortOf(int colour, F&& f) const {
    using Word = GroupCache::Word;
    if (groups.words == 0 || colour < 1 || colour > maxColours) {
        for (const Fort& each : forts)
            if (each.flag == colour) f(each);
        return;
    }
    const Word* set = groups.owned.data() + static_cast<std::ptrdiff_t>(colour) * groups.words;
    for (int w = 0; w < groups.words; ++w)
        for (Word m = set[w]; m != 0; m &= m - 1)
            f(forts[static_cast<std::size_t>(w * GroupCache::wordBits + std::countr_zero(m))]);
}

// "ishard" of the expert: every computer seat plays by the planner, numbers hidden as on hard.
inline constexpr int expertDifficulty = 3;

// 2000, 1000 or 500 ms for speed 1, 2 or 3; any other value plays as the default speed 1.
int battleTimeForSpeed(int speed);

// A fingerprint of what the rules decide, the same on every build and platform (a 64-bit FNV-1a
// over fixed-width numbers): two runs of one match agree on it after every move, so a server and
// its clients, or a replay and its record, can tell at once where they part. It covers the board
// (every fort's owner and troops), the turn (current colour, match over), reserves, races, hold
// factors, the mercenaries and the match-wide values (map, type, colours, difficulty,
// multiplayer). It leaves out what each viewer has for itself or only times the play: the
// speed and battle time, hidden numbers, scores (worked out from the rest), the luck ledger,
// the panel and battle flags, whose seat is human and the computer's walk position.
std::uint64_t stateHash(const MatchState& state);

}  // namespace match
