/*
 * Hooks the match code up to saved data by filling app.matchSources with small callbacks over one
 * shared MatchStorage. The callbacks hold plain references into that storage, so the exit listener
 * clears them before letting go of it. app.database must be set beforehand, and connectOnline
 * takes its seat record from the same storage, so it has to run after this. The history reader,
 * the seed and the tap command are set up apart from the storage.
 */
#include "app/MatchScenes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "match/MatchStorage.h"
#include "matchscreen/MatchRecorder.h"

namespace app {

void connectMatchSources(AppContext& app) {
    match::MatchSources& sources = app.matchSources;
    engine::Runtime& rt = app.rt;
    // mapBoard doubles as the mark that the storage is in place: a second call while it is set
    // neither builds another MatchStorage nor adds another exit listener.
    if (!sources.mapBoard) {
        sources.storage = std::make_shared<match::MatchStorage>(rt.files, rt.log, rt.alerts, rt.system,
                                                                rt.appEvents, *app.database);
        match::MatchStorage& files = *sources.storage;
        // The pointer is read once, here, so a notice put into app afterwards would not be the one
        // told of failed writes.
        persistence::WriteFailureNotice* writeFailures = app.writeFailures.get();
        files.store.setWriteFailureHandler([writeFailures] {
            if (writeFailures) writeFailures->report();
        });
        sources.mapBoard = [&files](int map) -> std::optional<match::Board> {
            if (const match::Board* board = files.maps.getMapDataTable(map)) return *board;
            return std::nullopt;
        };
        sources.resume = [&files](int difficulty, int speed, std::string& error) {
            std::optional<match::MatchState> state =
                files.game.resume(files.maps, files.battles, difficulty, speed);
            if (!state) error = "the saved match cannot be rebuilt";
            return state;
        };
        sources.resumeKeptSave = [&files] { return files.game.keptForRepair(); };
        app.savedMatchMap = [&files] { return files.game.savedMap(); };
        sources.saver = &files.game;
        sources.keepMoves = [&files](const std::string& text) { files.game.keepMoves(text); };
        sources.savedMoves = [&files] { return files.game.savedMoves(); };
        // The store writes the held records when the application exits (its own listener,
        // added first, runs first); then it goes, while the runtime it listens to still exists.
        rt.appEvents.add([&sources, &app](engine::AppEvents::Kind kind) {
            if (kind != engine::AppEvents::Kind::Exit) return;
            sources.mapBoard = nullptr;
            sources.resume = nullptr;
            app.savedMatchMap = nullptr;
            sources.resumeKeptSave = nullptr;
            sources.saver = nullptr;
            sources.keepMoves = nullptr;
            sources.savedMoves = nullptr;
            sources.storage.reset();
        });
    }
    // Both settings are read from the database on each call, and one that is absent counts as 1. A
    // problem is only logged; the history is returned all the same.
    if (!app.savedMatchHistory)
        app.savedMatchHistory = [&app]() -> nlohmann::json {
            persistence::Database& db = *app.database;
            std::string problem;
            nlohmann::json history =
                match::savedMatchHistory(app.matchSources, db.getappHelp("ishard").value_or(1),
                                         db.getappHelp("speed").value_or(1), problem);
            if (!problem.empty()) app.rt.log.prt("[history] the retreated match: " + problem);
            return history;
        };
    const auto& args = app.launchArgs;
    if (!sources.seed && std::find(args.begin(), args.end(), "--seed") != args.end()) {
        engine::Random& random = rt.random;
        sources.seed = [&random] { return std::uint64_t(random.uniform(1, 1 << 30)); };
    }
    // Any other shape of "tap" gets nullopt, meaning no answer from here, while "tap fort 7" fails
    // with the error. The number itself is not looked at.
    rt.scriptCommands.add("tap",
                          [](const std::vector<std::string>& w, std::string& error) -> std::optional<bool> {
                              if (w.size() != 3 || w[1] != "fort") return std::nullopt;
                              error = "no match is on screen";
                              return false;
                          });
}

}  // namespace app
