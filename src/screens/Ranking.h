#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace persistence {
class Database;
}

namespace screens {

// One row of the level table: the points that open the level, and what a win or a loss at that
// level is worth before the ratio and the other factors are applied.
struct LevelRow {
    int threshold;
    int winFactor;
    int lossFactor;
};

// The 15 levels, shared by the ranking rules and the result overlay's level bar. Level 1 also
// covers everything below 350, so its threshold of 200 opens nothing.
inline constexpr int maxLevel = 15;
inline constexpr std::array<LevelRow, maxLevel> levelTable = {{
    {200, 40, -4},
    {350, 35, -4},
    {550, 35, -5},
    {900, 35, -6},
    {1300, 30, -7},
    {1700, 30, -9},
    {2100, 30, -10},
    {2500, 25, -10},
    {2900, 25, -11},
    {3300, 23, -11},
    {3650, 21, -11},
    {4000, 20, -12},
    {4400, 19, -12},
    {4800, 18, -12},
    {5200, 16, -12},
}};

// The threshold of a level; levels outside 1..15 are read as the nearest end of the table.
int levelThreshold(int level);
// The largest level whose threshold the points reach; level 1 below 200.
int levelForPoints(double points);

// What levelNum hands the result overlay: level and points before, level after, change of points.
struct LevelChange {
    int levelBefore = 1;
    int levelAfter = 1;
    int pointsBefore = 0;
    int change = 0;
};

// The leaderboard identifiers the ranking posts to.
inline constexpr const char* leaderboardLevel = "kv001.leaderboard.001";
inline constexpr const char* leaderboardWins = "kv001.leaderboard.002";
inline constexpr const char* leaderboardPoints = "kv001.leaderboard.003";

// The ranking rules: every single-player result (and a retreat from a saved single-player match)
// moves the points by the level, the recent win ratio and, for a win, the difficulty and the
// number of opponents; the level follows from the points. All storage is the progress database,
// read when needed and never cached. Posting goes through the injected leaderboard hook, so the
// rules run in a plain test and the platform's service is plugged in by start-up.
class Ranking {
public:
    // Posts a whole number to a leaderboard by its identifier ("setHighScore").
    using PostScore = std::function<void(const std::string& leaderboard, int value)>;

    Ranking(persistence::Database& database, PostScore post);

    // Counts a ranked result: "all", and for a win "allWin" and the hint counter (every tenth win
    // since the last hint earns one more "helpNum").
    void winorlose(bool won);
    // Records the result in the window, moves points and level, stores and posts them. The
    // opponent count (1..5) is used for a win only.
    LevelChange levelNum(bool won, int opponents = 1);
    // The change a loss recorded now would cause, before the floor at 0; nothing is stored.
    int loseFen() const;

    // The formulas, in double precision and in exactly this order: the rounding of values a hair
    // above a whole number is part of the rule.
    static int winPoints(double ratio, int level, int ishard, int opponents);
    static int lossPoints(double ratio, int level);
    static double difficultyFactor(int ishard);
    // The new window (this result in front of up to 20 earlier ones) and its win ratio.
    struct Window {
        std::vector<int> values;
        double ratio = 0;
    };
    static Window windowWith(bool won, const std::vector<int>& stored);

    // The setter start-up uses once the leaderboard service exists.
    void setPostScore(PostScore hook) { post = std::move(hook); }

private:
    int storedInt(const std::string& name, int fallback) const;

    persistence::Database& database;
    PostScore post;
};

}  // namespace screens
