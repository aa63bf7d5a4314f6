#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/EpochTime.h"
#include "engine/LeaderboardService.h"
#include "engine/Log.h"
#include "persistence/SqliteDb.h"

namespace services {

// The desktop's leaderboard service, under `gameCenter` for either provider: the local player
// is always there, so a login answers at once, and every score is kept in a small SQLite file in
// the documents folder, one row per leaderboard identifier (best value, last value, date of the
// last post). Its leaderboard screen is the engine's LeaderboardScreen, opened through the
// screen opener.
//
// The file is the player's too: it is opened checked, a damaged one is replaced by its backup
// ("leaderboards.db.bak", written after every post, so after every result) when that is sound.
class LocalLeaderboards : public engine::LeaderboardService {
public:
    struct Board {
        std::string id;     // the identifier the game posts to on this device
        std::string title;  // what the screen calls it
    };
    struct Standing {
        Board board;
        std::optional<double> best;
        std::optional<double> last;
        int64_t date = 0;  // seconds since the epoch of the last post; 0 when none
    };
    using ScreenOpener = std::function<void(const std::vector<Standing>&)>;

    LocalLeaderboards(std::filesystem::path file, engine::Log& log, const engine::EpochTime& time,
                      std::vector<Board> boards);

    void init(Provider provider, Callback onAnswer) override;
    void login(bool userInitiated, Callback onAnswer) override;
    void submitScore(const std::string& leaderboard, double value) override;
    // The score and its key are stored in one transaction: a key seen before is not counted again.
    bool submitScoreOnce(const std::string& leaderboard, double value, const std::string& postKey) override;
    void unlockAchievement(const std::string& achievement, std::optional<double> percentComplete,
                           bool showsCompletionBanner, Callback onAnswer) override;
    void showScreen(const std::string& name) override;

    void setScreenOpener(ScreenOpener opener) { screenOpener = std::move(opener); }
    std::vector<Standing> standings() const;
    // How the file was found when it was opened.
    persistence::SqliteDb::Outcome openOutcome() const { return outcome; }

private:
    Answer loginAnswer() const;
    bool storeScore(const std::string& leaderboard, double value);

    engine::Log& log;
    const engine::EpochTime& time;
    std::vector<Board> boards;
    std::filesystem::path backupFile;
    persistence::SqliteDb db;
    persistence::SqliteDb::Outcome outcome = persistence::SqliteDb::Outcome::Failed;
    ScreenOpener screenOpener;
};

}  // namespace services
