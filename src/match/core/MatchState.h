#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/core/Board.h"
#include "match/core/PlayerTable.h"
#include "match/core/LuckLedger.h"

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
    virtual void fortFlagChanged(const Fort& fort, const std::string& imageKey) { (void)fort, (void)imageKey; }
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
    int colours = 2;              // P
    int currentColour = 1;
    bool isMultiplayer = false;
    bool mercenaryReady = true;
    int difficulty = 1;           // "ishard": 0 easy, 1 normal, 2 hard
    int speed = 1;                // "speed": 1, 2 or 3
    int battleTime = 2000;
    PerColour reserve{};
    PerColour raceTable{};
    PerColour scores{};           // as refreshScores last set them
    PerColour holdFactor{};       // only for a rules profile that draws the hold factor once
    LuckLedger luck;              // every attack's exact chance against its outcome, per colour

    // The turn and the attack in progress; never saved.
    bool humanTurn = false;
    bool battleRunning = false;
    bool panelShowing = false;
    bool matchOver = false;       // a result is decided (it may still be on its way)
    int scanPosition = 0;
    std::optional<int> attacker;
    std::optional<int> defender;

    // Forts, by their 1-based number.
    void placeForts(const Board& board);
    int fortCount() const { return static_cast<int>(forts.size()); }
    const Fort& fort(int no) const { return forts[static_cast<std::size_t>(no - 1)]; }
    const std::vector<Fort>& allForts() const { return forts; }
    std::vector<int> fortsOf(int colour) const;
    int fortCountOf(int colour) const { return colour >= 1 && colour <= maxColours ? owned[static_cast<std::size_t>(colour)] : 0; }
    bool ownsAll(int colour) const { return fortCountOf(colour) == fortCount(); }

    // The only writers of owner, troops and number visibility; each tells the observers.
    void setFlag(int no, int colour);
    void setNumber(int no, int troops);
    void setNumberShown(int no, bool shown);

    // Every link of the board is listed at both ends (the shipped boards are); groups can then
    // be grown along each fort's own list.
    bool linksSymmetric() const { return symmetric; }

    std::string colourImageKey(int colour) const { return players.colourImageKey(colour); }

    // The groups of the board as the rules last grew them, kept from one refresh of the scores
    // to the next (troops never change a group and links never change): each fort carries the
    // mark of its group, and each mark the group's yield. setFlag notes the forts each colour
    // gained and lost since. The next refresh mends only what those touch: a fort lost from the
    // end of a group leaves the rest as it was, less its yield; a fort gained next to one group
    // joins it; anything else (a fort lost from the middle, gains next to several groups, several
    // changes of one colour) grows the touched groups again. With the search buffers the rules
    // reuse instead of allocating per attack. placeForts forgets it all.
    struct GroupCache {
        PerColour best{};
        std::array<std::vector<int>, maxColours + 1> gained, lost;
        bool known = false;
        int stamp = 0;                // the last mark handed out
        std::vector<int> mark;        // per fort: its group's mark
        std::vector<int> markYield;   // per mark: its group's yield
        std::vector<int> stack, picks; // the group walk, reinforcement picks
    };
    GroupCache& groupCache() const { return groups; }
    void setSpeed(int newSpeed);

    void addObserver(FortObserver* observer);
    void removeObserver(FortObserver* observer);

private:
    Fort& mutableFort(int no) { return forts[static_cast<std::size_t>(no - 1)]; }

    std::vector<Fort> forts;
    PerColour owned{};  // forts per colour, kept by setFlag: the end check asks after every attack
    bool symmetric = true;
    std::vector<FortObserver*> observers;  // not copied: a copy is a snapshot nobody watches
    mutable GroupCache groups;
};

// 2000, 1000 or 500 ms for speed 1, 2 or 3; any other value plays as the default speed 1.
int battleTimeForSpeed(int speed);

}  // namespace match
