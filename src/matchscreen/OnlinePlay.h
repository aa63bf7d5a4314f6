#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Shapes.h"
#include "engine/Text.h"
#include "engine/Timers.h"
#include "match/Board.h"
#include "match/MatchState.h"
#include "match/Move.h"
#include "match/TurnController.h"
#include "online/MatchReplay.h"
#include "online/OnlineSession.h"
#include "online/SeedDice.h"

namespace screens {
struct ScreenContext;
}

namespace match {

// The match screen's side of an online match. The screen keeps its own state and turn
// controller, as for a match on this device, but nothing on it rolls a die or decides: the
// controller draws from the events the server sent (through `random`), this device's touches
// become moves handed to the session, and each event the session received is played on the
// screen's controller once the one before has finished showing (its battle panel, the computer
// seats' turns at their pace). After each, the screen's state hash is compared with the one the
// server sent for that event.
//
// The HUD it adds: "You" and this device's colour, whose turn it is, and the turn timer as a
// ring of dots that go out as the turn's time runs down.
class OnlinePlay {
public:
    static constexpr int pumpMs = 50;
    static constexpr int ringDots = 24;

    OnlinePlay(screens::ScreenContext& app, online::OnlineSession& session);

    // The state the start event sets up; false (and `error`) when there is none to play yet.
    bool buildState(const Board& board, std::optional<MatchState>& state, std::string& error);
    RandomSource& random() { return draws; }
    // The screen's controller is made: the seats the computer plays from the start.
    void attach(TurnController& controller);
    // The HUD over the match screen's.
    void buildHud(engine::Group& hud, double width, double height);

    // May this device act now (its colour's turn, every event shown, nothing on the way)?
    bool mayAct(const MatchState& state) const;
    // Has the screen shown every event and come to rest, so only the network can move it on?
    bool caughtUp(const MatchState& state) const { return atRest(state) && next == session.events().size(); }
    bool isLocal(int colour) const { return colour == session.colour(); }
    int localColour() const { return session.colour(); }
    // This device's move, to the server; the screen changes once its event comes back.
    void send(const Move& move);

    // Plays what arrived, when the screen is ready for it, and moves the HUD on.
    void pump(TurnController& controller, const MatchState& state);

    bool hashesAgree() const { return agree; }
    std::size_t shown() const { return next; }
    nlohmann::json dump() const;

private:
    bool atRest(const MatchState& state) const;
    std::string name(int colour) const;
    void playEvent(TurnController& controller, const nlohmann::json& event);
    void showHud(const MatchState& state);

    screens::ScreenContext& app;
    online::OnlineSession& session;
    online::ScriptedRandom script;
    online::SwitchRandom draws;
    online::PlanTape plans;
    std::size_t next = 0;  // the next event of the session's log to show
    std::int64_t sentAt = -1;
    bool agree = true;
    std::string lastMismatch;
    std::int64_t heardVersion = -1;
    std::int64_t heardAtMs = 0;
    std::optional<std::int64_t> heardLeftMs;
    engine::Ref<engine::Text> youText, turnText;
    std::array<engine::Ref<engine::Circle>, ringDots> ring{};
};

}  // namespace match
