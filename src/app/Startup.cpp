#include "app/Startup.h"

#include <csignal>
#include <filesystem>

#include "app/BoardArt.h"
#include "app/SceneRegistry.h"
#include "match/SavedMatch.h"
#include "screens/LuckTotals.h"
#include "screens/Scenes.h"
#include "services/PlatformServices.h"

namespace app {

AppContext::AppContext(engine::Runtime& rt, engine::Settings& settings)
    : screens::ScreenContext(rt, settings) {}
AppContext::~AppContext() = default;

std::string gameFontPath(const std::filesystem::path& resourceDir) {
    auto shipped = resourceDir / gameFontResource;
    if (std::filesystem::exists(shipped)) return shipped.string();
    return std::filesystem::exists(gameFontFile) ? gameFontFile : gameFontFallback;
}

namespace {

// A screen shows more device pixels than content units when its pixel size (portrait terms)
// is larger than the content area on either axis; button texts are then drawn at double size.
bool highResolution(const engine::Runtime& rt) {
    int w = rt.display.contentWidth(), h = rt.display.contentHeight();
    return rt.device.pixelHeight > w || rt.device.pixelWidth > h;
}

// One alert for every store of the player's that was found damaged, missing or unreadable at this
// start: what came back from its backup and what starts afresh, and whether the match that was
// being played is still offered. The damaged files themselves are kept beside them.
void tellWhatWasRestored(AppContext& app) {
    using Outcome = persistence::SqliteDb::Outcome;
    std::vector<std::string> said;
    auto say = [&said](Outcome outcome, const std::string& what, bool plural = false) {
        if (outcome == Outcome::RestoredBackup)
            said.push_back(what + (plural ? " were restored from their" : " was restored from its") +
                           " last backup");
        if (outcome == Outcome::ReplacedDamaged)
            said.push_back(what + " could not be restored and " + (plural ? "start" : "starts") + " afresh");
    };
    persistence::Database& database = *app.database;
    say(database.openOutcome(), "your progress");
    if (database.openOutcome() == Outcome::RestoredBackup && database.restoredBackupTime()) {
        // The backup was made after the last result; a match saved since is not in it.
        if (match::SavedMatch::offerAgainAfterRestore(app.rt.files.documentsPath("Game.json"), database,
                                                      *database.restoredBackupTime()))
            said.push_back("the match you were playing is still offered");
    }
    say(app.hooks.services().leaderboards.openOutcome(), "your leaderboard scores", true);
    if (said.empty()) return;
    std::string message = "The game's saved data was damaged or missing: ";
    for (std::size_t i = 0; i < said.size(); ++i) message += (i ? "; " : "") + said[i];
    message += ". Whatever was damaged was kept in the game's folder.";
    app.rt.alerts.show("", message, {"OK"}, [](int) {});
}

// Before any store opens: a file-size limit (ulimit -f) makes the write that crosses it fail like
// a full disk instead of killing the game half-way through a save, and the temporary files of a
// write that a crash cut short are cleared away (the file they were to replace is still whole).
void prepareDocuments(engine::Runtime& rt) {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    for (const std::string& name : engine::Files::removeStaleTemporaries(rt.files.documentsDir()))
        rt.log.prt("[persistence]: removed " + name + ", left by a write that was cut short");
}

}  // namespace

std::unique_ptr<AppContext> startUp(engine::Runtime& rt, engine::Settings& settings,
                                    std::vector<std::string> launchArgs) {
    prepareDocuments(rt);
    auto ctx = std::make_unique<AppContext>(rt, settings);
    AppContext& app = *ctx;
    app.launchArgs = std::move(launchArgs);
    app.writeFailures = std::make_unique<persistence::WriteFailureNotice>(rt.alerts, rt.log);
    persistence::WriteFailureNotice& writeFailures = *app.writeFailures;
    app.hooks.setWriteFailureHandler([&writeFailures] { writeFailures.report(); });

    // A desktop window has no status bar to hide.
    app.RE = services::RuntimeEnvironment::fromFacts(
        {rt.device.environment, rt.device.platformName, rt.device.model, rt.device.targetStore});

    app.backKey = std::make_unique<BackKey>(rt.alerts, rt.system);
    rt.input.addKeyListener([&app](const engine::KeyEvent& e) {
        return app.backKey->onKey(e.keyName, e.phase == engine::KeyEvent::Phase::Up ? "up" : "down");
    });

    const std::string storeAppId = settings.get("storeAppId");
    app.hooks.versionControlCheck(storeAppId, app.launchArgs);
    app.hooks.reviewsInit(10, 5, 1, storeAppId);
    rt.system.setIdleTimer(false);
    app.hooks.analyticsStart(settings.get(app.RE.isIOS ? "analyticsKeyIOS" : "analyticsKeyOther"));

    // The random generator is seeded by the launcher (clock seconds, or --seed).
    app.U = std::make_unique<presentation::Utilities>(rt.log);
    app.special = std::make_unique<presentation::Special>(rt.managedTimers, rt.managedTransitions,
                                                          rt.transitions, rt.display.contentHeight());
    app.ui = std::make_unique<presentation::Ui>(rt.display, rt.input, highResolution(rt));
    app.ui->setMinimumTouchSide(presentation::minimumTouchSide(rt.display.contentHeight()));
    app.s = std::make_unique<screens::Scenes>(app);

    app.audiobase = std::make_unique<presentation::Audiobase>(rt.audio, rt.appEvents, rt.files, rt.log);
    app.music = std::make_unique<presentation::Audios>(rt.audio, *app.audiobase, rt.files, rt.log);

    app.database = std::make_unique<persistence::Database>(rt.files, rt.log);
    app.database->setWriteFailureHandler([&writeFailures] { writeFailures.report(); });
    // The leaderboards show the player's dice totals beside the boards.
    app.hooks.setLeaderboardNotes([&app] { return screens::luckTotalsLines(*app.database); });
    app.hooks.setScoreCatchUp([&app] { app.s->postHeldScores(); });
    app.database->createTables();
    tellWhatWasRestored(app);

    app.sheets = std::make_unique<presentation::Sheets>(rt.files, rt.log);

    app.front = gameFontName;
    rt.display.assets().mapFont(gameFontName, gameFontPath(rt.files.resourceDir()));
    app.frontSize = app.frontX = app.frontY = 0;
    app.contentWidth = rt.display.contentWidth();
    app.contentHeight = rt.display.contentHeight();
    rt.display.setDefaultTextColor({138, 86, 64, 255});
    // The platform's leaderboard screen wears the game's own panel, close button and font.
    app.hooks.setLeaderboardLook(
        {app.front,
         [&app](engine::Group& g) {
             return engine::DisplayRef(app.sheets->newFrame(app.rt.display, g, "help_arms_bg"));
         },
         [&app](engine::Group& g) {
             return engine::DisplayRef(app.sheets->newFrame(app.rt.display, g, "help_arms_close"));
         }});

    app.hooks.gameNetworkInit();
    // Posts of a result stored just before the game was stopped have not reached the service.
    app.s->sendPosts();

    app.boardPictures->setPainter(boardArtPainter());
    registerScenes(app);
    app.s->gotoSceneMenu();
    return ctx;
}

}  // namespace app
