/*
 * Moves the player's points and level after a result and keeps the counters beside them.
 * levelNum() first puts the result into the window of recent results, then works out the change
 * from the window's ratio and the level before the match, and finally stores and posts the
 * outcome. loseFen() runs the same loss formula without storing anything. The formulas and
 * windowWith() are static and depend only on their arguments.
 */
#include "screens/Ranking.h"

#include <algorithm>
#include <cmath>

#include "persistence/database.h"

namespace screens {

namespace {

constexpr int windowSize = 20;
constexpr int win = 1;
constexpr int loss = 2;

const LevelRow& rowOf(int level) { return levelTable[std::clamp(level, 1, maxLevel) - 1]; }

}  // namespace

int levelThreshold(int level) { return rowOf(level).threshold; }

int levelForPoints(double points) {
    int level = 1;
    // The thresholds rise, so the last one reached wins: 1299 points give level 4 and 1300 give
    // level 5.
    for (int i = 1; i <= maxLevel; ++i)
        if (points >= levelTable[i - 1].threshold) level = i;
    return level;
}

Ranking::Ranking(persistence::Database& database, PostScore post)
    : database(database), post(std::move(post)) {}

void Ranking::winorlose(bool won) {
    database.updataappHelp("all", storedInt("all", 0) + 1);
    // A loss adds to "all" alone and leaves the count towards the next hint as it was.
    if (!won) return;
    database.updataappHelp("allWin", storedInt("allWin", 0) + 1);
    int winnerNum = storedInt("winnerNum", 0) + 1;
    // With 9 stored, this win makes 10: the count returns to 0 and one hint is added.
    if (winnerNum >= 10) {
        winnerNum = 0;
        database.updataappHelp("helpNum", storedInt("helpNum", 0) + 1);
    }
    database.updataappHelp("winnerNum", winnerNum);
}

LevelChange Ranking::levelNum(bool won, int opponents) {
    Window window = windowWith(won, database.getvectory());
    database.updatavectory(window.values);  // a 21st entry matches no row and is dropped

    // The rows exist from the first start; a database that could not be opened reads as a
    // fresh ranking rather than stopping the result screen.
    persistence::Winner stored = database.getwinner().value_or(persistence::Winner{1, 200});
    const int level = std::clamp(stored.level, 1, maxLevel);
    const int points = stored.point;

    int change = won ? winPoints(window.ratio, level, storedInt("ishard", 1), opponents)
                     : lossPoints(window.ratio, level);
    // Taken before the floor below, which changes nothing here, as points under 200 are level 1
    // anyway.
    const int newLevel = levelForPoints(double(points) + change);
    int newPoints = points + change;
    if (newPoints <= 0) {
        newPoints = 0;
        // The reported change is what was really taken: 3 points and a change of -5 end at 0 with
        // a change of -3.
        change = -points;
    }
    database.updatawinner(newLevel, newPoints);
    if (post) {
        post(leaderboardLevel, newLevel);
        post(leaderboardPoints, newPoints);
    }
    return {level, newLevel, points, change};
}

int Ranking::loseFen() const {
    Window window = windowWith(false, database.getvectory());
    persistence::Winner stored = database.getwinner().value_or(persistence::Winner{1, 200});
    return lossPoints(window.ratio, stored.level);
}

int Ranking::winPoints(double ratio, int level, int ishard, int opponents) {
    // More than five opponents cannot be seated; clamping keeps the divisor positive.
    const double divisor = 6 - std::clamp(opponents, 1, 5);
    // A ratio of 0.5 at level 1, normal difficulty and one opponent gives 1.0 * 40 * 1 / 5 = 8;
    // five opponents make it 40. Rounding up means a win brings at least 1 point.
    const double value = (((ratio + 0.5) * rowOf(level).winFactor) * difficultyFactor(ishard)) / divisor;
    return int(std::ceil(value));
}

int Ranking::lossPoints(double ratio, int level) {
    // Nearest whole number, an exact half towards positive infinity (-5.5 gives -5).
    return int(std::floor((0.8 - ratio) * rowOf(level).lossFactor + 0.5));
}

double Ranking::difficultyFactor(int ishard) {
    if (ishard == 0) return 0.1;
    if (ishard == 2) return 1.5;
    if (ishard == 3) return 2.0;  // the expert: a win against planning computers
    return 1;
}

Ranking::Window Ranking::windowWith(bool won, const std::vector<int>& stored) {
    Window window;
    // The new result goes in first, so the window is never empty and the division below has a
    // divisor.
    window.values.push_back(won ? win : loss);
    int wins = won ? 1 : 0;
    for (int value : stored) {
        // Stored values other than a win or a loss are skipped and take no room. A win before {1,
        // 2, 2} makes {1, 1, 2, 2} and a ratio of 0.5.
        if (int(window.values.size()) > windowSize) break;
        if (value == win) {
            window.values.push_back(win);
            ++wins;
        } else if (value == loss) {
            window.values.push_back(loss);
        }
    }
    window.ratio = double(wins) / double(window.values.size());
    return window;
}

int Ranking::storedInt(const std::string& name, int fallback) const {
    return database.getappHelp(name).value_or(fallback);
}

}  // namespace screens
