#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "online/MatchReplay.h"
#include "online/SeedDice.h"
#include "server/MatchStore.h"

namespace server {

class Peer;

// One match as the server holds it in memory: its set-up, its seats, the events applied so far
// and, once started, the rules playing it from the seed. Everything that changes it is an event
// body (see MatchStore): apply() plays a body on the match, filling in the draws when the server
// makes the event and checking them when it reads one back from the store, so a match rebuilt
// from its log is the match that was running.
class ServerMatch {
public:
    enum class Phase { Lobby, Playing, Over };
    // Turns in a row that run out before the computer plays the seat until its player is back.
    static constexpr int timeoutsBeforeComputer = 3;

    struct Seat {
        int colour = 0;
        std::string kind;  // "host", "online" or "computer"
        std::string tokenHash;
        bool givenToComputer = false;  // in the lobby, by the host
        bool takenOver = false;        // after timed-out turns, until its player returns
        int timeouts = 0;              // turns in a row that ran out
        std::vector<Peer*> peers;      // connections holding the seat now
    };

    // A new match in the lobby: the host at colour 1, one seat per slot.
    ServerMatch(std::int64_t id, std::string code, online::MatchSetup setup, std::string seed,
                const match::Board& board);
    // The match of a stored log, every event applied again; null (error says why) when the log
    // does not fit the rules or the seed.
    static std::unique_ptr<ServerMatch> restore(const MatchStore::StoredMatch& stored,
                                                const match::Board& board, std::string& error);

    // The seats as createMatch stores them.
    std::vector<MatchStore::Seat> storedSeats() const;
    static std::string setupText(const online::MatchSetup& setup);

    // Plays one event on the match. `live`: the server makes the event now and its draws are
    // written into it; otherwise it comes from the store and its draws must be the seed's.
    // Empty when applied, else why not (nothing is changed by a refused lobby event; a refused
    // rules event is refused before anything is drawn).
    std::string apply(nlohmann::json& body, bool live);

    // ---- What the lobby and the rules allow now (the player's words when not) ----
    std::string joinRefusal() const;
    // The online seat a joining friend takes: the first one nobody holds; 0 for none.
    int freeSeat() const;
    std::string startRefusal() const;
    std::string giveRefusal(int colour) const;
    std::string moveRefusal(int colour, const online::Move& move) const;

    // ---- Reading it ----
    std::int64_t id() const { return matchId; }
    const std::string& code() const { return matchCode; }
    const std::string& seed() const { return seedText; }
    std::string seedHash() const { return online::seedHash(seedText); }
    const online::MatchSetup& setup() const { return matchSetup; }
    std::int64_t version() const { return static_cast<std::int64_t>(log.size()); }
    Phase phase() const { return stage; }
    int awaiting() const { return replay ? replay->awaiting() : 0; }
    std::string stateHash() const { return replay ? replay->stateHash() : ""; }
    const online::MatchReplay* rules() const { return replay.get(); }
    std::array<Seat, 6>& seats() { return seatList; }
    const std::array<Seat, 6>& seats() const { return seatList; }
    Seat* seat(int colour);
    // The events as the clients see them (no token hashes), numbered from 1.
    nlohmann::json publicEvents() const;
    static nlohmann::json publicBody(const nlohmann::json& body);
    nlohmann::json seatsJson() const;
    // "win"/"lose" and the deciding colour once the rules handed the result over.
    nlohmann::json resultJson() const;

private:
    std::int64_t matchId;
    std::string matchCode;
    online::MatchSetup matchSetup;
    std::string seedText;
    const match::Board& board;
    std::array<Seat, 6> seatList{};  // colour c at c - 1
    Phase stage = Phase::Lobby;
    std::vector<nlohmann::json> log;
    online::SeedStream stream;
    online::RecordingRandom recorder{stream};
    std::unique_ptr<online::MatchReplay> replay;
};

}  // namespace server
