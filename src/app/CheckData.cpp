/*
 * Runs one check per data file and gathers the findings in a single list that is printed only at
 * the end, so a file that cannot be read does not hide the faults of the next. The board and frame
 * table checks share one capturing log, which each empties as soon as its reader returns. The
 * settings check takes its message from the settings reader instead.
 */
#include "app/CheckData.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "match/Board.h"
#include "match/BoardCheck.h"
#include "persistence/RecordCodec.h"
#include "presentation/FrameTable.h"

namespace app {

namespace {

struct Faults {
    std::vector<std::string> lines;
    int files = 0;
    void add(const std::string& line) { lines.push_back(line); }
    // What a reader logged while reading is a fault here: it skipped something.
    void take(engine::Log& log) {
        for (const auto& line : log.captured()) add(line);
        // Without this, the next check would report the same lines a second time.
        log.clearCaptured();
    }
};

// Empty optional when the file cannot be opened. An empty file still gives a string, of length
// zero, so objecting to it is left to whoever parses the text.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An early return gives up on this file only. The index is keyed by number, so the prefix is put
// back for the message: board 7 of dat/maps.json is reported as "dat/maps.json: map_7: ...".
void checkBoards(const std::filesystem::path& resources, const std::string& name, const std::string& prefix,
                 match::BoardUse use, Faults& faults, engine::Log& log) {
    ++faults.files;
    const auto text = readText(resources / name);
    if (!text) return faults.add(name + ": cannot be read");
    std::string why;
    const auto content = persistence::decodeContent(*text, false, &why);
    if (!content) return faults.add(name + ": " + (why.empty() ? "not a board document" : why));
    const match::BoardIndex index = match::buildBoardIndex(*content, prefix, name, log);
    // Taken before the test for an empty index, so the reader's own reasons stand above "no board
    // in it".
    faults.take(log);
    if (index.empty()) faults.add(name + ": no board in it");
    for (const auto& [number, board] : index)
        for (const auto& f : match::checkBoard(board, use))
            faults.add(name + ": " + prefix + std::to_string(number) + ": " + f.what);
}

void checkFrameTable(const std::filesystem::path& resources, const std::string& sheet, Faults& faults,
                     engine::Log& log) {
    ++faults.files;
    const std::string name = "image/" + sheet + ".json";
    const auto text = readText(resources / name);
    if (!text) return faults.add(name + ": cannot be read");
    const auto table = presentation::FrameTable::parse(*text, name, log);
    faults.take(log);
    if (table.getSheet().frames.empty()) faults.add(name + ": no frame in it");
}

void checkSettings(const std::filesystem::path& resources, Faults& faults) {
    ++faults.files;
    engine::Settings settings;
    if (!settings.load(resources / "config" / "settings.json"))
        faults.add("config/settings.json: " + settings.error());
}

}  // namespace

int checkData(const std::filesystem::path& resources, std::ostream& out) {
    engine::Log log(false);
    log.setCapture(true);
    Faults faults;
    checkBoards(resources, "dat/maps.json", "map_", match::BoardUse::FreeMatch, faults, log);
    checkBoards(resources, "dat/battle.json", "battle_", match::BoardUse::Battle, faults, log);
    checkFrameTable(resources, "ui", faults, log);
    checkFrameTable(resources, "app_ui", faults, log);
    checkSettings(resources, faults);
    for (const auto& line : faults.lines) out << line << "\n";
    if (faults.lines.empty()) {
        out << "check-data: " << faults.files << " files in " << resources.string() << ", all sound\n";
        return 0;
    }
    // Counts fault lines, not files: one file with three bad boards adds at least three.
    out << "check-data: " << faults.lines.size() << " faults in " << resources.string() << "\n";
    return 1;
}

}  // namespace app
