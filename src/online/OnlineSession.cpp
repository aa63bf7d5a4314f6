/*
 * Turns server messages into a local copy of the match. Connecting sends one opening message
 * (create, join or rejoin); a "state" reply then rebuilds everything from the whole log, and later
 * "event" messages extend it one at a time. Both paths go through playEvent, which feeds the
 * event's draws to the rules and appends to the log only on success, so the log's length doubles
 * as the version. Failures end in fail(), and changes reach the owner through the callbacks.
 */
#include "online/OnlineSession.h"

#include "online/Protocol.h"

namespace online {

using nlohmann::json;

namespace {

// Entries that are not integers are dropped, and an event without a draw array gives an empty
// list, so the rules may then draw nothing for it.
std::vector<int> drawList(const json& event) {
    std::vector<int> out;
    auto it = event.find("draws");
    if (it == event.end() || !it->is_array()) return out;
    for (const json& d : *it)
        if (d.is_number_integer()) out.push_back(d.get<int>());
    return out;
}

}  // namespace

const char* stageText(OnlineSession::Stage stage) {
    switch (stage) {
        case OnlineSession::Stage::Idle:
            return "idle";
        case OnlineSession::Stage::Connecting:
            return "connecting";
        case OnlineSession::Stage::Lobby:
            return "lobby";
        case OnlineSession::Stage::Playing:
            return "playing";
        case OnlineSession::Stage::Over:
            return "over";
        case OnlineSession::Stage::Failed:
            return "failed";
    }
    return "idle";
}

OnlineSession::OnlineSession(BoardLookup boards, Callbacks callbacks)
    : boards(std::move(boards)), callbacks(std::move(callbacks)) {}

OnlineSession::~OnlineSession() = default;

bool OnlineSession::host(const std::string& url, const MatchSetup& setup) {
    json msg = makeMessage("create");
    msg["setup"] = setup.toJson();
    return connect(url, msg);
}

bool OnlineSession::join(const std::string& url, const std::string& code) {
    // A malformed code fails here, before any connection is opened.
    if (!isMatchCode(code)) {
        fail("A match code is six digits.");
        return false;
    }
    json msg = makeMessage("join");
    msg["code"] = code;
    return connect(url, msg);
}

bool OnlineSession::rejoin(const std::string& url, const std::string& token) {
    json msg = makeMessage("rejoin");
    msg["token"] = token;
    return connect(url, msg);
}

// Clears what the last attempt left in the log, the replay and the checks before opening the
// socket. The stage must become Connecting first: fail() does nothing while it is still Failed,
// and the close handler picks its wording by stage.
bool OnlineSession::connect(const std::string& url, json first) {
    socket = std::make_unique<engine::WebSocket>();
    log.clear();
    hashes.clear();
    replay.reset();
    verified.reset();
    agree = true;
    checked = 0;
    refusal.clear();
    failure.clear();
    now = Stage::Connecting;
    // The opening message is serialised now and captured by value, because it is sent from the
    // open handler, which may run after this call has returned.
    const std::string firstText = first.dump();
    const bool started = socket->open(
        url,
        {[this, firstText] { socket->send(firstText); }, [this](const std::string& text) { received(text); },
         [this](const std::string& reason) {
             // Once the match is over the result is already in hand, so a closing connection must
             // not turn it into a failure.
             if (now == Stage::Over) return;
             fail(now == Stage::Connecting ? unreachableMessage
                                           : "The connection to the match server was lost: " + reason);
         }});
    if (!started) {
        fail(unreachableMessage);
        return false;
    }
    tell();
    return true;
}

void OnlineSession::giveToComputer(int colour) {
    json msg = makeMessage("seat");
    msg["colour"] = colour;
    msg["kind"] = "computer";
    send(msg);
}

void OnlineSession::start() { send(makeMessage("start")); }

bool OnlineSession::sendMove(const Move& move) {
    // The same rules that will play the event judge the move first, so an illegal one costs no
    // round trip. Nothing changes locally here; the move takes effect when its event arrives.
    if (!myTurn() || !replay || !replay->refusal(myColour, move).empty()) return false;
    json msg = makeMessage("move");
    // The number of events played so far tells the server which position the move was chosen in:
    // after four events it is 4, and the resulting event would be 5.
    msg["seq"] = version();
    msg["move"] = online::moveJson(move);
    send(msg);
    return true;
}

void OnlineSession::leave() {
    if (socket) socket->close();
    socket.reset();
    now = Stage::Idle;
    tell();
}

void OnlineSession::poll(int waitMs) {
    if (socket) socket->poll(waitMs);
}

void OnlineSession::send(const json& msg) {
    if (socket) socket->send(msg.dump());
}

void OnlineSession::fail(const std::string& reason) {
    // The first reason is kept; later failures that follow from it neither replace the text nor
    // notify again.
    if (now == Stage::Failed) return;
    now = Stage::Failed;
    failure = reason;
    tell();
}

void OnlineSession::tell() {
    if (callbacks.changed) callbacks.changed();
}

void OnlineSession::received(const std::string& text) {
    Parsed parsed = parseMessage(text);
    if (!parsed.message) {
        // Only a version mismatch ends the session; other unreadable frames are ignored.
        if (parsed.error.code == "version")
            fail("This game and the match server do not speak the same version.");
        return;
    }
    const std::string& type = parsed.message->type;
    const json& msg = parsed.message->body;
    if (type == "seated") {
        matchCode = msg.value("code", "");
        myColour = msg.value("colour", 0);
        if (callbacks.seated) callbacks.seated(msg.value("token", ""), matchCode);
    } else if (type == "state") {
        takeState(msg);
    } else if (type == "event") {
        const std::int64_t seq = msg.value("seq", std::int64_t{0});
        // Only the next event in order is played. With four in the log, seq 5 is taken, while a
        // repeated 4 or an early 6 is ignored, since draws and hashes fit only the position they
        // were made for.
        if (seq == version() + 1 && msg.contains("event")) {
            if (!playEvent(msg["event"])) return;
            takeTurn(msg);
            if (msg.contains("hash") && replay) {
                ++checked;
                // One mismatch keeps this false until the next connect(), but play goes on.
                agree = agree && msg["hash"] == replay->stateHash();
                // playEvent has just stored the local hash; the server's replaces it, so
                // hashAfter() gives the server's value wherever one was sent.
                hashes.back() = msg["hash"].get<std::string>();
            }
            if (callbacks.eventPlayed) callbacks.eventPlayed(seq, msg["event"]);
            tell();
        }
    } else if (type == "seats") {
        takeSeats(msg.value("seats", json::array()));
        tell();
    } else if (type == "ended") {
        resultText = msg.value("result", "");
        resultColour = msg.value("nowturn", 0);
        const match::Board* board = matchSetup ? boards(matchSetup->map) : nullptr;
        // A missing board or set-up counts as not verified. The answer is stored before the stage
        // becomes Over, so a listener told of the end can already read it.
        verified =
            board && online::diceVerified(*board, *matchSetup, msg.value("seed", ""), publishedHash, log);
        now = Stage::Over;
        tell();
    } else if (type == "error") {
        refusal = msg.value("message", "");
        ++refusalCount;
        const std::string code = msg.value("code", "");
        // Refusals that leave no seat to play end the attempt; the others are told and play goes on.
        if (now == Stage::Connecting && code != "flood")
            fail(refusal);
        else
            tell();
    }
}

// Rebuilds the match from nothing, for a first seat and a rejoin alike. The stage starts at Lobby
// and playEvent raises it to Playing if the log holds a start event. These events do not trigger
// eventPlayed, which is kept for those arriving live.
void OnlineSession::takeState(const json& msg) {
    std::string error;
    matchSetup = MatchSetup::fromJson(msg.value("setup", json::object()), error);
    if (!matchSetup) return fail("The match server sent a set-up this game cannot play.");
    matchCode = msg.value("code", "");
    myColour = msg.value("colour", 0);
    publishedHash = msg.value("seedHash", "");
    takeSeats(msg.value("seats", json::array()));
    log.clear();
    hashes.clear();
    replay.reset();
    now = Stage::Lobby;
    for (const json& e : msg.value("events", json::array()))
        if (!playEvent(e.value("event", json::object()))) return;
    takeTurn(msg);
    // The message carries one hash, for the position after the last event, so one comparison
    // covers the whole replayed log.
    if (msg.contains("hash") && replay) {
        ++checked;
        agree = agree && msg["hash"] == replay->stateHash();
        if (!hashes.empty()) hashes.back() = msg["hash"].get<std::string>();
    }
    if (msg.value("phase", "") == "over") {
        const match::Board* board = boards(matchSetup->map);
        verified =
            board && online::diceVerified(*board, *matchSetup, msg.value("seed", ""), publishedHash, log);
        now = Stage::Over;
    }
    tell();
}

// One event of the log played on this device's state with the draws it carries.
bool OnlineSession::playEvent(const json& event) {
    const std::string t = event.value("t", "");
    script.load(drawList(event));
    if (t == "start") {
        const match::Board* board = matchSetup ? boards(matchSetup->map) : nullptr;
        if (!board) {
            fail("This game does not have the match's board.");
            return false;
        }
        std::vector<int> computers;
        for (const json& c : event.value("computers", json::array()))
            if (c.is_number_integer()) computers.push_back(c.get<int>());
        std::string error;
        replay = MatchReplay::start(*board, *matchSetup, rulesSlots(*matchSetup, computers), script, error);
        if (!replay) {
            fail("The match cannot be set up here: " + error);
            return false;
        }
        now = Stage::Playing;
    } else if (replay) {
        // Events before the start find no replay and are only logged.
        const std::string why = replay->applyEvent(event, script);
        if (!why.empty()) {
            fail("This game and the match server disagree: " + why);
            return false;
        }
    }
    // The draws must fit exactly: if an event carries two and the rules use one, the leftover
    // shows that the two sides played differently.
    if (script.broken() || !script.exhausted()) {
        fail("This game and the match server disagree about the dice.");
        return false;
    }
    log.push_back(event);
    // Log and hashes grow together, so an index into one is valid in the other; lobby events
    // before the start get an empty string.
    hashes.push_back(replay ? replay->stateHash() : "");
    return true;
}

void OnlineSession::takeSeats(const json& seats) {
    seatViews.clear();
    for (const json& s : seats)
        seatViews.push_back({s.value("colour", 0), s.value("kind", ""), s.value("state", "")});
}

void OnlineSession::takeTurn(const json& msg) {
    awaitingColour = msg.value("awaiting", 0);
    turnTotalMs = msg.value("turnMs", std::int64_t{0});
    if (msg.contains("turnLeftMs"))
        turnLeft = msg["turnLeftMs"].get<std::int64_t>();
    else
        turnLeft.reset();
}

}  // namespace online
