#pragma once
#include <memory>
#include <string>

#include "online/OnlineSession.h"

namespace persistence {
class Record;
}

namespace online {

// The game's one online match at a time: where the match server is, the session with it, and the
// record "Online" that keeps this device's seat (the server, the code and the seat's token) so a
// closed program, a reloaded page or a lost network comes back to the same seat. The screens
// (encounter set-up, join pad, lobby, match, result) all reach the session through here; the app
// polls it once a frame.
//
// The token is written to the record as soon as the server hands it over, and the record is
// emptied once the match is over and its dice checked, or when the player leaves it.
class OnlineGame {
public:
    // `server` is the WebSocket address ("ws://host:port/ws"); `seat` the record "Online".
    OnlineGame(std::string server, OnlineSession::BoardLookup boards, persistence::Record* seat);

    OnlineSession& session() { return *current; }
    const OnlineSession& session() const { return *current; }
    const std::string& server() const { return address; }

    // A fresh session for a new attempt (the last one, if any, is closed).
    bool host(const MatchSetup& setup);
    bool join(const std::string& code);
    // Back to the seat kept in the record; false when none is kept.
    bool rejoinKept();
    bool hasKeptSeat() const;
    // Leaves the match on this device and forgets the seat.
    void leave();

    void poll(int waitMs = 0) { current->poll(waitMs); }

private:
    void fresh();
    void keep(const std::string& token, const std::string& code);
    void forget();

    std::string address;
    OnlineSession::BoardLookup boards;
    persistence::Record* seat;
    std::unique_ptr<OnlineSession> current;
};

}  // namespace online
