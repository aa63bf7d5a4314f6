/*
 * Plays event bodies on a match and describes the result for its clients. Live events and stored
 * ones take the same path through apply(): restore() builds the match in its lobby and feeds it
 * the log one body at a time. A live body leaves apply() with its draws and decisions filled in,
 * while a stored one must produce the draws it carries. Each applied body joins `log`, whose
 * length is the match's version, so events have to be applied in their stored order.
 */
#include "server/ServerMatch.h"

namespace server {

using nlohmann::json;

namespace {

// Lenient on purpose of comparison: anything but an array gives an empty list and elements that
// are not integers are left out, so an odd body shows up as a mismatch of draws and not as an
// exception.
std::vector<int> intList(const json& j) {
    std::vector<int> out;
    if (!j.is_array()) return out;
    for (const json& v : j)
        if (v.is_number_integer()) out.push_back(v.get<int>());
    return out;
}

}  // namespace

ServerMatch::ServerMatch(std::int64_t id, std::string code, online::MatchSetup setup, std::string seed,
                         const match::Board& board)
    : matchId(id),
      matchCode(std::move(code)),
      matchSetup(setup),
      seedText(std::move(seed)),
      board(board),
      stream(seedText) {
    seatList[0].colour = 1;
    seatList[0].kind = "host";
    const std::array<int, 5> colours = matchSetup.colours();
    for (std::size_t i = 0; i < 5; ++i) {
        if (colours[i] == 0) continue;
        // Five slots and the host fill at most six seats, each at its colour less one: a slot of
        // colour 4 goes to seatList[3]. A seat no slot names keeps colour 0, the mark of an unused
        // seat throughout this class.
        Seat& s = seatList[static_cast<std::size_t>(colours[i] - 1)];
        s.colour = colours[i];
        s.kind = matchSetup.slots[i] == online::SeatKind::Online ? "online" : "computer";
    }
}

std::unique_ptr<ServerMatch> ServerMatch::restore(const MatchStore::StoredMatch& stored,
                                                  const match::Board& board, std::string& error) {
    const json setupJson = json::parse(stored.setup, nullptr, false);
    std::optional<online::MatchSetup> setup = online::MatchSetup::fromJson(setupJson, error);
    if (!setup) return nullptr;
    auto m = std::make_unique<ServerMatch>(stored.id, stored.code, *setup, stored.seed, board);
    for (const MatchStore::Seat& s : stored.seats) {
        Seat* seat = m->seat(s.colour);
        // These are the hashes given at creation. A friend's hash comes from the join event
        // instead: an online seat that already had one here would make apply() refuse that event.
        if (seat) seat->tokenHash = s.tokenHash;
    }
    for (const MatchStore::Event& e : stored.events) {
        json body = json::parse(e.body, nullptr, false);
        // With exceptions off, a broken text parses to a discarded value, which has to be caught
        // before apply() reads fields from it.
        if (body.is_discarded()) {
            error = "event " + std::to_string(e.seq) + " cannot be read";
            return nullptr;
        }
        error = m->apply(body, false);
        if (!error.empty()) {
            error = "event " + std::to_string(e.seq) + ": " + error;
            return nullptr;
        }
    }
    return m;
}

std::vector<MatchStore::Seat> ServerMatch::storedSeats() const {
    std::vector<MatchStore::Seat> out;
    for (const Seat& s : seatList)
        if (s.colour != 0) out.push_back({s.colour, s.kind, s.tokenHash});
    return out;
}

std::string ServerMatch::setupText(const online::MatchSetup& setup) { return setup.toJson().dump(); }

ServerMatch::Seat* ServerMatch::seat(int colour) {
    // Null for a colour outside 1 to 6 and for an unused seat. apply() passes 0 when a body has no
    // usable colour, and gets null as well.
    if (colour < 1 || colour > 6 || seatList[static_cast<std::size_t>(colour - 1)].colour == 0)
        return nullptr;
    return &seatList[static_cast<std::size_t>(colour - 1)];
}

std::string ServerMatch::apply(json& body, bool live) {
    const std::string t = body.value("t", "");
    const int colour =
        body.contains("colour") && body["colour"].is_number_integer() ? body["colour"].get<int>() : 0;
    Seat* s = seat(colour);
    if (t == "join") {
        if (stage != Phase::Lobby || !s || s->kind != "online" || !s->tokenHash.empty() || s->givenToComputer)
            return "that seat cannot be joined";
        s->tokenHash = body.value("tokenHash", "");
        if (s->tokenHash.empty()) return "a join without a token";
    } else if (t == "computer") {
        // This also covers a null `s`: a colour out of range is refused, and so is an unused seat,
        // whose kind is empty.
        if (!giveRefusal(colour).empty()) return giveRefusal(colour);
        s->givenToComputer = true;
    } else if (t == "start") {
        if (!startRefusal().empty()) return startRefusal();
        // Collected from the seats both live and on restore, so the "computer" events before the
        // start decide the list, not the one stored in the body.
        std::vector<int> computers;
        for (const Seat& each : seatList)
            if (each.givenToComputer) computers.push_back(each.colour);
        std::string error;
        replay = online::MatchReplay::start(board, matchSetup, online::rulesSlots(matchSetup, computers),
                                            recorder, error);
        if (!replay) return error;
        body["computers"] = computers;
        stage = Phase::Playing;
    } else if (t == "move" || t == "timeout" || t == "return") {
        if (!replay || stage != Phase::Playing) return "the match is not being played";
        if (!s) return "no such seat";
        // Set before the rules see the body, as they play the takeover too. With two timeouts
        // counted, 2 + 1 reaches 3 and the third one hands the seat over. A stored body already
        // says so.
        if (t == "timeout" && live && s->timeouts + 1 >= timeoutsBeforeComputer) body["takeover"] = true;
        // Live, the server's planner decides the expert seats and the event carries its decisions;
        // read back from the log, the event's own decisions are played.
        replay->planHere(live);
        const std::string why = replay->applyEvent(body, recorder);
        // Taken, and planning switched off, before the refusal is looked at, so a refused event
        // leaves neither plans nor the live mode behind for the next one.
        json plans = replay->takePlans();
        replay->planHere(false);
        if (!why.empty()) return why;
        if (live && !plans.empty()) body["plans"] = std::move(plans);
        if (t == "move") s->timeouts = 0;
        if (t == "timeout") {
            ++s->timeouts;
            // Once set, it stays through further timeouts and moves until a "return" event clears
            // it.
            s->takenOver = s->takenOver || body.value("takeover", false);
        }
        if (t == "return") {
            s->takenOver = false;
            s->timeouts = 0;
        }
        if (replay->over()) stage = Phase::Over;
    } else {
        return "unknown event \"" + t + "\"";
    }
    // A live event that drew nothing gets no "draws" key; read back, the missing key counts as an
    // empty list, so the two agree.
    const std::vector<int> drawn = recorder.take();
    if (live) {
        if (!drawn.empty()) body["draws"] = drawn;
    } else if (drawn != intList(body.value("draws", json::array()))) {
        // The event has already been played at this point, so the match is of no further use;
        // restore() drops it.
        return "its draws are not the seed's";
    }
    log.push_back(body);
    return "";
}

std::string ServerMatch::joinRefusal() const {
    if (stage == Phase::Over) return "That match is over.";
    if (stage == Phase::Playing) return "That match has already started.";
    if (freeSeat() == 0) return "That match has no free seat.";
    return "";
}

// Goes through the seats by colour, so friends fill the lowest waiting colour first.
int ServerMatch::freeSeat() const {
    for (const Seat& s : seatList)
        if (s.kind == "online" && s.tokenHash.empty() && !s.givenToComputer) return s.colour;
    return 0;
}

std::string ServerMatch::startRefusal() const {
    if (stage != Phase::Lobby) return "The match has already started.";
    if (freeSeat() != 0) return "Every seat must be taken, or given to the computer, first.";
    return "";
}

std::string ServerMatch::giveRefusal(int colour) const {
    if (stage != Phase::Lobby) return "The match has already started.";
    if (colour < 1 || colour > 6) return "There is no such seat.";
    const Seat& s = seatList[static_cast<std::size_t>(colour - 1)];
    if (s.kind != "online" || !s.tokenHash.empty() || s.givenToComputer)
        return "Only a waiting seat can be given to the computer.";
    return "";
}

std::string ServerMatch::moveRefusal(int colour, const online::Move& move) const {
    if (stage == Phase::Lobby) return "The match has not started yet.";
    if (stage == Phase::Over || !replay) return "The match is over.";
    return replay->refusal(colour, move);
}

// Works on a copy, so the log keeps the hash. Erasing a key that is not there does nothing, which
// lets every kind of event pass through.
json ServerMatch::publicBody(const json& body) {
    json out = body;
    out.erase("tokenHash");
    return out;
}

json ServerMatch::publicEvents() const {
    json out = json::array();
    for (std::size_t i = 0; i < log.size(); ++i)
        out.push_back({{"seq", i + 1}, {"event", publicBody(log[i])}});
    return out;
}

json ServerMatch::seatsJson() const {
    json out = json::array();
    for (const Seat& s : seatList) {
        if (s.colour == 0) continue;
        // The order of the tests decides: a seat taken over shows "computer" only while nobody is
        // connected to it. With its player connected it shows "joined", and takenOver still tells
        // that no "return" has been applied.
        std::string state;
        if (s.kind == "computer" || s.givenToComputer)
            state = "computer";
        else if (s.tokenHash.empty())
            state = "waiting";
        else if (s.takenOver)
            state = s.peers.empty() ? "computer" : "joined";
        else
            state = s.peers.empty() ? "away" : "joined";
        out.push_back({{"colour", s.colour}, {"kind", s.kind}, {"state", state}, {"takenOver", s.takenOver}});
    }
    return out;
}

json ServerMatch::resultJson() const {
    // An empty object stands for no result yet, before the start as well as during play.
    if (!replay || !replay->result()) return json::object();
    return {{"result", replay->result()->result()}, {"nowturn", replay->result()->nowturn}};
}

}  // namespace server
