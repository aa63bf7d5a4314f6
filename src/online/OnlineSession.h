#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/WebSocket.h"
#include "match/Board.h"
#include "online/MatchReplay.h"

namespace online {

// This device's side of one online match: the connection to the match server, the lobby as the
// server tells it, and the match itself, played from the server's events through the same
// rules (MatchReplay with the draws each event carries). Nothing here rolls a die: the device
// hands in moves and waits for the server's event before anything changes.
//
// Stages: idle -> connecting -> lobby -> playing -> over, or failed (with the reason in the
// player's words) from any of them. A lost connection in the lobby or in play is "failed" with
// the seat kept: rejoin() with the token comes back to it and receives the whole match again.
//
// After every event the state's hash is compared with the server's; at the end the revealed seed
// replays the whole match and diceVerified() says whether every die was the seed's.
class OnlineSession {
public:
    enum class Stage { Idle, Connecting, Lobby, Playing, Over, Failed };

    struct SeatView {
        int colour = 0;
        std::string kind;   // "host", "online", "computer"
        std::string state;  // "waiting", "joined", "away", "computer"
    };

    struct Callbacks {
        // The server handed this device a seat: keep the token to come back to it.
        std::function<void(const std::string& token, const std::string& code)> seated;
        // Something of the lobby or the match changed (seats, stage, a new event, the end).
        std::function<void()> changed;
        // One event of the match was played on the state (seq from 1).
        std::function<void(std::int64_t seq, const nlohmann::json& event)> eventPlayed;
    };

    using BoardLookup = std::function<const match::Board*(int map)>;
    static constexpr const char* unreachableMessage = "The match server cannot be reached.";

    OnlineSession(BoardLookup boards, Callbacks callbacks);
    ~OnlineSession();

    // ---- Getting a seat (url: "ws://host:port/ws") ----
    bool host(const std::string& url, const MatchSetup& setup);
    bool join(const std::string& url, const std::string& code);
    bool rejoin(const std::string& url, const std::string& token);
    // The host: give a waiting seat to the computer; start once every seat is taken.
    void giveToComputer(int colour);
    void start();
    // Hands a move to the server; false when it is not this device's turn or the rules refuse
    // it here already (the server checks again).
    bool sendMove(const Move& move);
    void leave();

    // Moves the connection on and plays what arrived; waitMs as WebSocket::poll.
    void poll(int waitMs = 0);

    // ---- What it shows ----
    Stage stage() const { return now; }
    const std::string& error() const { return failure; }
    // The server's last refusal of a message of ours, in its words (empty when none).
    const std::string& lastRefusal() const { return refusal; }
    int refusals() const { return refusalCount; }
    const std::string& code() const { return matchCode; }
    int colour() const { return myColour; }
    const std::vector<SeatView>& seats() const { return seatViews; }
    const std::optional<MatchSetup>& setup() const { return matchSetup; }
    const MatchReplay* match() const { return replay.get(); }
    std::int64_t version() const { return static_cast<std::int64_t>(log.size()); }
    // The log's events as played (public bodies, the start first), and the server's state hash
    // after each ("" for the lobby's): what the match screen plays again at its own pace.
    const std::vector<nlohmann::json>& events() const { return log; }
    const std::string& hashAfter(std::size_t index) const { return hashes[index]; }
    int awaiting() const { return awaitingColour; }
    bool myTurn() const { return now == Stage::Playing && awaitingColour != 0 && awaitingColour == myColour; }
    std::int64_t turnMs() const { return turnTotalMs; }
    // Left of the current turn when it was last heard, and when (this device's clock is not the
    // server's: the ring counts down from there).
    std::optional<std::int64_t> turnLeftMs() const { return turnLeft; }
    // Every event so far agreed with the server's state hash.
    bool hashesAgree() const { return agree; }
    std::int64_t hashesChecked() const { return checked; }
    // Once over: whether the seed and every die check out.
    std::optional<bool> diceVerified() const { return verified; }
    const std::string& result() const { return resultText; }
    int nowturn() const { return resultColour; }

private:
    bool connect(const std::string& url, nlohmann::json first);
    void received(const std::string& text);
    void takeState(const nlohmann::json& msg);
    bool playEvent(const nlohmann::json& event);
    void takeSeats(const nlohmann::json& seats);
    void takeTurn(const nlohmann::json& msg);
    void fail(const std::string& reason);
    void send(const nlohmann::json& msg);
    void tell();

    BoardLookup boards;
    Callbacks callbacks;
    std::unique_ptr<engine::WebSocket> socket;
    Stage now = Stage::Idle;
    std::string failure, refusal;
    int refusalCount = 0;
    std::string matchCode;
    int myColour = 0;
    std::vector<SeatView> seatViews;
    std::optional<MatchSetup> matchSetup;
    std::string publishedHash;
    std::vector<nlohmann::json> log;
    std::vector<std::string> hashes;
    ScriptedRandom script;
    std::unique_ptr<MatchReplay> replay;
    int awaitingColour = 0;
    std::int64_t turnTotalMs = 0;
    std::optional<std::int64_t> turnLeft;
    bool agree = true;
    std::int64_t checked = 0;
    std::optional<bool> verified;
    std::string resultText;
    int resultColour = 0;
};

const char* stageText(OnlineSession::Stage stage);

}  // namespace online
