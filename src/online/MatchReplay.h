#pragma once
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "match/Board.h"
#include "match/MatchState.h"
#include "match/Move.h"
#include "match/Scheduler.h"
#include "match/TurnController.h"
#include "online/SeedDice.h"

namespace online {

// The kinds a slot of an online match's set-up can have: the local ones and "online", a seat
// for a friend on another device.
enum class SeatKind { None, Computer, Online };
const char* seatKindText(SeatKind kind);
std::optional<SeatKind> seatKindFromText(const std::string& text);

// What the host chose: the board, the five slots and the difficulty. Colour 1 is the host.
struct MatchSetup {
    int map = 0;
    std::array<SeatKind, 5> slots{};
    int difficulty = 1;

    nlohmann::json toJson() const;
    // Nothing when the set-up is not one the rules can play (the error says why).
    static std::optional<MatchSetup> fromJson(const nlohmann::json& j, std::string& error);
    // The colour each slot's seat plays (0 for "none"), by the same walk the rules make.
    std::array<int, 5> colours() const;
    int colourCount() const;
    // The name of the colour's look on the board ("Red" for the host, then the slot's own:
    // slot k shows look k + 1: Gold, Blue, Green, Teal, Purple), for the lobby and the HUD.
    std::string colourName(int colour) const;
};

// A move a player hands in is the rules' own value (attack, end turn, mercenaries): the same for
// a touch on this device and a message from another. On the wire: {"kind": "attack", "from": 3,
// "to": 7}, {"kind": "endTurn"}, {"kind": "mercenaries"}.
using Move = match::Move;
nlohmann::json moveJson(const Move& move);
// Nothing for a move that cannot be read (unknown kind, fort numbers that are not numbers).
std::optional<Move> moveFromJson(const nlohmann::json& j);

// An expert seat's decision on the wire: {"from": 3, "to": 7, "why": "cutsGroup", "side": 2,
// "amount": 4, "chance": 0.61}, from and to 0 for the end of its turn.
nlohmann::json planJson(const match::PlannedMove& move);
std::optional<match::PlannedMove> planFromJson(const nlohmann::json& j);

// The decisions of the expert seats an event carries, handed to a turn controller in their order
// (its PlanFeed): a device plays the server's decisions and never plans itself.
class PlanTape : public match::PlanFeed {
public:
    // Adds the event's "plans" to what is still to be handed out; false when one cannot be read.
    bool load(const nlohmann::json& event);
    std::optional<match::PlannedMove> nextPlan(const match::MatchState& state) override;
    // Asked for one more than it had, or left with some unused: the event's plans do not fit.
    bool ranDry() const { return dry; }
    bool empty() const { return at == plans.size(); }
    // Decisions loaded and handed out so far.
    std::size_t loaded() const { return plans.size(); }
    std::size_t played() const { return at; }
    void clear();

private:
    std::vector<match::PlannedMove> plans;
    std::size_t at = 0;
    bool dry = false;
};

// One online match as both ends play it: the match state and its turn controller on a clock of
// their own, advanced at once, so a move is played to the point where the next human must act
// (the computer seats' turns included) in one call. The server plays each move with the seed's
// stream behind a recorder; a client plays the same move with the draws the server recorded;
// both then hold the same state, which stateHash() proves.
class MatchReplay {
public:
    // The match as the start event builds it. `slotKinds` are the rules' kinds ("player" for an
    // online seat); the draws of the set-up come from `draws`.
    static std::unique_ptr<MatchReplay> start(const match::Board& board, const MatchSetup& setup,
                                              const std::array<match::SlotKind, 5>& slotKinds,
                                              match::RandomSource& draws, std::string& error);
    ~MatchReplay();

    // Why `colour` may not make `move` now, in the player's words; empty when it may.
    std::string refusal(int colour, const Move& move) const;
    // Plays the move (refusal() must be empty), drawing from `draws`, until a human must act or
    // the match is over. False when the rules stopped short (a computer loop that never ends).
    bool play(const Move& move, match::RandomSource& draws);
    // The current human's turn ends without a move of theirs (its timer ran out).
    bool timeOut(match::RandomSource& draws);
    // Who plays a colour from now on; the change takes effect at the colour's next turn.
    void setComputer(int colour, bool computer);
    bool isComputer(int colour) const { return controller->isComputerSeat(colour); }

    const match::MatchState& state() const { return s; }
    match::MatchState& mutableState() { return s; }
    match::TurnController& turns() { return *controller; }
    // The colour whose move is awaited; 0 once the match is over.
    int awaiting() const;
    bool over() const { return s.matchOver; }
    // "win"/"lose" and the deciding colour once handed over.
    const std::optional<match::MatchResult>& result() const { return ended; }

    // One event of the match's log that the rules play (see the protocol): "move" (colour, move),
    // "timeout" (colour, and takeover when the computer plays the seat from now on) and "return"
    // (the seat's player is back). Other events (joins, the lobby) leave the rules alone and are
    // taken. Draws come from `draws`, the expert seats' decisions from the event's "plans". Empty
    // when played, else why the event does not fit.
    std::string applyEvent(const nlohmann::json& event, match::RandomSource& draws);
    // The server's side: applyEvent plans the expert seats' turns here, and the decisions made
    // are taken with takePlans() to be written into the event.
    void planHere(bool on);
    nlohmann::json takePlans();

    // A short fingerprint of everything the rules go on from: owners and troops of every fort,
    // reserves, races, whose turn, the flags of the turn. Equal on every side after every event.
    std::string stateHash() const;

private:
    class Ending;
    class PlanNotes;
    MatchReplay();
    bool settle();
    std::string playWithPlans(const nlohmann::json& event, const std::function<bool()>& play);

    match::MatchState s;
    match::VirtualScheduler clock;
    SwitchRandom random;
    std::unique_ptr<match::TurnController> controller;
    std::unique_ptr<Ending> ending;
    std::unique_ptr<PlanNotes> notes;
    PlanTape tape;
    bool planning = false;
    std::optional<match::MatchResult> ended;
};

// The kinds the rules give the slots at the start: an online seat is a "player" slot (a human of
// a multiplayer match), a computer seat "computer". `computerSeats` lists the seats the host gave
// to the computer in the lobby.
std::array<match::SlotKind, 5> rulesSlots(const MatchSetup& setup, const std::vector<int>& computerColours);

// Plays the whole log again from the revealed seed: true when the seed is the one whose hash was
// published and every draw that every event carried is the one the seed gives. `events` are the
// log's bodies in order, the start event first.
bool diceVerified(const match::Board& board, const MatchSetup& setup, const std::string& seed,
                  const std::string& publishedHash, const std::vector<nlohmann::json>& events);

}  // namespace online
