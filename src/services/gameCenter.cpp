/*
 * Logs the player in to the device's leaderboard service, submits scores and opens the service's
 * screens. init() and show() can start a login, whose answer comes back in a callback; success
 * ends in loggedInNow(), which sets the flag that request(), postScore() and show() test. On
 * Google devices loginGoogle() first needs the player's consent, read from and saved to the record
 * "GPGS".
 */
#include "services/gameCenter.h"

namespace services {

using engine::LeaderboardService;

gameCenter::gameCenter(Platform platform, Config config) : p(platform), config(config) {
    auto loaded = p.records.create("GPGS");
    if (loaded.ok) {
        record = &loaded.record;
    } else {
        // With both members set, init() passes over its first-start branch and loginGoogle() goes
        // straight to initGoogle() without the question.
        damagedStandIn["isInited"] = true;
        damagedStandIn["GGC"] = true;
    }
}

void gameCenter::init(bool gameCenter, bool google) {
    gameCenterEnabled = gameCenter;
    googleEnabled = google;
    if (config.isIOS && gameCenterEnabled) loginGameCenter();
    if (config.isGoogle && googleEnabled) {
        if (!consent("isInited")) {
            // Saved before the question is answered: if the game is closed with the question still
            // up, the next start finds `isInited` without `GGC` and stays quiet until show() asks
            // again.
            giveConsent("isInited");
            loginGoogle();
        } else if (consent("GGC")) {
            loginGoogle();
        }
    }
}

void gameCenter::request(const std::string &name, const Identifiers &ids, std::optional<double> value,
                         Callback callback) {
    // On a platform that is neither iOS nor Google the id is empty, and the next line drops the
    // request.
    std::string id = config.isIOS ? ids[1] : config.isGoogle ? ids[2] : std::string();
    if (id.empty() || !serviceEnabled() || !loggedIn || !p.service) return;
    if (name == "setHighScore") {
        if (value) p.service->submitScore(id, *value);
        return;
    }
    if (name != "unlockAchievement") return;
    // Percent complete is passed on for iOS alone; elsewhere the service gets no percentage, even
    // if the caller gave one.
    std::optional<double> percent = config.isIOS ? value : std::nullopt;
    p.service->unlockAchievement(
        id, percent, config.isIOS, lifetime.guard([this, callback](const LeaderboardService::Answer &a) {
            p.log.prt(std::string("[gameCenter]: achievement answer: ") + (a.isError ? "error" : "ok"));
            if (callback) callback(a);
        }));
}

bool gameCenter::postScore(const Identifiers &ids, double value, const std::string &postKey) {
    std::string id = config.isIOS ? ids[1] : config.isGoogle ? ids[2] : std::string();
    // A dropped post answers true, so a caller that repeats on false does not keep handing it
    // over.
    if (id.empty() || !serviceEnabled() || !loggedIn || !p.service) return true;
    return p.service->submitScoreOnce(id, value, postKey);
}

void gameCenter::show(const std::string &name) {
    if (name != "leaderboards" && name != "achievements" && name != "friendRequest") {
        p.log.prt("error, unknown game center request.");
        return;
    }
    if (!loggedIn) {
        // This press logs in; the board opens as soon as the login has succeeded.
        if (config.isIOS && gameCenterEnabled) {
            // Kept before the login starts, so the answer finds it however soon it comes.
            showAfterLogin = name;
            loginGameCenter();
        } else if (config.isGoogle && googleEnabled) {
            // A second press while the question is up replaces the name, so the screen asked for
            // last is the one that opens.
            showAfterLogin = name;
            loginGoogle();
        }
        return;
    }
    if (serviceEnabled() && p.service) p.service->showScreen(name);
}

gameCenter::Identifiers gameCenter::leaderboard(int number, const engine::Settings &settings) {
    std::string n = std::to_string(number);
    // Number 3 gives "kv001.leaderboard.003" and the setting "gpgsLeaderboard3". The two zeros are
    // fixed text, so the number is meant to have one digit.
    return {"", "kv001.leaderboard.00" + n, settings.get("gpgsLeaderboard" + n)};
}

// "Set" as the record has it: present and not false.
bool gameCenter::consent(const char *member) const {
    const persistence::RecordValue *v = nullptr;
    if (record) {
        v = record->find(member);
    } else if (auto it = damagedStandIn.find(member); it != damagedStandIn.end()) {
        v = &it->second;
    }
    // An empty answer from boolean() differs from false, so such a member counts as set too.
    return v && v->boolean() != std::optional<bool>(false);
}

void gameCenter::giveConsent(const char *member) {
    if (!record) return;  // the stand-in for a damaged record is never saved
    (*record)[member] = true;
    record->save();
}

void gameCenter::loginGameCenter() {
    if (!p.service) return;
    p.service->init(LeaderboardService::Provider::GameCenter,
                    lifetime.guard([this](const LeaderboardService::Answer &a) {
                        // An answer without data counts as a failed login here, even when it is
                        // not marked as an error.
                        if (!a.isError && !a.data.empty()) {
                            loggedInNow();
                            return;
                        }
                        // Forgotten on failure, so a later login does not open a screen from this
                        // old press.
                        showAfterLogin.clear();
                        p.alerts.show("Error", "Fail to login to Game Center.", {"OK"}, nullptr);
                    }));
}

void gameCenter::loginGoogle() {
    if (consent("GGC")) {
        initGoogle();
        return;
    }
    if (consentQuestion) return;  // a second press while it is up asks nothing more
    consentQuestion = p.alerts.show("",
                                    "Do you want to login to the Google Play Game Services for "
                                    "leaderboards and achievements?",
                                    {"Yes", "No"}, lifetime.guard([this](int button) {
                                        // Cleared first, so that after a "No" the next press can
                                        // ask again.
                                        consentQuestion = 0;
                                        // Button 1 is "Yes". Another answer saves nothing, which
                                        // leaves `GGC` unset.
                                        if (button != 1) {
                                            showAfterLogin.clear();
                                            return;
                                        }
                                        // Saved before the login is tried, so a login that fails
                                        // does not bring the question back.
                                        giveConsent("GGC");
                                        initGoogle();
                                    }));
}

void gameCenter::initGoogle() {
    if (!p.service) return;
    p.service->init(
        LeaderboardService::Provider::GooglePlay, lifetime.guard([this](const LeaderboardService::Answer &a) {
            if (a.isError) {
                showAfterLogin.clear();
                p.alerts.show("Error", "Fail to login to Google Play game services.", {"OK"}, nullptr);
                return;
            }
            // This answer is just logged: loggedInNow() runs on the success of init() and does not
            // wait for it.
            p.service->login(true, lifetime.guard([this](const LeaderboardService::Answer &login) {
                p.log.prt(std::string("[gameCenter]: login answer: ") + (login.isError ? "error" : "ok"));
            }));
            loggedInNow();
        }));
}

void gameCenter::loggedInNow() {
    // Set before the catch-up runs, because request() and postScore() drop their scores while it
    // is false.
    loggedIn = true;
    if (showAfterLogin.empty()) return;
    // Taken out and cleared before the calls below, so the wish is used up once; a moved-from
    // string is not certain to be empty, hence the clear().
    const std::string name = std::move(showAfterLogin);
    showAfterLogin.clear();
    // A login the player asked for with the leaderboard button: what was dropped before it is
    // posted first, so the board shows it.
    if (catchUp) catchUp();
    if (serviceEnabled() && p.service) p.service->showScreen(name);
}

bool gameCenter::serviceEnabled() const {
    return (config.isIOS && gameCenterEnabled) || (config.isGoogle && googleEnabled);
}

}  // namespace services
