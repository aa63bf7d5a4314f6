/*
 * Runs the online matches: peers' messages become events, and the events are played, saved and
 * told to everyone seated. commit() plays an event in memory at once and stages it; flush(), at
 * the end of the pass or earlier through settle(), appends the staged group to the store, and only
 * then does announce() tell the clients. An event the store does not take sends the match through
 * reload(), which rebuilds it from the store's log. Because of that, settle() and flush() can
 * replace or drop a match, so references and iterators from before them must be looked up again.
 * Leases decide which node runs a match's turn clock.
 */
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
    : store(store),
      boards(boards),
      timers(timers),
      log(log),
      settings(std::move(settings)),
      leases(store, this->settings.node, std::chrono::milliseconds(this->settings.leaseMs)) {}

// Turn timers call back into this hub, so none may outlive it. The end-of-pass callback is not
// cancelled but checks alive before it touches anything.
MatchHub::~MatchHub() {
    for (auto& [id, turn] : turnsOf) timers.cancel(turn.timer);
}

int MatchHub::restore() {
    int restored = 0;
    for (const MatchStore::StoredMatch& stored : store.loadUnfinished())
        if (adopt(stored)) ++restored;
    return restored;
}

// Takes a stored match into memory, indexes it and starts its clock if this node gets the lease.
// Null means it could not be rebuilt or was already over; the caller has nothing to use in either
// case.
ServerMatch* MatchHub::adopt(const MatchStore::StoredMatch& stored) {
    std::string error = "its set-up names no board";
    const json setup = json::parse(stored.setup, nullptr, false);
    const match::Board* board = setup.is_object() ? boards.board(setup.value("map", 0)) : nullptr;
    std::unique_ptr<ServerMatch> m = board ? ServerMatch::restore(stored, *board, error) : nullptr;
    if (!m) {
        log.prt("match server: match " + std::to_string(stored.id) + " cannot be restored: " + error);
        return nullptr;
    }
    ServerMatch& match = *m;
    matches[stored.id] = std::move(m);
    if (match.phase() == ServerMatch::Phase::Over) {
        // Killed between the last event and the finish: finish it now.
        finish(match);
        // finish() forgets a match with nobody connected, so match may no longer exist here.
        return nullptr;
    }
    byCode[match.code()] = stored.id;
    for (const ServerMatch::Seat& s : match.seats())
        if (!s.tokenHash.empty()) byToken[s.tokenHash] = {stored.id, s.colour};
    armTimer(match);
    return &match;
}

const ServerMatch* MatchHub::findMatch(std::int64_t id) const {
    auto it = matches.find(id);
    return it == matches.end() ? nullptr : it->second.get();
}

PeerListener::Verdict MatchHub::received(Peer& peer, const std::string& type, const json& body) {
    // A match whose last event the store did not take is read back before anything else is done
    // with it (memory had already played that event).
    if (auto at = seated.find(&peer); at != seated.end() && type != "ping") {
        const std::int64_t id = at->second.match;
        settle(id);
        // Both values are passed by copy, since reload() erases this entry when it succeeds. If it
        // fails the entry stays and the request is refused; a ping is answered even then.
        if (auto b = behind.find(id); b != behind.end()) reload(b->first, b->second);
        if (behind.count(id))
            return refuse(peer, "storage", "The match server cannot reach its store right now; try again.");
    }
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
    // The peer may be waiting for an answer of the group (its join, say); it goes with the peer.
    if (!staged.empty()) flush();
    // Looked up after the flush, because a staged join of this peer may have seated it a moment
    // ago. Staged entries point at the peer without owning it, which is why none may be left once
    // it goes.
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
        // A finished match stays in memory for the peers still connected, and the last to leave
        // drops it. An unfinished one stays even without peers, so its seats can be rejoined.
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
    // A code has to be free twice over: byCode knows this node's matches, and the store may refuse
    // a code that is taken. Both cases draw again, up to codeAttempts times.
    for (int attempt = 0; attempt < codeAttempts; ++attempt) {
        const std::string code = SeatTokens::newCode();
        if (byCode.count(code)) continue;
        // The match's number comes from the store, so a draft numbered 0 supplies the seats to
        // save, and the real match is built afterwards with made.id.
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
    // Staged events go to the store first, since a refused one changes what the match looks like.
    // The code is then looked up afresh, because the flush may have finished the match and freed
    // its code.
    if (auto found = byCode.find(code); found != byCode.end()) settle(found->second);
    auto found = byCode.find(code);
    if (found == byCode.end()) return refuse(peer, "code", "No open match has the code " + code + ".");
    ServerMatch& match = *matches.at(found->second);
    const std::string why = match.joinRefusal();
    if (!why.empty()) return refuse(peer, "full", why);
    const int colour = match.freeSeat();
    const std::string token = SeatTokens::newToken();
    json event = {{"t", "join"}, {"colour", colour}, {"tokenHash", SeatTokens::hash(token)}};
    const std::int64_t id = match.id();
    // Runs only once the store has the join. It holds the match's number rather than a reference,
    // since the match may be rebuilt meanwhile, and it can keep a reference to the peer because
    // left() flushes first.
    const bool taken = commit(&peer, match, event, [this, &peer, id, colour, token] {
        auto it = matches.find(id);
        if (it == matches.end()) return;
        byToken[SeatTokens::hash(token)] = {id, colour};
        json seatedMsg = online::makeMessage("seated");
        seatedMsg["match"] = id;
        seatedMsg["code"] = it->second->code();
        seatedMsg["colour"] = colour;
        seatedMsg["token"] = token;
        peer.send(seatedMsg.dump());
        seatPeer(peer, *it->second, colour);
    });
    // Taken means the join is staged; the client's real answer is the seated message or an error,
    // sent after the flush.
    return taken ? Verdict::Taken : Verdict::Refused;
}

PeerListener::Verdict MatchHub::rejoin(Peer& peer, const json& body) {
    if (seated.count(&peer)) return refuse(peer, "seated", "This connection already holds a seat.");
    if (!body.contains("token") || !body["token"].is_string() ||
        body["token"].get<std::string>().size() > 256)
        return refuse(peer, "token", "A rejoin needs the seat's token.");
    const std::string hash = SeatTokens::hash(body["token"].get<std::string>());
    if (auto known = byToken.find(hash); known != byToken.end()) settle(known->second.first);
    auto found = byToken.find(hash);
    if (found == byToken.end() || !matches.count(found->second.first))
        return refuse(peer, "token", "That seat is not known here: its match is over or the token is wrong.");
    ServerMatch& match = *matches.at(found->second.first);
    const int colour = found->second.second;
    ServerMatch::Seat* s = match.seat(colour);
    if (!s || !SeatTokens::sameHash(s->tokenHash, hash))
        return refuse(peer, "token", "That seat is not known here: its match is over or the token is wrong.");
    // Coming back to a seat that was taken over changes the match, so it goes through the log as
    // an event; a plain reconnect just seats the peer below.
    if (s->takenOver && match.phase() == ServerMatch::Phase::Playing) {
        // The player is back: the computer gives the seat up at its next turn.
        const std::int64_t id = match.id();
        const bool taken =
            commit(&peer, match, {{"t", "return"}, {"colour", colour}}, [this, &peer, id, colour] {
                if (auto it = matches.find(id); it != matches.end()) seatPeer(peer, *it->second, colour);
            });
        return taken ? Verdict::Taken : Verdict::Refused;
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
    // seq is the version the client had seen. At version 12 a move with seq 12 becomes event 13;
    // the same message sent again still says 12, no longer matches 13 and is refused as stale.
    if (!isInt(body, "seq"))
        return refuse(peer, "malformed", "A move names the event it was made after (seq).");
    std::optional<online::Move> m = body.contains("move") ? online::moveFromJson(body["move"]) : std::nullopt;
    if (!m) return refuse(peer, "malformed", "The move cannot be read.");
    // A move made on an older state (a replayed or delayed message) is not played on the new one.
    if (body["seq"].get<long long>() != match->version())
        return refuse(peer, "stale", "That move was made on an older state of the match.");
    const std::string why = match->moveRefusal(where.colour, *m);
    if (!why.empty()) return refuse(peer, "refused", why);
    // The colour is taken from the connection's seat, not from the message, so a peer can move for
    // its own seat only. The move is written out again from its parsed form.
    commit(&peer, *match, {{"t", "move"}, {"colour", where.colour}, {"move", online::moveJson(*m)}});
    return Verdict::Taken;
}

// Plays an event in memory and stages it for the store. True means staged, not saved: the clients
// hear of it, and then runs, once flush() has the store's yes. An event that apply() refuses is
// not staged.
bool MatchHub::commit(Peer* asker, ServerMatch& match, json body, std::function<void()> then) {
    const std::int64_t id = match.id();
    if (stagedMatches.count(id)) {
        // The entry points settle a match before they look at it, so this is a safety net: what is
        // told of an event is read from the match as it stands, so a group holds at most one event
        // of each match.
        flush();
        // The flush may have dropped the match or put a rebuilt one in its place; match is then a
        // dead reference, and just its address is compared.
        auto it = matches.find(id);
        if (it == matches.end() || it->second.get() != &match) {
            if (asker)
                asker->send(
                    online::errorMessage("storage", "The match server could not save that; try again."));
            return false;
        }
    }
    // Taken before apply() moves it on. The store checks the append against this version, so an
    // event staged at version 7 can become event 8 and nothing else.
    const std::int64_t version = match.version();
    const std::string why = match.apply(body, true);
    if (!why.empty()) {
        if (asker) asker->send(online::errorMessage("refused", why));
        return false;
    }
    staged.push_back({id, version, std::move(body), asker, std::move(then)});
    stagedMatches.insert(id);
    if (!flushQueued) {
        flushQueued = true;
        // One callback serves the whole group, so events of many matches reach the store in one
        // call. It can run after the hub is destroyed, so it tests alive before using any member.
        timers.endOfPass([this, alive = std::weak_ptr<bool>(alive)] {
            if (alive.expired()) return;
            // Cleared before flush(), so an event staged during it books a callback of its own.
            flushQueued = false;
            flush();
        });
    }
    return true;
}

void MatchHub::settle(std::int64_t id) {
    if (stagedMatches.count(id)) flush();
}

void MatchHub::flush() {
    if (staged.empty()) return;
    std::vector<Staged> group;
    // Emptied before anything is told, so that whatever is staged during the loop below starts a
    // new group instead of changing the one being walked.
    group.swap(staged);
    stagedMatches.clear();
    std::vector<MatchStore::Append> appends;
    appends.reserve(group.size());
    for (const Staged& s : group) appends.push_back({s.match, s.version, s.body.dump()});
    std::vector<MatchStore::Appended> answers = store.appendEvents(appends);
    answers.resize(group.size(), MatchStore::Appended::Failed);
    for (std::size_t i = 0; i < group.size(); ++i) {
        Staged& s = group[i];
        if (answers[i] == MatchStore::Appended::Appended) {
            // The announcement comes before then: a joining peer is not seated yet, so it does not
            // hear of its own join twice, as an event and within its state.
            if (auto it = matches.find(s.match); it != matches.end()) announce(*it->second, s.body);
            if (s.then) s.then();
            continue;
        }
        const bool conflict = answers[i] == MatchStore::Appended::Conflict;
        log.prt("match server: match " + std::to_string(s.match) + ": the store did not take event " +
                std::to_string(s.version + 1) + (conflict ? " (conflict)" : ""));
        // Memory already played the event: back to what the store holds before anyone is told.
        reload(s.match, s.version);
        if (s.asker && conflict)
            s.asker->send(online::errorMessage("stale", "Another move of this match was taken first."));
        else if (s.asker)
            s.asker->send(
                online::errorMessage("storage", "The match server could not save that; try again."));
    }
}

void MatchHub::announce(ServerMatch& match, const json& body) {
    const std::string t = body.value("t", "");
    // A move other than endTurn stays within the turn, so the clock runs on; every other event
    // goes through armTimer(). Arming comes before turnJson(), so that the message carries the new
    // time left.
    const bool newTurn = !(t == "move" && body["move"].value("kind", "") != "endTurn");
    json msg = online::makeMessage("event");
    msg["seq"] = match.version();
    msg["event"] = ServerMatch::publicBody(body);
    if (match.phase() != ServerMatch::Phase::Lobby) msg["hash"] = match.stateHash();
    if (newTurn) armTimer(match);
    msg.update(turnJson(match));
    broadcast(match, msg.dump());
    if (t == "join" || t == "computer" || t == "return" || t == "timeout") broadcastSeats(match);
    // Last, because finish() may forget the match and leave the reference dangling.
    if (match.phase() == ServerMatch::Phase::Over) finish(match);
}

// The store refused an event, or another node moved the match on in a way this node cannot
// follow event by event: what this node holds may be ahead of the store. The match is rebuilt from
// the store's log up to `known` (the last version this node's clients were told of), and every
// event after it is played and told one by one, so each client hears each event once, with the
// hash of the state after it. While the store cannot be read the match waits in `behind`.
void MatchHub::reload(std::int64_t id, std::int64_t known) {
    auto it = matches.find(id);
    if (it == matches.end()) return;
    std::map<int, std::vector<Peer*>> peers;
    for (ServerMatch::Seat& s : it->second->seats()) peers[s.colour] = s.peers;
    std::optional<MatchStore::StoredMatch> stored = store.loadMatch(id);
    if (!stored) {
        behind[id] = known;
        return;
    }
    MatchStore::StoredMatch head = *stored;
    // Example: clients were told up to 7 and the store holds 9 events. The match is rebuilt from
    // the first 7, then playStored() skips those and plays and tells 8 and 9. The clamp covers a
    // store that holds fewer than known.
    head.events.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(known, 0, stored->version)));
    std::string error = "it cannot be read";
    const match::Board* board = boards.board(it->second->setup().map);
    std::unique_ptr<ServerMatch> fresh = board ? ServerMatch::restore(head, *board, error) : nullptr;
    if (!fresh) {
        log.prt("match server: match " + std::to_string(id) + " cannot be read back: " + error);
        behind[id] = known;
        return;
    }
    behind.erase(id);
    for (ServerMatch::Seat& s : fresh->seats()) s.peers = peers[s.colour];
    // The old match is destroyed here, so a caller holding a reference to it has to look the match
    // up again.
    it->second = std::move(fresh);
    armTimer(*it->second);
    playStored(id, stored->events);
}

// Brings a match up to what the store holds: one marked behind is rebuilt, an unknown and
// unfinished one is adopted, and a known one plays just the events after its own version.
void MatchHub::changed(std::int64_t id) {
    settle(id);
    if (auto b = behind.find(id); b != behind.end()) {
        reload(id, b->second);
        return;
    }
    auto it = matches.find(id);
    if (it == matches.end()) {
        std::optional<MatchStore::StoredMatch> stored = store.loadMatch(id);
        if (stored && !stored->finished) adopt(*stored);
        return;
    }
    std::optional<std::vector<MatchStore::Event>> events = store.eventsAfter(id, it->second->version());
    if (events) playStored(id, *events);
    // Else the store is away; its next signal, or the lease round, brings the events.
}

void MatchHub::playStored(std::int64_t id, const std::vector<MatchStore::Event>& events) {
    for (const MatchStore::Event& e : events) {
        // Looked up on every round because announce() can finish and forget the match.
        auto it = matches.find(id);
        if (it == matches.end()) return;  // finished and let go on the way
        ServerMatch& match = *it->second;
        if (e.seq <= match.version()) continue;
        const std::int64_t known = match.version();
        json body = json::parse(e.body, nullptr, false);
        // The order matters: an event is applied only if it directly follows and can be read. At
        // version 7, event 8 fits and 9 is a gap, and the match then waits in behind to be
        // rebuilt.
        const std::string why = e.seq != known + 1    ? "a gap in its log"
                                : body.is_discarded() ? "an event that cannot be read"
                                                      : match.apply(body, false);
        if (!why.empty()) {
            log.prt("match server: match " + std::to_string(id) + ": event " + std::to_string(e.seq) +
                    " from the store does not play: " + why);
            behind[id] = known;
            return;
        }
        // A join read from the store did not pass through the callback in join(), so its token
        // hash is indexed here; the player can then rejoin through this node too.
        if (body.value("t", "") == "join")
            byToken[body.value("tokenHash", "")] = {id, body.value("colour", 0)};
        announce(match, body);
    }
}

// One round of catching up with what failed earlier or happened on other nodes. Staged events go
// first, because reload() would otherwise rebuild a match without them.
void MatchHub::keepLeases() {
    flush();
    // What the store could not give back before.
    const std::map<std::int64_t, std::int64_t> waiting = behind;
    for (const auto& [id, known] : waiting) reload(id, known);
    // Matches decided while the store could not mark them finished.
    std::vector<std::int64_t> decided;
    // finish() removes the code once the store has marked the match, so an over match whose code
    // is still here was not marked. The numbers are collected first because finish() can erase
    // from matches.
    for (const auto& [id, m] : matches)
        if (m->phase() == ServerMatch::Phase::Over && byCode.count(m->code()) && byCode.at(m->code()) == id)
            decided.push_back(id);
    for (std::int64_t id : decided)
        if (auto it = matches.find(id); it != matches.end()) finish(*it->second);
    // Matches whose node stopped renewing their lease, and matches this node has not heard of.
    std::vector<std::int64_t> candidates;
    for (std::int64_t id : store.unleasedMatches()) {
        if (!matches.count(id)) changed(id);
        auto it = matches.find(id);
        if (it != matches.end() && it->second->phase() == ServerMatch::Phase::Playing)
            candidates.push_back(id);
    }
    const LeaseKeeper::Changes changes = leases.renew(candidates, leaseNow());
    for (std::int64_t id : changes.lost)
        if (auto t = turnsOf.find(id); t != turnsOf.end()) {
            timers.cancel(t->second.timer);
            t->second.timer = 0;
        }
    for (std::int64_t id : changes.gained)
        if (auto it = matches.find(id); it != matches.end()) {
            log.prt("match server: " + settings.node + " runs the clock of match " + std::to_string(id));
            // A gained clock starts with a full turn; time that ran on another node is not
            // counted.
            armTimer(*it->second);
        }
}

LeaseKeeper::Clock::time_point MatchHub::leaseNow() const {
    return LeaseKeeper::Clock::time_point(std::chrono::milliseconds(timers.nowMs()));
}

// Not a pure question: when this node does not hold the lease, it tries to take it from the store.
bool MatchHub::holdsLease(std::int64_t id) {
    const LeaseKeeper::Clock::time_point now = leaseNow();
    return leases.holds(id, now) || leases.take(id, now);
}

void MatchHub::finish(ServerMatch& match) {
    const std::int64_t id = match.id();
    json result = match.resultJson();
    const std::string text = result.empty() ? "stopped" : result.value("result", "stopped");
    const MatchStore::Appended done = store.finishMatch(id, match.version(), text);
    // A conflict still counts as finished if the store's copy is finished at the same version.
    // Otherwise the match keeps its code, which makes keepLeases() try again.
    if (done != MatchStore::Appended::Appended) {
        // Another node that played the same last event may have marked it first.
        std::optional<MatchStore::StoredMatch> stored =
            done == MatchStore::Appended::Conflict ? store.loadMatch(id) : std::nullopt;
        if (!stored || !stored->finished || stored->version != match.version()) {
            log.prt("match server: match " + std::to_string(id) + " could not be marked finished");
            return;
        }
    }
    leases.release(id);
    byCode.erase(match.code());
    if (auto t = turnsOf.find(id); t != turnsOf.end()) {
        timers.cancel(t->second.timer);
        turnsOf.erase(t);
    }
    json msg = online::makeMessage("ended");
    msg["result"] = text;
    msg["nowturn"] = result.value("nowturn", 0);
    // sendState() gives just seedHash during play; the seed itself is told once the match is over.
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
    // finish() frees the code, so another match may have it by now; comparing the number keeps
    // that match's entry.
    if (auto c = byCode.find(it->second->code()); c != byCode.end() && c->second == id) byCode.erase(c);
    if (auto t = turnsOf.find(id); t != turnsOf.end()) {
        timers.cancel(t->second.timer);
        turnsOf.erase(t);
    }
    behind.erase(id);
    matches.erase(it);
}

// ---- Telling the clients --------------------------------------------------------------------

void MatchHub::seatPeer(Peer& peer, ServerMatch& match, int colour) {
    seated[&peer] = {match.id(), colour};
    if (ServerMatch::Seat* s = match.seat(colour)) s->peers.push_back(&peer);
    sendState(peer, match, colour);
    broadcastSeats(match);
}

// The whole match in one message, so a peer that joins or returns needs nothing from before. The
// next event message has seq version + 1.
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

// send() may close a slow peer, but left() comes later from a handler, so the peer lists do not
// change during the loop.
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
    // Left out when this node runs no clock for the match. With turnMs 60000, a start at 5000 and
    // now 25000, 40000 is left; a timer already due gives 0.
    if (t != turnsOf.end() && t->second.timer != 0)
        out["turnLeftMs"] =
            std::max<std::int64_t>(0, settings.turnMs - (timers.nowMs() - t->second.startedMs));
    return out;
}

// ---- Turn timers ----------------------------------------------------------------------------

void MatchHub::armTimer(ServerMatch& match) {
    const std::int64_t id = match.id();
    Turn& turn = turnsOf[id];
    // The old timer stops before any of the returns below, so a match that is over, waits for
    // nobody or has no lease here is left without a clock. A turnMs of 0 or less means no time
    // limit.
    timers.cancel(turn.timer);
    turn.timer = 0;
    turn.serial = ++timerSerial;  // a timer that ran out but has not run yet is not this turn's
    if (match.phase() != ServerMatch::Phase::Playing || match.awaiting() == 0 || settings.turnMs <= 0) return;
    // Only the holder of the match's lease runs its clock; another node takes it over once that
    // node stops renewing it (keepLeases).
    if (!holdsLease(id)) return;
    turn.startedMs = timers.nowMs();
    turn.version = match.version();
    turn.timer =
        timers.after(settings.turnMs, [this, id, serial = turn.serial] { turnTimedOut(id, serial); });
}

void MatchHub::turnTimedOut(std::int64_t id, std::uint64_t serial) {
    // An event of this pass may end the turn that ran out: it is told first, and re-arms the timer.
    settle(id);
    auto t = turnsOf.find(id);
    // Example: timer 41 runs out while an endTurn is staged. settle() tells that event, which
    // gives the clock serial 42, so 41 finds another serial and does nothing.
    if (t == turnsOf.end() || t->second.serial != serial) return;
    t->second.timer = 0;
    auto it = matches.find(id);
    if (it == matches.end()) return;
    ServerMatch& match = *it->second;
    const int colour = match.awaiting();
    if (colour == 0 || !holdsLease(id)) return;
    // There is no asker, so no refusal is sent. Once the store takes the event, announce() arms
    // the next clock; if it does not, reload() arms it when the match can be read back.
    commit(nullptr, match, {{"t", "timeout"}, {"colour", colour}});
}

}  // namespace server
