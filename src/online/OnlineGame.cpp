/*
 * Runs one OnlineSession at a time and mirrors its seat into a saved record. Hosting, joining and
 * rejoining each replace the session first, so no attempt inherits state from the last. The
 * session's callbacks then write the seat when the server grants it and clear it once the match is
 * over. Without a record, play still works but nothing can be rejoined.
 */
#include "online/OnlineGame.h"

#include "persistence/RecordStore.h"

namespace online {

OnlineGame::OnlineGame(std::string server, OnlineSession::BoardLookup boards, persistence::Record* seat)
    : address(std::move(server)), boards(std::move(boards)), seat(seat) {
    fresh();
}

void OnlineGame::fresh() {
    OnlineSession::Callbacks callbacks;
    callbacks.seated = [this](const std::string& token, const std::string& code) { keep(token, code); };
    callbacks.changed = [this] {
        // A match that is over and checked needs its seat no more.
        if (current && current->stage() == OnlineSession::Stage::Over) forget();
    };
    current = std::make_unique<OnlineSession>(boards, std::move(callbacks));
}

bool OnlineGame::host(const MatchSetup& setup) {
    fresh();
    return current->host(address, setup);
}

bool OnlineGame::join(const std::string& code) {
    fresh();
    return current->join(address, code);
}

bool OnlineGame::hasKeptSeat() const {
    if (!seat) return false;
    std::optional<persistence::RecordValue> token = seat->get("token");
    return token && token->text() && !token->text()->empty();
}

bool OnlineGame::rejoinKept() {
    if (!hasKeptSeat()) return false;
    std::optional<persistence::RecordValue> server = seat->get("server");
    const std::string kept = server && server->text() ? *server->text() : address;
    fresh();
    return current->rejoin(kept, *seat->get("token")->text());
}

void OnlineGame::leave() {
    if (current) current->leave();
    // Leaving puts the session at Idle, not Over, so the changed callback does not clear the
    // record.
    forget();
}

void OnlineGame::keep(const std::string& token, const std::string& code) {
    // An empty token must not overwrite a seat that can still be rejoined.
    if (!seat || token.empty()) return;
    seat->set("token", token);
    seat->set("code", code);
    seat->set("server", address);
    seat->save();
}

void OnlineGame::forget() {
    if (!seat || !hasKeptSeat()) return;
    seat->clear();
    seat->save();
}

}  // namespace online
