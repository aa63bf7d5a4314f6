// The odds badges as a script sees them: the real binary, headless, selects a fort and reads the
// badges from its dump; each must be the exact chance of that fort's troops against the target's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/Files.h"
#include "match/AttackOdds.h"

namespace fs = std::filesystem;

TEST(OddsScript, ASelectedFortsBadgesInTheDumpAreTheExactChancesOfItsLinkedEnemies) {
    std::string pattern = (fs::temp_directory_path() / "fortlink-odds-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the string itself, so root may be taken from pattern only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software '" +
        std::string(FORTLINK_BINARY) + "' --headless --documents '" + (root / "docs").string() +
        "' --seed 3 --match 7 --slots computer,computer,none,none,none --script '" + FORTLINK_TEST_SCRIPTS +
        "/odds_badges.txt' > '" + (root / "out.txt").string() + "' 2> '" + (root / "err.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    // WEXITSTATUS means something only for a process that exited normally, so this check has to
    // come first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << engine::Files::readAll(root / "err.txt").value_or("");

    // Each line starting with a brace replaces the one before, so the last dump counts. No dump
    // leaves null and a malformed one parses to a discarded value without throwing; is_object
    // rejects both.
    std::istringstream lines(engine::Files::readAll(root / "out.txt").value_or(""));
    nlohmann::json dump;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') dump = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(dump.is_object());
    const nlohmann::json& m = dump["match"];
    ASSERT_EQ(m["selected"], 12);
    // Keyed by fort number, so looking up a link does not depend on the order of the dump's array.
    std::map<int, nlohmann::json> forts;
    for (const auto& f : m["forts"]) forts[f["no"].get<int>()] = f;
    const nlohmann::json& from = forts.at(12);

    std::set<int> enemies, badged;
    for (int to : from["links"])
        if (forts.at(to)["flag"] != from["flag"]) enemies.insert(to);
    for (const auto& badge : m["odds"]) {
        const int to = badge["fort"];
        badged.insert(to);
        const double exact = match::AttackOdds::captureChance(from["troops"], forts.at(to)["troops"]);
        // The chance has been through JSON text, hence a tolerance instead of equality.
        EXPECT_NEAR(badge["capture"].get<double>(), exact, 1e-12) << "fort " << to;
    }
    // Without an enemy to badge, two empty sets would compare equal and prove nothing.
    EXPECT_FALSE(enemies.empty());
    EXPECT_EQ(badged, enemies);
    std::error_code ec;
    fs::remove_all(root, ec);
}
