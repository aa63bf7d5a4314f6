/*
 * Plays an online match on this device by feeding the session's events, one at a time, into the
 * local turn controller. Dice come from the draws in the events and computer seats' decisions from
 * their plans, so the local rules should reach the server's state, which is checked by comparing
 * hashes. `next` is the index of the first event not yet played. buildState comes first and sets
 * it, attach connects the controller, and repeated calls to pump then move the match on and
 * refresh the display.
 */
#include "matchscreen/OnlinePlay.h"

#include <cmath>

#include "match/MatchRules.h"
#include "online/MatchReplay.h"
#include "screens/ScreenContext.h"

namespace match {

namespace {

// Entries that are not whole numbers are dropped, and an event without draws gives an empty list.
std::vector<int> eventDraws(const nlohmann::json& event) {
    std::vector<int> out;
    for (const nlohmann::json& d : event.value("draws", nlohmann::json::array()))
        if (d.is_number_integer()) out.push_back(d.get<int>());
    return out;
}

// Fills 16 lowercase digits from the right, keeping leading zeros, because the result is compared
// with the server's hash as text: 255 becomes "00000000000000ff".
std::string hexHash(std::uint64_t h) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = digits[h & 15];
    return out;
}

}  // namespace

OnlinePlay::OnlinePlay(screens::ScreenContext& app, online::OnlineSession& session)
    : app(app), session(session) {
    // From here on the match's random source takes its values from the script, so an event's draws
    // must be loaded before the rules act on that event.
    draws.use(script);
}

// Looks for the "start" event and sets the match up from it. On failure `error` is filled in and
// both `state` and `next` keep their values.
bool OnlinePlay::buildState(const Board& board, std::optional<MatchState>& state, std::string& error) {
    const auto& events = session.events();
    if (!session.setup()) {
        error = "the online match has no set-up yet";
        return false;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].value("t", "") != "start") continue;
        std::vector<int> computers;
        for (const nlohmann::json& c : events[i].value("computers", nlohmann::json::array()))
            if (c.is_number_integer()) computers.push_back(c.get<int>());
        NewMatchOptions options;
        options.mapNumber = session.setup()->map;
        options.slots = online::rulesSlots(*session.setup(), computers);
        options.difficulty = session.setup()->difficulty;
        options.speed = app.database->getappHelp("speed").value_or(1);
        // Must come before newMatch, which draws from this script while setting up.
        script.load(eventDraws(events[i]));
        std::optional<MatchState> made = newMatch(board, options, draws, error);
        if (!made) return false;
        state = std::move(made);
        // Play continues with the event after "start"; whatever came before it is skipped.
        next = i + 1;
        return true;
    }
    error = "the online match has not started";
    return false;
}

// The expert seats play the server's decisions, as the dice are the server's: this device never
// plans for them.
void OnlinePlay::attach(TurnController& controller) { controller.setPlanFeed(&plans); }

void OnlinePlay::buildHud(engine::Group& hud, double width, double height) {
    auto& d = app.rt.display;
    youText =
        d.newText(hud, {"You: " + name(session.colour()), app.front, 22, engine::Color{255, 244, 214, 255}});
    youText->x = 150;
    youText->y = height - 24;
    youText->name = "onlineYou";
    turnText = d.newText(hud, {"", app.front, 22, engine::Color{255, 244, 214, 255}});
    // Right of the middle: the computer's "Tap to speed up" takes the middle of the foot.
    turnText->x = width - 230;
    turnText->y = height - 24;
    turnText->name = "onlineTurn";
    const double cx = width - 60, cy = height - 150, r = 26;
    for (int i = 0; i < ringDots; ++i) {
        // Dot 0 stands at the top and the rest follow clockwise, since y grows downwards. showHud
        // keeps the low-numbered dots lit, so the ring empties from its last dot back to the top.
        const double a = -M_PI / 2 + 2 * M_PI * i / ringDots;
        auto dot = d.newCircle(hud, cx + r * std::cos(a), cy + r * std::sin(a), 4.5);
        dot->fill = {250, 226, 170, 255};
        dot->name = "turnRing";
        ring[static_cast<std::size_t>(i)] = dot;
    }
}

std::string OnlinePlay::name(int colour) const {
    return session.setup() ? session.setup()->colourName(colour) : "Colour " + std::to_string(colour);
}

// A new event may be played only at rest, when no battle or panel is still running and the
// controller waits for a human seat. A finished match also counts as rest, so callers that need a
// live one test matchOver too.
bool OnlinePlay::atRest(const MatchState& state) const {
    return state.matchOver || (state.humanTurn && !state.battleRunning && !state.panelShowing);
}

// Besides having the turn, the device must have played all events received, or the player would
// act on an outdated board. The last test blocks a second move while the first is unanswered:
// after sending at version 7, nothing more may be sent until the version changes or pump sees a
// refusal.
bool OnlinePlay::mayAct(const MatchState& state) const {
    return atRest(state) && !state.matchOver && next == session.events().size() && session.myTurn() &&
           state.currentColour == session.colour() && sentAt != session.version();
}

void OnlinePlay::send(const Move& move) {
    // The move is not played here; it reaches the board when it comes back as an event. A send
    // that fails leaves sentAt alone, so the player can try again.
    if (session.sendMove(move)) sentAt = session.version();
}

void OnlinePlay::pump(TurnController& controller, const MatchState& state) {
    const auto& events = session.events();
    // A refusal of our move (a message lost, the timer first): the device may try again.
    if (session.lastRefusal().size() && sentAt == session.version()) sentAt = -1;
    // At most one event is played per call, and a battle it starts holds back the next one until
    // the state is at rest again.
    if (next < events.size() && atRest(state) && !state.matchOver) {
        playEvent(controller, events[next]);
        ++next;
        // The hash describes the state after the whole event, so it is compared only if the event
        // has already come to rest. An empty hash means there is nothing to compare. A mismatch is
        // noted and logged, but play goes on.
        if (atRest(state) && !session.hashAfter(next - 1).empty()) {
            const std::string mine = hexHash(stateHash(state));
            if (mine != session.hashAfter(next - 1)) {
                agree = false;
                lastMismatch =
                    "event " + std::to_string(next) + ": " + mine + " / " + session.hashAfter(next - 1);
                app.rt.log.prt("[online]: the screen's state differs from the server's after " +
                               lastMismatch);
            }
        }
    }
    showHud(state);
}

// Draws and plans are loaded before the controller is touched, since playing the move may use them
// straight away. An event of another type, or a move that cannot be read, changes nothing on the
// board, yet pump still counts it as played.
void OnlinePlay::playEvent(TurnController& controller, const nlohmann::json& event) {
    const std::string t = event.value("t", "");
    const int colour = event.value("colour", 0);
    script.load(eventDraws(event));
    // Added to what is left: the computer seats' turns of one event run on after it was played.
    if (!plans.load(event)) {
        agree = false;
        lastMismatch = "the expert's decisions of an event cannot be read";
    }
    if (t == "move") {
        std::optional<Move> move = online::moveFromJson(event.value("move", nlohmann::json::object()));
        if (move) controller.play(*move);
    } else if (t == "timeout") {
        // The seat changes hands before the turn ends, so the controller already knows the
        // computer holds it when it moves on.
        if (event.value("takeover", false)) controller.setComputerSeat(colour, true);
        controller.play(Move::endTurn());
    } else if (t == "return") {
        controller.setComputerSeat(colour, false);
    }
}

void OnlinePlay::showHud(const MatchState& state) {
    // The time left is taken from the session only when its version changes; in between, the local
    // clock counts it down.
    if (session.version() != heardVersion) {
        heardVersion = session.version();
        heardAtMs = app.rt.clock.now();
        heardLeftMs = session.turnLeftMs();
    }
    if (auto* t = turnText.get()) {
        std::string line;
        if (state.matchOver)
            line = "The match is over";
        else if (!atRest(state) || next < session.events().size())
            line = name(state.currentColour) + " plays";
        else if (state.currentColour == session.colour())
            line = "Your turn";
        else
            line = name(state.currentColour) + "'s turn";
        // A failed session's error replaces whatever line was chosen above.
        if (session.stage() == online::OnlineSession::Stage::Failed) line = session.error();
        t->setText(line);
    }
    // The ring shows what is left of the awaited player's turn.
    double left = 0;
    if (heardLeftMs && session.turnMs() > 0 && !state.matchOver)
        left = std::max<double>(0, static_cast<double>(*heardLeftMs - (app.rt.clock.now() - heardAtMs))) /
               static_cast<double>(session.turnMs());
    // Rounded up, so a dot stays lit until the time is fully used. With 30000 ms heard 15000 ms
    // ago in a turn of 60000 ms, a quarter of the ring is lit.
    const int lit = static_cast<int>(std::ceil(left * ringDots));
    for (int i = 0; i < ringDots; ++i)
        if (auto* dot = ring[static_cast<std::size_t>(i)].get()) dot->isVisible = i < lit;
}

// "shown" counts the events passed so far, and "serverHash" belongs to the last of them.
// "hashesAgree" needs both this screen's comparison and the session's own to hold.
nlohmann::json OnlinePlay::dump() const {
    nlohmann::json out = {{"colour", session.colour()},
                          {"stage", online::stageText(session.stage())},
                          {"shown", next},
                          {"events", session.events().size()},
                          {"myTurn", session.myTurn()},
                          {"hashesAgree", agree && session.hashesAgree()},
                          {"hashesChecked", session.hashesChecked()},
                          {"code", session.code()},
                          {"serverHash", next > 0 ? session.hashAfter(next - 1) : ""}};
    if (session.diceVerified()) out["diceVerified"] = *session.diceVerified();
    // The expert seats' decisions: those the events brought, and those the screen played.
    out["plans"] = {{"sent", plans.loaded()}, {"played", plans.played()}, {"ranDry", plans.ranDry()}};
    if (!lastMismatch.empty()) out["mismatch"] = lastMismatch;
    if (!session.error().empty()) out["error"] = session.error();
    return out;
}

}  // namespace match
