/*
 * Turns match events into a log of one JSON object per line and keeps the counts and flags that
 * the simulation loop reads. An event method opens its object with line(), appends its members and
 * closes the brace and the line itself. Counting and flagging come before the check for a buffer,
 * so a run without a log gives the same figures. Planner timings go straight into the summary.
 */
#include "match/SimulationLog.h"

#include <charconv>

#include "match/ComputerOpponent.h"
#include "match/Simulation.h"

namespace match {

void SimulationLog::start(const MatchState& s) {
    if (!out) return;
    line("start");
    field("map", s.mapNumber);
    field("difficulty", s.difficulty);
    field("colours", s.colours);
    out->text(",\"slots\":[");
    for (std::size_t k = 0; k < s.players.slots.size(); ++k) {
        if (k) out->put(',');
        out->put('"');
        out->text(slotKindText(s.players.slots[k].kind));
        out->put('"');
    }
    out->text("],\"forts\":[");
    // The comma is left out for fort number 1 alone, so the array is well formed only while the
    // forts come with number 1 first.
    for (const Fort& f : s.allForts()) {
        if (f.no > 1) out->put(',');
        out->text("{\"no\":");
        out->number(f.no);
        out->text(",\"flag\":");
        out->number(f.getFlag());
        out->text(",\"troops\":");
        out->number(f.getNumber());
        out->text(",\"yield\":");
        out->number(f.getYield());
        out->text(",\"links\":");
        list(f.linkTable);
        out->put('}');
    }
    out->text("]}\n");
}

void SimulationLog::turnStarted(const TurnStart& turn) {
    ++turns;
    // Tested at the start of a turn, and before the buffer check because the flag also stops the
    // match. Once set it stays set for this listener.
    if (watched && ComputerOpponent::isDeadlocked(*watched, RulesProfile::freeMatch())) deadlocked = true;
    if (!out) return;
    line("turn");
    field("colour", turn.colour);
    out->text("}\n");
}

void SimulationLog::colourEliminated(int colour, bool) {
    if (!out) return;
    line("skip");
    field("colour", colour);
    out->text("}\n");
}

void SimulationLog::reinforced(const ReinforceReport& r) {
    if (!out) return;
    line("reinforce");
    field("colour", r.colour);
    field("gained", r.gained);
    out->text(",\"placed\":");
    list(r.placed);
    field("reserve", r.reserve);
    out->text("}\n");
}

void SimulationLog::attackResolved(const AttackReport& a) {
    ++attacks;
    if (!out) return;
    line("attack");
    field("colour", a.colour);
    field("from", a.from);
    field("to", a.to);
    field("attackerTroops", a.attackerTroops);
    field("defenderTroops", a.defenderTroops);
    out->text(",\"attackerDice\":");
    list(a.attackerDice);
    out->text(",\"defenderDice\":");
    list(a.defenderDice);
    if (a.captured)
        out->text(",\"captured\":true}\n");
    else
        out->text(",\"captured\":false}\n");
}

void SimulationLog::planStarted(int) { planBegan = std::chrono::steady_clock::now(); }

void SimulationLog::planMade(const PlannedMove& move) {
    // The clock is read first so that the bookkeeping below is not timed. The colour comes from
    // the watched state; without one it is 0 and the decision is dropped. Work and time are pushed
    // together, so equal positions in both lists belong to one decision.
    const auto took = std::chrono::steady_clock::now() - planBegan;
    const auto c = static_cast<std::size_t>(watched ? watched->currentColour : 0);
    if (!summary || c < 1 || c > 6) return;
    summary->planWork[c].push_back(move.work);
    summary->playouts[c] += move.playouts;
    summary->planMicros[c].push_back(std::chrono::duration<double, std::micro>(took).count());
}

void SimulationLog::matchEnded(const MatchResult& r) {
    ended = true;
    result = r;
    if (!out) return;
    line("end");
    out->text(",\"result\":\"");
    out->text(r.result());
    out->put('"');
    field("nowturn", r.nowturn);
    field("turns", turns);
    field("attacks", attacks);
    out->text("}\n");
}

void SimulationLog::unfinished(const char* why) {
    if (!out) return;
    line(why);
    field("turns", turns);
    field("attacks", attacks);
    out->text("}\n");
}

// Leaves the object open for the caller: type "turn" in match 3 gives {"t":"turn","match":3 and
// the closing brace is still owed.
void SimulationLog::line(const char* type) {
    out->text("{\"t\":\"");
    out->text(type);
    out->text("\",\"match\":");
    out->number(matchNo);
}

// The longest value, -9223372036854775808, takes 20 characters. to_chars writes no terminator and
// returns the end of the digits, which is where the buffer continues.
void LogBuffer::number(long long value) {
    char* at = room(24);  // 24 places hold any long long
    advance(std::to_chars(at, at + 24, value).ptr);
}

// Doubles until the request fits: from 65536, a need of 200000 passes 131072 and settles at
// 262144. The old block is freed here, so a pointer taken from room() earlier no longer holds.
void LogBuffer::grow(std::size_t atLeast) {
    std::size_t next = capacity ? capacity * 2 : 1 << 16;
    while (next < atLeast) next *= 2;
    auto bigger = std::make_unique<char[]>(next);
    if (used) std::memcpy(bigger.get(), bytes.get(), used);
    bytes = std::move(bigger);
    capacity = next;
}

void SimulationLog::list(const std::vector<int>& values) {
    // One look at the room for the whole list: 12 places hold any int and its comma.
    char* at = out->room(values.size() * 12 + 2);
    *at++ = '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) *at++ = ',';
        // The bound of 11 is just enough for -2147483648; the twelfth place is the comma's.
        at = std::to_chars(at, at + 11, values[i]).ptr;
    }
    *at++ = ']';
    out->advance(at);
}

}  // namespace match
