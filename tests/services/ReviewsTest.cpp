/*
 * Checks when the rating question comes up and what each answer leads to, by playing result
 * overlays one after another. The harness builds the module over a temporary documents folder; one
 * helper plays an overlay and reports whether the question appeared, the other presses a button. A
 * question must be answered before the next overlay is played, since the first helper looks at the
 * newest alert still waiting. Count, flag and time are read back from the module's stored row, and
 * the manual clock moves the days.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestPlatform.h"
#include "services/Reviews.h"

namespace {

using services::Reviews;

// Ends in the same id that reopen passes by default, so the two must change together.
const std::string reviewPage =
    "https://store.test/WebObjects/MZStore.woa/wa/viewContentsUserReviews"
    "?pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8&id=12345";

// popup is declared before reviews because the module is handed it; the module is therefore
// destroyed first, while popup and the platform beneath still exist.
struct Harness : testsupport::TestPlatform {
    engine::RatePopup popup;
    std::unique_ptr<Reviews> reviews;
    int callbacks = 0;

    explicit Harness(bool isIOS = true, bool isNook = false,
                     std::string storePage = "https://store.test/maker")
        : popup(system, std::move(storePage)) {
        reopen(isIOS, isNook);
    }
    // A new launch: the module is built again over the same documents folder.
    void reopen(bool isIOS = true, bool isNook = false, std::optional<std::string> appId = "12345",
                std::optional<std::string> nookId = std::nullopt) {
        reviews = std::make_unique<Reviews>(Reviews::Platform{log, alerts, system, popup, epoch, files},
                                            Reviews::Config{isIOS, isNook, "store.test", "google"});
        // First question at result 10, then at multiples of 5, and a reminder waits 1 day.
        enabled = reviews->init(10, 5, 1, appId, nookId);
    }
    // One result overlay: true when the question came up (it is then left on screen).
    bool result() {
        int before = callbacks;
        reviews->run([this] { ++callbacks; });
        bool asked = !alerts.pending().empty() &&
                     alerts.pending().back().message == "Do you want to rate this game now?";
        EXPECT_EQ(callbacks, asked ? before : before + 1)
            << "callback runs at once exactly when nothing is asked";
        return asked;
    }
    // Buttons count from 1: Yes, No, Remind me later. Yes leads to a second alert that has to be
    // closed too before the callback runs; the other two run it at once.
    void answer(int button) {
        int before = callbacks;
        ASSERT_TRUE(alerts.answer(button));
        if (button == 1) {
            EXPECT_EQ(callbacks, before) << "the thank-you alert comes first";
            ASSERT_EQ(alerts.pending().size(), 1u);
            EXPECT_EQ(alerts.pending()[0].message, "Thanks for your rating!");
            ASSERT_TRUE(alerts.answer(1));
        }
        EXPECT_EQ(callbacks, before + 1);
    }
    bool enabled = false;
};

TEST(Reviews, AsksAtTenthResultThenEveryFifthAfterNo) {
    Harness h;
    ASSERT_TRUE(h.enabled);
    std::vector<int> asked;
    for (int result = 1; result <= 26; ++result) {
        // Twelve results are stored by now. If the count were lost, result 13 would count as 1 and
        // the next question would come at 22, not 15.
        if (result == 13) h.reopen();  // the count lives in reviews.db across launches
        if (h.result()) {
            asked.push_back(result);
            const auto& q = h.alerts.pending()[0];
            EXPECT_EQ(q.title, "");
            EXPECT_EQ(q.buttons, (std::vector<std::string>{"Yes", "No", "Remind me later."}));
            h.answer(2);
        }
    }
    EXPECT_EQ(asked, (std::vector<int>{10, 15, 20, 25}));
    EXPECT_EQ(h.reviews->row().count, 26);
    EXPECT_TRUE(h.system.openedAddresses().empty());
}

TEST(Reviews, RemindMeLaterAsksAgainOnlyOnceADayHasPassed) {
    Harness h;
    for (int result = 1; result < 10; ++result) EXPECT_FALSE(h.result());
    ASSERT_TRUE(h.result());
    h.answer(3);
    EXPECT_EQ(h.reviews->row().flag, -1);
    EXPECT_EQ(h.reviews->row().time, testsupport::TestPlatform::startEpoch);

    // The reminder was set at result 10. After 86,399 seconds results 11 and 12 stay quiet; one
    // more second makes 86,400, so result 13 asks although it is no multiple of 5.
    h.advanceSeconds(24 * 60 * 60 - 1);
    EXPECT_FALSE(h.result()) << "result 11, a second short of a day";
    EXPECT_FALSE(h.result()) << "result 12 would be no multiple either way";
    h.advanceSeconds(1);
    h.reopen();
    ASSERT_TRUE(h.result()) << "first result a full day later";
    h.answer(3);  // a fresh reminder restarts the day
    EXPECT_FALSE(h.result());
    h.advanceSeconds(2 * 24 * 60 * 60);
    ASSERT_TRUE(h.result()) << "result 15";
    h.answer(2);  // back to counting: next question at the next multiple
    EXPECT_EQ(h.reviews->row().flag, 0);
    std::vector<int> asked;
    for (int result = 16; result <= 21; ++result)
        if (h.result()) {
            asked.push_back(result);
            h.answer(2);
        }
    EXPECT_EQ(asked, std::vector<int>{20});
}

TEST(Reviews, YesOpensTheReviewPageAndNeverAsksAgain) {
    struct Case {
        bool isIOS;
        std::string opened;
    } cases[] = {{true, reviewPage}, {false, "https://store.test/maker"}};
    for (const auto& c : cases) {
        Harness h(c.isIOS);
        for (int result = 1; result < 10; ++result) h.result();
        ASSERT_TRUE(h.result());
        h.answer(1);
        EXPECT_EQ(h.system.openedAddresses(), std::vector<std::string>{c.opened});
        EXPECT_EQ(h.reviews->row().flag, 1);
        // Results 11 to 40 include six multiples of 5, and thirty days pass: neither the count nor
        // the clock may bring the question back.
        h.advanceSeconds(30 * 24 * 60 * 60);
        for (int result = 11; result <= 40; ++result) EXPECT_FALSE(h.result()) << result;
    }
}

TEST(Reviews, DisabledPromptLogsWhyAndNeverAsks) {
    struct Case {
        bool isIOS, isNook;
        std::optional<std::string> appId, nookId;
        std::string storePage, reason;
    } cases[] = {
        {true, false, std::nullopt, std::nullopt, "https://store.test/maker", "Invalid Apple ID!"},
        {true, false, "", std::nullopt, "https://store.test/maker", "Invalid Apple ID!"},
        {false, true, "12345", std::nullopt, "https://store.test/maker", "Invalid Nook ID!"},
        {false, false, "12345", std::nullopt, "", "Can not show popup for rateApp!"},
    };
    for (const auto& c : cases) {
        Harness h(c.isIOS, c.isNook, c.storePage);
        // The constructor has already opened the module once and may have logged a reason of its
        // own, so the log is emptied before the launch being tested.
        h.log.clearCaptured();
        h.reopen(c.isIOS, c.isNook, c.appId, c.nookId);
        EXPECT_FALSE(h.enabled);
        EXPECT_EQ(h.linesWith("[Reviews]"),
                  std::vector<std::string>{"[Reviews][init] Disabled. " + c.reason});
        // The count goes on while disabled, and the reason is logged again only when the tenth
        // result makes a question due.
        for (int result = 1; result <= 10; ++result) EXPECT_FALSE(h.result());
        EXPECT_EQ(h.linesWith("[Reviews][show]"),
                  std::vector<std::string>{"[Reviews][show] Disabled. " + c.reason});
        EXPECT_EQ(h.reviews->row().count, 10);
    }
    Harness nook(false, true);
    nook.reopen(false, true, "12345", "9780000000001");
    EXPECT_TRUE(nook.enabled);
}

TEST(Reviews, SettingsThatAreNotPositiveWholeNumbersCountAsOne) {
    Harness h;
    // All three become 1. 2.5 is not cut down to 2, or the one day's wait below would not be
    // enough.
    h.reviews->init(0, -5, 2.5, "12345", std::nullopt);
    ASSERT_TRUE(h.result()) << "first = 1";
    h.answer(3);
    h.advanceSeconds(24 * 60 * 60);
    ASSERT_TRUE(h.result()) << "days = 1";
    h.answer(2);
    EXPECT_TRUE(h.result()) << "interval = 1";
}

TEST(Reviews, DamagedDatabaseIsKeptAsideAndStartsAfresh) {
    testsupport::TestPlatform t;
    // Written before any module exists. Harness would have opened reviews.db in its constructor,
    // so this test builds the parts by hand.
    ASSERT_TRUE(engine::Files::writeAtomically(t.docs / "reviews.db", std::string(4096, 'x')));
    engine::RatePopup popup(t.system, "https://store.test/maker");
    Reviews r({t.log, t.alerts, t.system, popup, t.epoch, t.files}, {true, false, "store.test", ""});
    r.init(10, 5, 1, "12345", std::nullopt);
    r.run();
    EXPECT_EQ(r.row().count, 1);
    // The stamp in the name is the manual clock's fixed start, which keeps it predictable.
    EXPECT_TRUE(std::filesystem::exists(t.docs / "reviews.damaged-20261201-000000.db"));
}

}  // namespace
