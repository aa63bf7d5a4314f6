/*
 * Replays an exported match and compares the outcome with the summary stored beside it. The
 * options are read first, then the file is checked for size and shape, and match::watchRecord
 * plays the record on the board that loadBoard finds in the resource folder. Failures up to that
 * point go to err as text; from the replay on, even a failed one is reported as JSON on out. The
 * summary is never used to steer the replay, only to judge it.
 */
#include "app/ReplayCheck.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "app/ResourceLocation.h"
#include "app/Simulate.h"
#include "engine/Files.h"
#include "match/MatchReplay.h"
#include "persistence/MatchHistory.h"

namespace app {

namespace {

constexpr const char* usage = "usage: fortlink simulate --replay FILE [--resources DIR]\n";
// A match file is a few tens of kilobytes; anything far larger is not one.
constexpr std::uintmax_t maxFileBytes = 64u << 20;

}  // namespace

int checkReplayFile(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file, resources;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name != "--replay" && name != "--resources") {
            err << "fortlink simulate: --replay takes only --resources beside it, not \"" << name << "\"\n"
                << usage;
            return 2;
        }
        // The next word is taken as the value whatever it looks like, so "--replay --resources"
        // names a file called "--resources". When an option is repeated, the last value wins.
        if (i + 1 >= args.size()) {
            err << "fortlink simulate: " << name << " needs a value\n" << usage;
            return 2;
        }
        (name == "--replay" ? file : resources) = args[++i];
    }
    // With an error code a missing file is reported instead of throwing. Leaving out --replay ends
    // here too, since file is then empty and has no size. The size is checked before the whole
    // file is read into memory.
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > maxFileBytes) {
        err << "fortlink simulate: cannot read the match file \"" << file << "\""
            << (ec ? "" : " (too large to be a match)") << "\n";
        return 1;
    }
    const std::optional<std::string> text = engine::Files::readAll(file);
    const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    // Text that does not parse gives a discarded value instead of an exception, and an unreadable
    // file gives null; neither is an object, so both end here. The object test has to come first
    // because value() throws on other types.
    if (!json.is_object() || json.value("fortlink", "") != "match" || !json.contains("record")) {
        err << "fortlink simulate: \"" << file << "\" is not a match file exported by the game\n";
        return 1;
    }
    // A missing or damaged summary does not stop the run: the replay is still reported, but agrees
    // stays false.
    const std::optional<persistence::HistorySummary> summary =
        persistence::historySummaryFromJson(json.value("summary", nlohmann::json()));
    const ResourceLocation found = locateResources(buildLookup(resources));
    if (!found.folder) {
        err << "fortlink simulate: " << found.error << "\n";
        return 1;
    }
    std::string boardError;
    std::string problem;
    std::optional<match::WatchedMatch> watched = match::watchRecord(
        json["record"], [&](int map) { return loadBoard(found.folder->string(), map, boardError); }, problem);
    // When the board could not be loaded, that reason replaces the more general one from
    // watchRecord.
    if (!boardError.empty() && !watched) problem = boardError;

    nlohmann::ordered_json report;
    report["file"] = file;
    report["stated"] =
        summary ? nlohmann::ordered_json{{"map", summary->map},     {"result", summary->result},
                                         {"turns", summary->turns}, {"attacks", summary->attacks},
                                         {"dice", summary->dice},   {"finished", summary->finished}}
                : nlohmann::ordered_json();
    bool agrees = watched.has_value() && summary.has_value();
    if (watched) {
        const match::TimelineStep& last = watched->timeline.steps().back();
        nlohmann::ordered_json held = nlohmann::ordered_json::object();
        int owner = 0;
        // Colours count from 1, which leaves 0 to mean that nobody holds everything. With three
        // colours and last owners 2, 2, 2 the counts are 0, 3, 0 and owner is 2; with 2, 2, 1
        // owner stays 0 and the holder is printed as null.
        for (int c = 1; c <= watched->start.colours; ++c) {
            int forts = 0;
            for (std::uint8_t o : last.owners) forts += o == c;
            held[std::to_string(c)] = forts;
            if (forts == static_cast<int>(last.owners.size())) owner = c;
        }
        report["replayed"] = {{"turns", watched->timeline.turns()},
                              {"attacks", watched->attacks},
                              {"dice", watched->dice},
                              {"holder", owner ? nlohmann::ordered_json(owner) : nlohmann::ordered_json()},
                              {"forts", held},
                              {"finalHash", watched->turnHashes.back()}};
        if (summary) {
            nlohmann::ordered_json differ = nlohmann::ordered_json::array();
            if (summary->turns != watched->timeline.turns()) differ.push_back("turns");
            if (summary->attacks != watched->attacks) differ.push_back("attacks");
            if (summary->dice != watched->dice) differ.push_back("dice");
            // A stated winner of 0 is not compared, so a match without one can still agree.
            if (summary->winner != 0 && summary->winner != owner) differ.push_back("winner");
            if (!differ.empty()) problem = "the replay differs from the file in " + differ.dump();
            agrees = differ.empty();
        } else {
            problem = "the file's summary is missing or damaged";
        }
    }
    report["agrees"] = agrees;
    report["problem"] = problem.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(problem);
    out << report.dump(2) << "\n";
    return agrees ? 0 : 1;
}

}  // namespace app
