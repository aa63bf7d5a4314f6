/*
 * Stores dice totals in a database in a temporary folder and checks the two lines built from them:
 * for no matches, for real figures and for a closed database.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/database.h"
#include "screens/LuckTotals.h"

namespace {

namespace fs = std::filesystem;

TEST(LuckTotals, TheLeaderboardLinesGiveThePlayersTotalsAndTheLuckTheyMake) {
    std::string pattern = (fs::temp_directory_path() / "fortlink-luck-XXXXXX").string();
    // mkdtemp writes the final folder name into the string itself, so pattern is the real path
    // from here on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    engine::Log log(false);
    log.setCapture(true);
    {
        persistence::Database db(engine::Files(pattern, pattern), log);
        db.createTables();
        EXPECT_EQ(screens::luckTotalsLines(db),
                  (std::vector<std::string>{"Your dice in every match: 0 attacks, 0 captures, 0.0 expected",
                                            "Luck: +0.0 captures"}));
        // Luck is captures minus expected captures: 71 - 74.26 = -3.26, shown as -3.3.
        db.addLuckTotals({120, 71, 74.26});
        EXPECT_EQ(
            screens::luckTotalsLines(db),
            (std::vector<std::string>{"Your dice in every match: 120 attacks, 71 captures, 74.3 expected",
                                      "Luck: -3.3 captures"}));
        db.close();
        EXPECT_TRUE(screens::luckTotalsLines(db).empty()) << "no figures rather than made-up ones";
    }
    std::error_code ec;
    fs::remove_all(pattern, ec);
}

}  // namespace
