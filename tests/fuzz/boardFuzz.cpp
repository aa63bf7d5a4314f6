// Board documents: the input is a maps.json. Every board the reader accepts and the rules find
// sound is played for a few computer turns, so no value a document can hold reaches the rules
// as undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "match/Board.h"
#include "match/MatchRules.h"
#include "match/Simulation.h"
#include "persistence/RecordCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<persistence::RecordMap> document = persistence::decodeContent(text, false);
    if (!document) return 0;
    engine::Log log(false);
    log.setCapture(true);
    const match::BoardIndex index = match::buildBoardIndex(*document, "map_", "dat/maps.json", log);
    for (const auto& [number, board] : index) {
        if (match::boardProblem(board)) continue;
        match::SimulationSetup options;
        options.map = number;
        options.slots = {match::SlotKind::Computer, match::SlotKind::Computer, match::SlotKind::None,
                         match::SlotKind::None, match::SlotKind::None};
        options.seed = 1;
        options.maxTurns = 12;
        std::string error;
        match::runSimulation(options, board, nullptr, error);
    }
    return 0;
}
