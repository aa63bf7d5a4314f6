#include "server/MatchHub.h"

#include <algorithm>

#include "engine/Log.h"
#include "online/Protocol.h"
#include "server/SeatTokens.h"

namespace server {

using nlohmann::json;

namespace {

constexpr int codeAttempts = 50;

bool isInt(const json& body, const char* key) { return body.contains(key) && body[key].is_number_integer(); }

}  // namespace

MatchHub::MatchHub(MatchStore& store, const Boards& boards, ServerTimers& timers, engine::Log& log,
                   Settings settings)
    : store(store), boards(boards), timers(timers), log(log), settings(std::move(settings)) {}

MatchHub::~MatchHub() {
    for (auto& [id, turn] : turnsOf) timers.cancel(turn.timer);
}

int MatchHub::restore() {
    int restored = 0;
    for (const MatchStore::StoredMatch& stored : store.loadUnfinished()) {
        std::string error = "its set-up names no board";
        const json setup = json::parse(stored.setup, nullptr, false);
        const match::Board* board = setup.is_object() ? boards.board(setup.value("map", 0)) : nullptr;
        std::unique_ptr<ServerMatch> m = board ? ServerMatch::restore(stored, *board, error) : nullptr;
        if (!m) {
            log.prt("match server: match " + std::to_string(stored.id) + " cannot be restored: " + error);
            continue;
        }
        ServerMatch& match = *m;
        matches[stored.id] = std::move(m);
        if (match.phase() == ServerMatch::Phase::Over) {
            // Killed between the last event and the finish: finish it now.
            finish(match);
            continue;
        }
        byCode[match.code()] = stored.id;
        for (const ServerMatch::Seat& s : match.seats())
            if (!s.tokenHash.empty()) byToken[s.tokenHash] = {stored.id, s.colour};
        armTimer(match);
        ++restored;
    }
    return restored;
}

const ServerMatch* MatchHub::findMatch(std::int64_t id) const {
    auto it = matches.find(id);
    return it == matches.end() ? nullptr : it->second.get();
}

PeerListener::Verdict MatchHub::received(Peer& peer, const std::string& type, const json& body) {
    if (type == "ping") {
        peer.send(online::makeMessage("pong").dump());
        return Verdict::Taken;
    }
    if (type == "create") return create(peer, body);
    if (type == "join") return join(peer, body);
    if (type == "rejoin") return rejoin(peer, body);
    if (type == "seat") return giveSeat(peer, body);
    if (type == "start") return startMatch(peer);
    if (type == "move") return move(peer, body);
    peer.send(online::errorMessage("unknown", "Unknown message type."));
    return Verdict::Garbage;
}

void MatchHub::left(Peer& peer) {
    PeerSeat where;
    ServerMatch* match = byPeer(peer, &where);
    seated.erase(&peer);
    if (!match) return;
    if (ServerMatch::Seat* s = match->seat(where.colour)) {
        s->peers.erase(std::remove(s->peers.begin(), s->peers.end(), &peer), s->peers.end());
        broadcastSeats(*match);
    }
    if (match->phase() == ServerMatch::Phase::Over) {
        bool anyone = false;
        for (const ServerMatch::Seat& s : match->seats()) anyone = anyone || !s.peers.empty();
        if (!anyone) forget(match->id());
    }
}

PeerListener::Verdict MatchHub::refuse(Peer& peer, const std::string& code, const std::string& message) {
    peer.send(online::errorMessage(code, message));
    return Verdict::Refused;
}

ServerMatch* MatchHub::byPeer(Peer& peer, PeerSeat* seat) {
    auto it = seated.find(&peer);
    if (it == seated.end()) return nullptr;
    if (seat) *seat = it->second;
    auto m = matches.find(it->second.match);
    return m == matches.end() ? nullptr : m->second.get();
}

// ---- The lobby ------------------------------------------------------------------------------

PeerListener::Verdict MatchHub::create(Peer& peer, const json& body) {
    if (seated.count(&peer)) return refuse(peer, "seated", "This connection already holds a seat.");
    std::string error;
    std::optional<online::MatchSetup> setup =
        body.contains("setup") ? online::MatchSetup::fromJson(body["setup"], error) : std::nullopt;
    if (!setup) {
        if (error.empty()) error = "The message has no set-up.";
        return refuse(peer, "setup", error);
    }
    const match::Board* board = boards.board(setup->map);
    if (!board) return refuse(peer, "setup", "This server has no map " + std::to_string(setup->map) + ".");
    const std::string token = SeatTokens::newToken();
    const std::string seed = SeatTokens::newSeed();
    for (int attempt = 0; attempt < codeAttempts; ++attempt) {
        const std::string code = SeatTokens::newCode();
        if (byCode.count(code)) continue;
        ServerMatch draft(0, code, *setup, seed, *board);
        draft.seats()[0].tokenHash = SeatTokens::hash(token);
        MatchStore::CreateResult made =
            store.createMatch({code, ServerMatch::setupText(*setup), seed, draft.storedSeats()});
        if (made.outcome == MatchStore::Created::CodeTaken) continue;
        if (made.outcome == MatchStore::Created::Failed)
            return refuse(peer, "storage",
                          "The match server cannot save matches right now; try again later.");
        auto m = std::make_unique<ServerMatch>(made.id, code, *setup, seed, *board);
        m->seats()[0].tokenHash = SeatTokens::hash(token);
        ServerMatch& match = *m;
        matches[made.id] = std::move(m);
        byCode[code] = made.id;
        byToken[match.seats()[0].tokenHash] = {made.id, 1};
        json seatedMsg = online::makeMessage("seated");
        seatedMsg["match"] = made.id;
        seatedMsg["code"] = code;
        seatedMsg["colour"] = 1;
        seatedMsg["token"] = token;
        peer.send(seatedMsg.dump());
        seatPeer(peer, match, 1);
        return Verdict::Taken;
    }
    return refuse(peer, "busy", "No free match code right now; try again.");
}

PeerListener::Verdict MatchHub::join(Peer& peer, const json& body) {
    if (seated.count(&peer)) return refuse(peer, "seated", "This connection already holds a seat.");
    if (!body.contains("code") || !body["code"].is_string())
        return refuse(peer, "code", "A join needs a match code.");
    const std::string code = body["code"].get<std::string>();
    if (!online::isMatchCode(code)) return refuse(peer, "code", "A match code is six digits.");
    auto found = byCode.find(code);
    if (found == byCode.end()) return refuse(peer, "code", "No open match has the code " + code + ".");
    ServerMatch& match = *matches.at(found->second);
    const std::string why = match.joinRefusal();
    if (!why.empty()) return refuse(peer, "full", why);
    const int colour = match.freeSeat();
    const std::string token = SeatTokens::newToken();
    json event = {{"t", "join"}, {"colour", colour}, {"tokenHash", SeatTokens::hash(token)}};
    if (!commit(&peer, match, event)) return Verdict::Refused;
    byToken[SeatTokens::hash(token)] = {match.id(), colour};
    json seatedMsg = online::makeMessage("seated");
    seatedMsg["match"] = match.id();
    seatedMsg["code"] = match.code();
    seatedMsg["colour"] = colour;
    seatedMsg["token"] = token;
    peer.send(seatedMsg.dump());
    seatPeer(peer, match, colour);
    return Verdict::Taken;
}

PeerListener::Verdict MatchHub::rejoin(Peer& peer, const json& body) {
    if (seated.count(&peer)) return refuse(peer, "seated", "This connection already holds a seat.");
    if (!body.contains("token") || !body["token"].is_string() ||
        body["token"].get<std::string>().size() > 256)
        return refuse(peer, "token", "A rejoin needs the seat's token.");
    const std::string hash = SeatTokens::hash(body["token"].get<std::string>());
    auto found = byToken.find(hash);
    if (found == byToken.end() || !matches.count(found->second.first))
        return refuse(peer, "token", "That seat is not known here: its match is over or the token is wrong.");
    ServerMatch& match = *matches.at(found->second.first);
    const int colour = found->second.second;
    ServerMatch::Seat* s = match.seat(colour);
    if (!s || !SeatTokens::sameHash(s->tokenHash, hash))
        return refuse(peer, "token", "That seat is not known here: its match is over or the token is wrong.");
    if (s->takenOver && match.phase() == ServerMatch::Phase::Playing) {
        // The player is back: the computer gives the seat up at its next turn.
        if (!commit(&peer, match, {{"t", "return"}, {"colour", colour}})) return Verdict::Refused;
    }
    seatPeer(peer, match, colour);
    return Verdict::Taken;
}

PeerListener::Verdict MatchHub::giveSeat(Peer& peer, const json& body) {
    PeerSeat where;
    ServerMatch* match = byPeer(peer, &where);
    if (!match) return refuse(peer, "unseated", "Join or create a match first.");
    if (where.colour != 1) return refuse(peer, "host", "Only the host can change the seats.");
    if (!isInt(body, "colour") || body.value("kind", "") != "computer")
        return refuse(peer, "seat", "A seat change names a colour and the kind \"computer\".");
    const int colour = body["colour"].get<int>();
    const std::string why = match->giveRefusal(colour);
    if (!why.empty()) return refuse(peer, "seat", why);
    commit(&peer, *match, {{"t", "computer"}, {"colour", colour}});
    return Verdict::Taken;
}

PeerListener::Verdict MatchHub::startMatch(Peer& peer) {
    PeerSeat where;
    ServerMatch* match = byPeer(peer, &where);
    if (!match) return refuse(peer, "unseated", "Join or create a match first.");
    if (where.colour != 1) return refuse(peer, "host", "Only the host can start the match.");
    const std::string why = match->startRefusal();
    if (!why.empty()) return refuse(peer, "start", why);
    commit(&peer, *match, {{"t", "start"}});
    return Verdict::Taken;
}

// ---- Play -----------------------------------------------------------------------------------

PeerListener::Verdict MatchHub::move(Peer& peer, const json& body) {
    PeerSeat where;
    ServerMatch* match = byPeer(peer, &where);
    if (!match) return refuse(peer, "unseated", "Join or create a match first.");
    if (!isInt(body, "seq"))
        return refuse(peer, "malformed", "A move names the event it was made after (seq).");
    std::optional<online::Move> m = body.contains("move") ? online::moveFromJson(body["move"]) : std::nullopt;
    if (!m) return refuse(peer, "malformed", "The move cannot be read.");
    // A move made on an older state (a replayed or delayed message) is not played on the new one.
    if (body["seq"].get<long long>() != match->version())
        return refuse(peer, "stale", "That move was made on an older state of the match.");
    const std::string why = match->moveRefusal(where.colour, *m);
    if (!why.empty()) return refuse(peer, "refused", why);
    commit(&peer, *match, {{"t", "move"}, {"colour", where.colour}, {"move", online::moveJson(*m)}});
    return Verdict::Taken;
}

bool MatchHub::commit(Peer* asker, ServerMatch& match, json body) {
    const std::int64_t version = match.version();
    const bool newTurn = !(body.value("t", "") == "move" && body["move"].value("kind", "") != "endTurn");
    const std::string why = match.apply(body, true);
    if (!why.empty()) {
        if (asker) asker->send(online::errorMessage("refused", why));
        return false;
    }
    const MatchStore::Appended appended = store.appendEvent(match.id(), version, body.dump());
    if (appended != MatchStore::Appended::Appended) {
        const std::int64_t id = match.id();
        log.prt("match server: match " + std::to_string(id) + ": the store did not take event " +
                std::to_string(version + 1) +
                (appended == MatchStore::Appended::Conflict ? " (conflict)" : ""));
        reload(id);
        if (asker)
            asker->send(online::errorMessage("storage", "The match server could not save that; try again."));
        return false;
    }
    json msg = online::makeMessage("event");
    msg["seq"] = version + 1;
    msg["event"] = ServerMatch::publicBody(body);
    if (match.phase() != ServerMatch::Phase::Lobby) msg["hash"] = match.stateHash();
    if (newTurn) armTimer(match);
    msg.update(turnJson(match));
    broadcast(match, msg.dump());
    const std::string t = body.value("t", "");
    if (t == "join" || t == "computer" || t == "return" || t == "timeout") broadcastSeats(match);
    if (match.phase() == ServerMatch::Phase::Over) finish(match);
    return true;
}

// The store refused an event: what this node holds may be ahead of it. Read the match back.
void MatchHub::reload(std::int64_t id) {
    auto it = matches.find(id);
    if (it == matches.end()) return;
    std::map<int, std::vector<Peer*>> peers;
    for (ServerMatch::Seat& s : it->second->seats()) peers[s.colour] = s.peers;
    std::optional<MatchStore::StoredMatch> stored = store.loadMatch(id);
    std::string error = "it cannot be read";
    const match::Board* board = boards.board(it->second->setup().map);
    std::unique_ptr<ServerMatch> fresh =
        stored && board ? ServerMatch::restore(*stored, *board, error) : nullptr;
    if (!fresh) {
        log.prt("match server: match " + std::to_string(id) + " cannot be read back: " + error);
        return;  // keep serving what was last committed as far as memory knows
    }
    for (ServerMatch::Seat& s : fresh->seats()) s.peers = peers[s.colour];
    it->second = std::move(fresh);
    armTimer(*it->second);
}

void MatchHub::finish(ServerMatch& match) {
    const std::int64_t id = match.id();
    json result = match.resultJson();
    const std::string text = result.empty() ? "stopped" : result.value("result", "stopped");
    if (store.finishMatch(id, match.version(), text) != MatchStore::Appended::Appended) {
        log.prt("match server: match " + std::to_string(id) + " could not be marked finished");
        return;
    }
    byCode.erase(match.code());
    if (auto t = turnsOf.find(id); t != turnsOf.end()) {
        timers.cancel(t->second.timer);
        turnsOf.erase(t);
    }
    json msg = online::makeMessage("ended");
    msg["result"] = text;
    msg["nowturn"] = result.value("nowturn", 0);
    msg["seed"] = match.seed();
    broadcast(match, msg.dump());
    bool anyone = false;
    for (const ServerMatch::Seat& s : match.seats()) anyone = anyone || !s.peers.empty();
    if (!anyone) forget(id);
}

void MatchHub::forget(std::int64_t id) {
    auto it = matches.find(id);
    if (it == matches.end()) return;
    for (const ServerMatch::Seat& s : it->second->seats()) {
        if (!s.tokenHash.empty()) byToken.erase(s.tokenHash);
        for (Peer* p : s.peers) seated.erase(p);
    }
    if (auto c = byCode.find(it->second->code()); c != byCode.end() && c->second == id) byCode.erase(c);
    if (auto t = turnsOf.find(id); t != turnsOf.end()) {
        timers.cancel(t->second.timer);
        turnsOf.erase(t);
    }
    matches.erase(it);
}

// ---- Telling the clients --------------------------------------------------------------------

void MatchHub::seatPeer(Peer& peer, ServerMatch& match, int colour) {
    seated[&peer] = {match.id(), colour};
    if (ServerMatch::Seat* s = match.seat(colour)) s->peers.push_back(&peer);
    sendState(peer, match, colour);
    broadcastSeats(match);
}

void MatchHub::sendState(Peer& peer, ServerMatch& match, int colour) {
    json msg = online::makeMessage("state");
    msg["match"] = match.id();
    msg["code"] = match.code();
    msg["colour"] = colour;
    msg["setup"] = match.setup().toJson();
    msg["seedHash"] = match.seedHash();
    msg["seats"] = match.seatsJson();
    msg["events"] = match.publicEvents();
    msg["version"] = match.version();
    msg["phase"] = match.phase() == ServerMatch::Phase::Lobby     ? "lobby"
                   : match.phase() == ServerMatch::Phase::Playing ? "playing"
                                                                  : "over";
    if (match.phase() != ServerMatch::Phase::Lobby) msg["hash"] = match.stateHash();
    msg.update(turnJson(match));
    if (match.phase() == ServerMatch::Phase::Over) {
        msg["result"] = match.resultJson();
        msg["seed"] = match.seed();
    }
    peer.send(msg.dump());
}

void MatchHub::broadcast(ServerMatch& match, const std::string& text) {
    for (ServerMatch::Seat& s : match.seats())
        for (Peer* p : s.peers) p->send(text);
}

void MatchHub::broadcastSeats(ServerMatch& match) {
    json msg = online::makeMessage("seats");
    msg["seats"] = match.seatsJson();
    broadcast(match, msg.dump());
}

json MatchHub::turnJson(const ServerMatch& match) const {
    json out = {{"awaiting", match.awaiting()}, {"turnMs", settings.turnMs}};
    auto t = turnsOf.find(match.id());
    if (t != turnsOf.end() && t->second.timer != 0)
        out["turnLeftMs"] =
            std::max<std::int64_t>(0, settings.turnMs - (timers.nowMs() - t->second.startedMs));
    return out;
}

// ---- Turn timers ----------------------------------------------------------------------------

void MatchHub::armTimer(ServerMatch& match) {
    const std::int64_t id = match.id();
    Turn& turn = turnsOf[id];
    timers.cancel(turn.timer);
    turn.timer = 0;
    if (match.phase() != ServerMatch::Phase::Playing || match.awaiting() == 0 || settings.turnMs <= 0) return;
    // The lease outlasts the turn, so the node that armed the timer is the one that fires it.
    if (!store.takeLease(id, settings.node, std::chrono::milliseconds(settings.turnMs + 30000)).held) return;
    turn.startedMs = timers.nowMs();
    turn.version = match.version();
    turn.timer = timers.after(settings.turnMs, [this, id] { turnTimedOut(id); });
}

void MatchHub::turnTimedOut(std::int64_t id) {
    auto it = matches.find(id);
    if (it == matches.end()) return;
    turnsOf[id].timer = 0;
    ServerMatch& match = *it->second;
    const int colour = match.awaiting();
    if (colour == 0 ||
        !store.takeLease(id, settings.node, std::chrono::milliseconds(settings.turnMs + 30000)).held)
        return;
    commit(nullptr, match, {{"t", "timeout"}, {"colour", colour}});
}

}  // namespace server
