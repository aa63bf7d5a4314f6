/*
 * Plays an online match by the rules with no screen: a move or time-out goes to a turn controller,
 * and the replay's own clock is run until idle before the call returns. start() has to succeed
 * first, since it makes the controller that the other calls use. The random source is pointed anew
 * at the draws passed with each call. Planned decisions come from the controller's own planner
 * after planHere(true), otherwise from the event's plans through the tape. applyEvent() replays
 * one recorded event on top of this, and diceVerified() replays a whole record with draws from its
 * seed.
 */
#include "online/MatchReplay.h"

#include "match/MatchRules.h"

namespace online {

namespace {

// A computer-only board that no one can win (every fort full, nobody attacks) would turn the
// turn cycle forever; a move that runs this many timer steps is stopped and the match ended.
constexpr int maxStepsPerMove = 200000;

}  // namespace

const char* seatKindText(SeatKind kind) {
    switch (kind) {
        case SeatKind::None:
            return "none";
        case SeatKind::Computer:
            return "computer";
        case SeatKind::Online:
            return "online";
    }
    return "none";
}

// Reverses seatKindText(), so the two lists of words must stay the same; other text gives no
// value.
std::optional<SeatKind> seatKindFromText(const std::string& text) {
    if (text == "none") return SeatKind::None;
    if (text == "computer") return SeatKind::Computer;
    if (text == "online") return SeatKind::Online;
    return std::nullopt;
}

nlohmann::json MatchSetup::toJson() const {
    nlohmann::json kinds = nlohmann::json::array();
    for (SeatKind k : slots) kinds.push_back(seatKindText(k));
    return {{"map", map}, {"slots", kinds}, {"difficulty", difficulty}};
}

std::optional<MatchSetup> MatchSetup::fromJson(const nlohmann::json& j, std::string& error) {
    MatchSetup setup;
    // The order of these tests matters: reading a missing key of a const json object is undefined,
    // so contains() comes before each read.
    if (!j.is_object() || !j.contains("map") || !j["map"].is_number_integer() || !j.contains("slots") ||
        !j["slots"].is_array() || j["slots"].size() != 5) {
        error = "The set-up needs a map and five slots.";
        return std::nullopt;
    }
    setup.map = j["map"].get<int>();
    for (std::size_t i = 0; i < 5; ++i) {
        const nlohmann::json& k = j["slots"][i];
        std::optional<SeatKind> kind = k.is_string() ? seatKindFromText(k.get<std::string>()) : std::nullopt;
        if (!kind) {
            error = "A slot is \"none\", \"computer\" or \"online\".";
            return std::nullopt;
        }
        setup.slots[i] = *kind;
    }
    // The difficulty may be left out, and the set-up then keeps its default.
    if (j.contains("difficulty")) {
        // 3 is the expert: the server's planner decides its seats, the devices play its decisions.
        if (!j["difficulty"].is_number_integer() || j["difficulty"].get<int>() < 0 ||
            j["difficulty"].get<int>() > match::expertDifficulty) {
            error = "The difficulty is 0, 1, 2 or 3.";
            return std::nullopt;
        }
        setup.difficulty = j["difficulty"].get<int>();
    }
    if (setup.colourCount() < 2) {
        error = "A match needs at least one opponent.";
        return std::nullopt;
    }
    return setup;
}

// Colours are numbered from 2 over the taken slots, with 0 for an empty one: none, computer, none,
// online, online gives 0, 2, 0, 3, 4.
std::array<int, 5> MatchSetup::colours() const {
    std::array<int, 5> out{};
    int next = 2;
    for (std::size_t i = 0; i < 5; ++i) out[i] = slots[i] == SeatKind::None ? 0 : next++;
    return out;
}

// The name follows the slot and not the number. With slots none, computer, none, online, online,
// colour 2 sits in the second slot and is "Blue", while colour 3 sits in the fourth and is "Teal".
// Colour 0 is shut out because it marks empty slots and would match the first of them.
std::string MatchSetup::colourName(int colour) const {
    static const char* looks[] = {"Red", "Gold", "Blue", "Green", "Teal", "Purple"};
    if (colour == 1) return looks[0];
    const std::array<int, 5> c = colours();
    for (std::size_t i = 0; i < 5; ++i)
        if (c[i] == colour && colour != 0) return looks[i + 1];
    return "Colour " + std::to_string(colour);
}

int MatchSetup::colourCount() const {
    // Starts at 1 for colour 1, which has no slot of its own; five empty slots therefore count 1
    // and fail the set-up's minimum of 2.
    int p = 1;
    for (SeatKind k : slots) p += k != SeatKind::None;
    return p;
}

nlohmann::json moveJson(const Move& move) {
    if (move.kind == Move::Kind::Attack) return {{"kind", "attack"}, {"from", move.from}, {"to", move.to}};
    return {{"kind", match::moveKindName(move.kind)}};
}

std::optional<Move> moveFromJson(const nlohmann::json& j) {
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) return std::nullopt;
    std::optional<Move::Kind> kind = match::moveKindFromName(j["kind"].get<std::string>());
    if (!kind) return std::nullopt;
    // Only an attack carries forts; for other kinds any "from" and "to" in the JSON are ignored
    // and read as 0.
    if (*kind != Move::Kind::Attack) return Move{*kind, 0, 0};
    if (!j.contains("from") || !j.contains("to") || !j["from"].is_number_integer() ||
        !j["to"].is_number_integer())
        return std::nullopt;
    // Read wide and bounded before narrowing: 4294967297 cut to 32 bits would become 1 and pass
    // for a real fort.
    const long long from = j["from"].get<long long>(), to = j["to"].get<long long>();
    if (from < 1 || from > 10000 || to < 1 || to > 10000) return std::nullopt;
    return Move::attack(static_cast<int>(from), static_cast<int>(to));
}

// The keys and reason words are those planFromJson() reads, so a change here needs the same change
// there.
nlohmann::json planJson(const match::PlannedMove& move) {
    return {{"from", move.from},
            {"to", move.to},
            {"why", match::reasonKindText(move.reason.kind)},
            {"side", move.reason.colour},
            {"amount", move.reason.amount},
            {"chance", move.chance}};
}

std::optional<match::PlannedMove> planFromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    for (const char* key : {"from", "to", "side", "amount"})
        if (!j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
    std::optional<match::PlanReason::Kind> kind = j.contains("why") && j["why"].is_string()
                                                      ? match::reasonKindFromText(j["why"].get<std::string>())
                                                      : std::nullopt;
    if (!kind) return std::nullopt;
    match::PlannedMove move;
    move.from = j["from"].get<int>();
    move.to = j["to"].get<int>();
    move.reason.kind = *kind;
    move.reason.colour = j["side"].get<int>();
    move.reason.amount = j["amount"].get<int>();
    // The chance is optional, unlike the other fields: a plan without it keeps the default.
    if (j.contains("chance") && j["chance"].is_number()) move.chance = j["chance"].get<double>();
    return move;
}

// An event without plans is accepted and adds nothing. On a bad plan the ones before it stay on
// the tape, which is why playWithPlans() clears it before each load.
bool PlanTape::load(const nlohmann::json& event) {
    auto it = event.find("plans");
    if (it == event.end()) return true;
    if (!it->is_array()) return false;
    for (const nlohmann::json& p : *it) {
        std::optional<match::PlannedMove> move = planFromJson(p);
        if (!move) return false;
        plans.push_back(*move);
    }
    return true;
}

std::optional<match::PlannedMove> PlanTape::nextPlan(const match::MatchState&) {
    if (at == plans.size()) {
        // Remembers that a decision was asked for beyond the last plan, which the position alone
        // would not show: with two plans, both a second and a third request leave it at 2.
        dry = true;
        return std::nullopt;
    }
    return plans[at++];
}

void PlanTape::clear() {
    plans.clear();
    at = 0;
    dry = false;
}

// Writes down the decisions the controller's own planner makes (the server's side).
class MatchReplay::PlanNotes : public match::MatchListener {
public:
    void planMade(const match::PlannedMove& move) override {
        // Off until planHere(true), so decisions taken from the tape are not written down again.
        if (on) made.push_back(planJson(move));
    }
    bool on = false;
    nlohmann::json made = nlohmann::json::array();
};

// Hears the hand-over of the result, which the controller gives only to its listeners.
class MatchReplay::Ending : public match::MatchListener {
public:
    explicit Ending(MatchReplay& replay) : replay(replay) {}
    void matchEnded(const match::MatchResult& result) override { replay.ended = result; }

private:
    MatchReplay& replay;
};

std::unique_ptr<MatchReplay> MatchReplay::start(const match::Board& board, const MatchSetup& setup,
                                                const std::array<match::SlotKind, 5>& slotKinds,
                                                match::RandomSource& draws, std::string& error) {
    std::unique_ptr<MatchReplay> r(new MatchReplay());
    match::NewMatchOptions options;
    options.mapNumber = setup.map;
    options.slots = slotKinds;
    options.difficulty = setup.difficulty;
    // Set before the new match is made, because both the set-up and the opening turn are given
    // this source.
    r->random.use(draws);
    if (std::optional<std::string> problem = match::newMatchInto(r->s, board, options, r->random)) {
        error = std::move(*problem);
        return nullptr;
    }
    r->controller = std::make_unique<match::TurnController>(r->s, r->clock, r->random);
    r->ending = std::make_unique<Ending>(*r);
    // Both listeners are added before the controller starts, so nothing it reports during the
    // opening is missed.
    r->controller->addListener(r->ending.get());
    r->controller->addListener(r->notes.get());
    // The start hands the turn to the host, so no expert decides in it; were one to, it would
    // find no decision here and end its turn, on every side alike.
    r->controller->setPlanFeed(&r->tape);
    r->controller->start();
    // The opening's timed steps wait on the clock, so the match is ready for its first move only
    // once they have run.
    if (!r->settle()) {
        error = "the match could not be started";
        return nullptr;
    }
    return r;
}

MatchReplay::MatchReplay() : notes(std::make_unique<PlanNotes>()) {}

void MatchReplay::planHere(bool on) {
    planning = on;
    notes->on = on;
    // With no feed the controller plans for itself and the notes collect its decisions; with the
    // tape it uses the recorded ones. This needs the controller, so it can be called only after
    // start().
    controller->setPlanFeed(on ? nullptr : &tape);
}

nlohmann::json MatchReplay::takePlans() {
    nlohmann::json made = std::move(notes->made);
    // Moving from a json value leaves null, so an empty array is put back; a later call with no
    // new decisions then returns [] and not null.
    notes->made = nlohmann::json::array();
    return made;
}

std::string MatchReplay::playWithPlans(const nlohmann::json& event, const std::function<bool()>& play) {
    // When planning here, plans in the event are not read at all.
    if (planning) return play() ? "" : "the rules stopped short";
    tape.clear();
    if (!tape.load(event)) return "its plans cannot be read";
    if (!play()) return "the rules stopped short";
    // The plans must fit exactly. With two plans, a move that asks for three decisions runs dry,
    // and one that asks for a single decision leaves a plan over; both are refused, though the
    // move has already been played by then.
    if (tape.ranDry() || !tape.empty()) return "its plans do not fit the match";
    return "";
}

MatchReplay::~MatchReplay() {
    // The controller is missing when start() gave up on the board or the options before making it.
    if (controller) controller->stop();
}

// The colour whose person is to move, or 0 when the match is over or the turn is not a person's.
int MatchReplay::awaiting() const {
    if (s.matchOver || !s.humanTurn) return 0;
    return s.currentColour;
}

std::string MatchReplay::refusal(int colour, const Move& move) const {
    if (s.matchOver) return "The match is over.";
    // The mercenaries are colour 1's whenever the rules allow them; the rest are the current seat's.
    if (move.kind == Move::Kind::UseMercenaries ? colour != 1 : awaiting() != colour)
        return "It is not your turn.";
    return controller->refusal(move).value_or("");
}

bool MatchReplay::play(const Move& move, match::RandomSource& draws) {
    // Pointed at this call's draws before the rules run, since the turns that follow the move
    // within settle() draw from it too.
    random.use(draws);
    // False here means the controller refused the move; false from settle() means it was accepted
    // but ran past the step limit.
    if (!controller->play(move)) return false;
    return settle();
}

bool MatchReplay::timeOut(match::RandomSource& draws) {
    random.use(draws);
    // Running out of time is played as an ordinary end of turn, so it goes through the same rules
    // as a move.
    if (!controller->play(match::Move::endTurn())) return false;
    return settle();
}

void MatchReplay::setComputer(int colour, bool computer) { controller->setComputerSeat(colour, computer); }

bool MatchReplay::settle() {
    int steps = 0;
    // The test counts its own calls: the first 200000 let the clock go on and the next one stops
    // it, leaving the count above the limit for the check below.
    clock.runUntilIdle([&] { return ++steps > maxStepsPerMove; });
    if (steps > maxStepsPerMove) {
        controller->abandon();
        return false;
    }
    return true;
}

// Returns an empty string on success, otherwise the reason. An event of another type changes
// nothing and also counts as success. The event must be a JSON object, because value() throws on
// anything else.
std::string MatchReplay::applyEvent(const nlohmann::json& event, match::RandomSource& draws) {
    const std::string t = event.value("t", "");
    const int colour = event.value("colour", 0);
    if (t == "move") {
        std::optional<Move> move = event.contains("move") ? moveFromJson(event["move"]) : std::nullopt;
        if (!move) return "the move cannot be read";
        std::string why = refusal(colour, *move);
        if (!why.empty()) return why;
        return playWithPlans(event, [&] { return play(*move, draws); });
    }
    if (t == "timeout") {
        if (awaiting() != colour) return "it is not that colour's turn";
        // Handed over before the turn ends: the turns played while settling may come round to this
        // colour again, and by then it must already be the computer's.
        if (event.value("takeover", false)) setComputer(colour, true);
        return playWithPlans(event, [&] { return timeOut(draws); });
    }
    if (t == "return") {
        // Nothing is played here, so the clock is not run and no draws or plans are used.
        setComputer(colour, false);
        return "";
    }
    return "";
}

// Turns seats into the rules' slot kinds. An online seat is a player unless its colour is listed:
// with slots online, none, online, the colours are 2, 0, 3, and a list of 3 makes the third slot a
// computer.
std::array<match::SlotKind, 5> rulesSlots(const MatchSetup& setup, const std::vector<int>& computerColours) {
    std::array<match::SlotKind, 5> kinds{};
    const std::array<int, 5> colours = setup.colours();
    for (std::size_t i = 0; i < 5; ++i) {
        switch (setup.slots[i]) {
            case SeatKind::None:
                kinds[i] = match::SlotKind::None;
                break;
            case SeatKind::Computer:
                kinds[i] = match::SlotKind::Computer;
                break;
            case SeatKind::Online: {
                bool given = false;
                for (int c : computerColours) given = given || c == colours[i];
                kinds[i] = given ? match::SlotKind::Computer : match::SlotKind::Player;
                break;
            }
        }
    }
    return kinds;
}

namespace {

// A missing list reads as empty, so an event without draws matches only if replaying it drew
// nothing.
std::vector<int> drawsOf(const nlohmann::json& event) {
    std::vector<int> out;
    auto it = event.find("draws");
    if (it == event.end() || !it->is_array()) return out;
    for (const nlohmann::json& d : *it)
        if (d.is_number_integer()) out.push_back(d.get<int>());
    return out;
}

}  // namespace

bool diceVerified(const match::Board& board, const MatchSetup& setup, const std::string& seed,
                  const std::string& publishedHash, const std::vector<nlohmann::json>& events) {
    // The seed has to match the hash published for it before its draws prove anything about the
    // match.
    if (seed.empty() || seedHash(seed) != publishedHash) return false;
    // One stream serves the whole record, so each event continues where the one before stopped,
    // and a draw too many would shift the later ones.
    SeedStream stream(seed);
    RecordingRandom recorder(stream);
    std::unique_ptr<MatchReplay> replay;
    for (const nlohmann::json& event : events) {
        const std::string t = event.value("t", "");
        if (t == "start") {
            std::vector<int> computers;
            if (event.contains("computers") && event["computers"].is_array())
                for (const nlohmann::json& c : event["computers"])
                    if (c.is_number_integer()) computers.push_back(c.get<int>());
            std::string error;
            replay = MatchReplay::start(board, setup, rulesSlots(setup, computers), recorder, error);
            if (!replay) return false;
        } else if (!replay) {
            // Before the start there is no match to draw for: an event that carries draws fails
            // the check, others are passed over.
            if (event.contains("draws")) return false;
            continue;
        } else if (!replay->applyEvent(event, recorder).empty()) {
            return false;
        }
        // Compared after each event and in order, so a draw that is extra, lacking or different
        // fails at the event where it happens.
        if (recorder.take() != drawsOf(event)) return false;
    }
    // A record without a start event never made a match, so it is not verified.
    return replay != nullptr;
}

std::string MatchReplay::stateHash() const {
    std::uint64_t h = match::stateHash(s);
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the last digit backwards, four bits at a time, with leading zeros kept: 0x1f
    // becomes "000000000000001f", so the text is 16 characters long whatever the value.
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<std::size_t>(i)] = digits[h & 15];
    return out;
}

}  // namespace online
