/*
 * Decides at each counted result whether to ask for a rating, and records the answer in one
 * database row. init sets the schedule and store ids, which run relies on. run reads the row,
 * judges it with isDue, stores the higher count and then either asks or calls back at once. A
 * reply passes from ask to answer, which updates flag and time through store and hands a yes on to
 * rate.
 */
#include "services/Reviews.h"

#include <cmath>

#include "engine/HttpRequest.h"

namespace services {

namespace {

constexpr int64_t secondsPerDay = 24 * 60 * 60;

int64_t positiveWholeOrOne(double v) {
    // Written as !(v >= 1) so that NaN is refused too; the upper limit keeps the cast and the
    // later multiplication of days by seconds within int64_t.
    if (!(v >= 1) || v != std::floor(v) || v > 1e9) return 1;
    return static_cast<int64_t>(v);
}

bool missing(const std::string& id) { return id.empty() || id == "nil"; }

}  // namespace

Reviews::Reviews(Platform platform, Config config) : p(platform), config(std::move(config)) {
    p.files.ensureDocumentsDir();
    auto& time = p.time;
    db = persistence::SqliteDb::openChecked(p.files.documentsPath("reviews.db"), p.log, [&time] {
             return time.utcStamp();
         }).db;
    // Table and row are made in one go, so a crash between the two cannot leave a table without
    // its row; both are no-ops once they exist, so stored values stay.
    db.exec(
        "BEGIN;"
        "CREATE TABLE IF NOT EXISTS reviews (name TEXT PRIMARY KEY, flag, time, count);"
        "INSERT OR IGNORE INTO reviews (name, flag, time, count) VALUES ('review', 0, 0, 0);"
        "COMMIT;");
}

bool Reviews::init(double firstResult, double resultsBetween, double daysBeforeReminder,
                   std::optional<std::string> appId, std::optional<std::string> nookId) {
    first = positiveWholeOrOne(firstResult);
    interval = positiveWholeOrOne(resultsBetween);
    days = positiveWholeOrOne(daysBeforeReminder);
    iOSAppId = appId.value_or("nil");
    nookProductNumber = nookId.value_or("nil");
    return isEnabled("init");
}

void Reviews::run(std::function<void()> callback) {
    Row r = row();
    // Judged before the count goes up, as isDue adds the present result itself. The count is
    // raised even if no question follows.
    bool due = isDue(r);
    db.prepare("UPDATE reviews SET count = ? WHERE name = 'review'").bind(1, r.count + 1).run();
    // While a question is open, another run calls back at once instead of stacking a second box.
    if (due && question == 0 && isEnabled("show")) {
        ask(std::move(callback));
        return;
    }
    if (callback) callback();
}

Reviews::Row Reviews::row() const {
    Row r;
    auto st = db.prepare("SELECT flag, time, count FROM reviews WHERE name = 'review'");
    if (!st.next()) return r;
    r.flag = st.columnInt64(0);
    r.time = st.columnInt64(1);
    r.count = st.columnInt64(2);
    return r;
}

bool Reviews::isEnabled(const std::string& tag) const {
    std::string head = "[Reviews][" + tag + "] Disabled. ";
    // iOS needs only the app id, since rate opens a web page there and not the popup.
    if (config.isIOS) {
        if (missing(iOSAppId)) {
            p.log.prt(head + "Invalid " + "Apple ID" + "!");
            return false;
        }
        return true;
    }
    if (config.isNook && missing(nookProductNumber)) {
        p.log.prt(head + "Invalid " + "Nook ID" + "!");
        return false;
    }
    if (!p.ratePopup.canShow()) {
        p.log.prt(head + "Can not show popup for rateApp!");
        return false;
    }
    return true;
}

bool Reviews::isDue(const Row& r) const {
    if (r.flag == -1) return p.time.now() - r.time >= days * secondsPerDay;
    if (r.flag == 0) {
        // With first 3 and interval 5, stored counts of 2, 7 and 12 give n 0, 5 and 10, so results
        // 3, 8 and 13 ask.
        int64_t n = r.count + 1 - first;
        return n == 0 || (n > 0 && n % interval == 0);
    }
    return false;
}

void Reviews::ask(std::function<void()> callback) {
    question = p.alerts.show("", "Do you want to rate this game now?", {"Yes", "No", "Remind me later."},
                             lifetime.guard([this, callback](int button) {
                                 // Cleared first, so a callback that calls run again finds no
                                 // question open.
                                 question = 0;
                                 answer(button, callback);
                             }));
}

void Reviews::answer(int button, const std::function<void()>& callback) {
    if (button == 1) {
        rate(callback);
        return;
    }
    // Any button value other than 1 or 2 also lands in the reminder branch.
    if (button == 2)
        store(0, 0);
    else
        store(-1, p.time.now());
    if (callback) callback();
}

void Reviews::rate(const std::function<void()>& callback) {
    // Stored before any page opens, so the yes stays final even if the address check below fails.
    store(1, 0);
    if (config.isIOS) {
        std::string page = "https://" + config.storeWebHost +
                           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
                           "?pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8&id=" +
                           engine::HttpRequest::formEncode(iOSAppId);
        if (engine::HttpRequest::isHttpsAddress(page)) p.system.openURL(page);
    } else {
        p.ratePopup.show({iOSAppId, nookProductNumber, config.targetStore});
    }
    p.alerts.show("", "Thanks for your rating!", {"OK"}, [callback](int) {
        if (callback) callback();
    });
}

void Reviews::store(int64_t flag, int64_t time) {
    db.prepare("UPDATE reviews SET flag = ?, time = ? WHERE name = 'review'")
        .bind(1, flag)
        .bind(2, time)
        .run();
}

}  // namespace services
