#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/JsonValue.h"
#include "persistence/MatchHistory.h"
#include "persistence/database.h"
#include "screens/Ranking.h"

namespace screens {
struct ScreenContext;
}

namespace screens {

// The three values a match start hands through the loading scene to the match: the map number,
// the player table (five slots, passed on untouched) and the mode, "false" for a new match or
// "load" to resume the saved one (which comes with no map and no table).
struct GameArgs {
    std::optional<int> map;
    engine::JsonValue playerTable;  // null when absent
    std::string mode = "false";

    // Positional parameters 1, 2, 3 as the match scene receives them.
    nlohmann::json toParams() const;
    static GameArgs fromParams(const nlohmann::json& params);
};

// What the end of a match hands the result overlay; the last two may be absent.
struct ResultArgs {
    int map = 0;
    engine::JsonValue playerTable;
    std::string type;  // "win" or "lose"
    std::optional<int> nowturn;
    std::optional<bool> isMultiplayer;
    // Colour 1's dice figures of the match ({"attacks", "captures", "expected"}), null when the
    // match kept none; the result overlay shows the luck line and adds them to the totals.
    engine::JsonValue luck = nullptr;
    // A match played through the match server: the overlay says whether its dice checked out.
    bool online = false;
    // The finished match for the history, {"summary", "record", "story"} (see FinishedMatch);
    // null when the match kept none (the tutorial).
    engine::JsonValue history = nullptr;
};

// What the pause overlay shows of the match beyond its controls: the battle log (newest first)
// and colour 1's dice figures, both as the match core writes them (battleLogJson), so a give-up
// hands the figures on to the result. A null log is an empty one.
struct PauseExtras {
    engine::JsonValue battleLog;
    engine::JsonValue luck;
    // Where each fort stands on the screen under the overlay, {"N": [x, y]}: the log shows a
    // row's two forts there.
    engine::JsonValue fortPlaces;
    engine::JsonValue history;  // the match as given up now, for the history (ResultArgs::history)
};

// A match that has ended, as the result overlay or a retreat stores it.
struct FinishedMatch {
    bool ranked = false;  // a single-player result (or retreat): counters, window and points move
    bool won = false;
    int opponents = 1;
    bool opensEveryMap = false;  // the result overlay sets "isHelp" on its first showing
    // Colour 1's dice figures of a ranked match, added to the player's totals; absent when the
    // match kept none.
    std::optional<persistence::LuckTotals> luck;
    // The match with its record, kept in the history in the same transaction as the result.
    std::optional<persistence::HistoryEntry> history;
};

// The navigator (`s`): the one place that changes scenes and shows and hides overlays. Screens
// call its operations by name; it knows each target's name, transition and parameters. A target
// that is not built into this game yet is logged and ignored, so the player stays where they are.
// It also holds a few values about the running match, which live only while the program runs.
class Scenes {
public:
    static constexpr int fadeMs = 500;

    explicit Scenes(screens::ScreenContext& app);

    // The scene a restart goes back to; the match and the tutorial set it on entering.
    std::string game;
    // "0" a free match on a map board, "1" a battle board (the tutorial's).
    std::string GAME_Type = "0";
    int SCENE_NUMBER = 0;
    int PLayer_NUMBER = 0;
    // 1 when the player chose to resume the saved match.
    int SAVE_NUMBER = 0;

    void gotoSceneMenu();
    void gotoSceneMap();
    // The chooser opened on its new-board page showing this generated map (a typed code).
    void gotoSceneMap(int board);
    // The pad for a generated board's code.
    void gotoSceneBoardCode();
    void gotoSceneEncounters(int map);
    void gotoSceneHelp(int map);
    void gotoSceneGame(const GameArgs& args);
    // The online lobby (code, QR, seats) of the match app.online holds, and the join pad.
    void gotoSceneLobby();
    void gotoSceneJoin();
    void restart(const GameArgs& args);
    void gotoScene(const std::string& target, const GameArgs& args);
    void pause(bool isMultiplayer, const nlohmann::json& playerTable, int map,
               const PauseExtras& extras = {});
    void gotoloadingGame();
    void gotoSceneOptions();
    // The match history from the menu, and the replay of one of its matches by its id.
    void gotoSceneHistory();
    void gotoSceneReplay(std::int64_t historyId);
    void gotoResult(const ResultArgs& args);
    // The scene change that follows waits until the board's own pictures are here (the web page
    // fetches them when asked, before anything else still to come); the scenes above that show a
    // board ask for it themselves.
    void needBoard(int map);
    // The game calls this `continue`, a C++ keyword: hides the overlay that is up.
    void continue_();
    void deleteSave();

    // The ranking rules (screens::Ranking) on the progress database, posting level and points
    // through the leaderboard hook: the result overlay ranks every single-player result, the
    // resume prompt a retreat (levelNum(false)) after showing loseFen().
    void winorlose(bool won);
    LevelChange levelNum(bool won, int opponents = 1);
    int loseFen() const;

    // Stores a finished match as one transaction: the unfinished-match flags cleared, "isHelp",
    // the match's history row, and for a ranked result winorlose, levelNum, the luck totals and the
    // leaderboard posts
    // ("allWin" after a ranked win, then level and points) queued in the outbox. All of it lands
    // or, after a failed write or a kill at any point, none of it, so the saved match is either
    // still offered or the result is whole. Once stored, the outbox is sent (sendPosts) and the
    // database is backed up. Answers levelNum's change for a ranked result.
    //
    // Whatever else a result changes in the progress database joins by being written inside the
    // block marked in recordResult: every Database write there is part of the one transaction,
    // and one that fails rolls all of it back.
    std::optional<LevelChange> recordResult(const FinishedMatch& match);
    // Hands every queued post to the leaderboard service, oldest first, each under its own key,
    // then lets them go in one write. Killed part-way, the next start sends them again and the
    // service knows the ones it has; one the service cannot take now (its file is full) waits
    // with the ones after it. Start-up calls it once the service is up.
    void sendPosts();
    // Posts the level, points and wins the player holds now: after a login the player asked for
    // late, what was earned before it had been dropped.
    void postHeldScores();

private:
    Ranking ranking() const;
    bool known(const std::string& name) const;
    void fadeTo(const std::string& name, nlohmann::json params);
    void overlay(const std::string& name, nlohmann::json params);

    screens::ScreenContext& app;
};

}  // namespace screens
