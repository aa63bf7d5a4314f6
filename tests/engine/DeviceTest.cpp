/*
 * Checks how a device profile becomes a content area, how command-line arguments become launch
 * options and device facts, and how the seeded random numbers behave. Several tests are tables: a
 * local Case holds the input and the expected values, and a loop puts each row through the engine.
 * Content areas are built from a profile looked up by name. Picture variants are picked through a
 * lambda over a set of names, so no real files are needed.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ContentArea.h"
#include "engine/LaunchOptions.h"
#include "engine/Random.h"

namespace {

using engine::ContentArea;
using engine::DeviceProfiles;

TEST(ContentArea, SizeAndVariantsFollowTheDeviceModel) {
    struct Case {
        const char* profile;
        int w, h;
        std::vector<std::string> suffixes;
    };
    const Case cases[] = {
        {"iPad", 1024, 768, {"@2x"}},
        {"iPad Simulator", 1024, 768, {"@2x"}},
        {"iPhone", 1136, 640, {}},
        {"iPhone 4", 960, 640, {"@0.5x"}},
        {"iPhone Simulator", 1136, 640, {}},
        {"Kindle Fire", 960, 640, {"@0.5x", "@2x"}},
        {"Desktop", 960, 640, {"@0.5x", "@2x"}},
    };
    for (const auto& c : cases) {
        auto d = DeviceProfiles::find(c.profile);
        // Stops the test on an unknown profile, since the next line dereferences the result.
        ASSERT_TRUE(d) << c.profile;
        ContentArea a = ContentArea::forDevice(*d);
        EXPECT_EQ(a.width, c.w) << c.profile;
        EXPECT_EQ(a.height, c.h) << c.profile;
        EXPECT_EQ(a.scaleMode, "zoomStretch");
        // Only the suffix texts are compared, and in order, so "@0.5x" has to come before "@2x".
        std::vector<std::string> got;
        for (auto& s : a.suffixes) got.push_back(s.suffix);
        EXPECT_EQ(got, c.suffixes) << c.profile;
    }
}

TEST(ContentArea, VariantIsTheHighestSuffixReachedThatExists) {
    engine::DeviceInfo android = *DeviceProfiles::find("Nexus 7");
    ContentArea a = ContentArea::forDevice(android);
    std::set<std::string> files = {"map/bg_1@2x.png", "map/bg_1@0.5x.png", "image/logo@0.5x.png"};
    auto exists = [&](const std::string& f) { return files.count(f) > 0; };
    struct Case {
        const char* file;
        double scale;
        const char* want;
    };
    // The highest suffix that the scale reaches and that has a file wins. At 2.2 bg_1 gets @2x, at
    // 1.0 it gets @0.5x, and at 0.4 no suffix is reached, so the plain name comes back. logo at
    // 2.0 has no @2x file and drops to @0.5x; other has no variants and keeps its name even at
    // 3.0.
    for (Case c :
         {Case{"map/bg_1.png", 2.2, "map/bg_1@2x.png"}, Case{"map/bg_1.png", 1.0, "map/bg_1@0.5x.png"},
          Case{"map/bg_1.png", 0.4, "map/bg_1.png"}, Case{"image/logo.png", 2.0, "image/logo@0.5x.png"},
          Case{"image/other.png", 3.0, "image/other.png"}}) {
        EXPECT_EQ(a.variantFor(c.file, c.scale, exists), c.want) << c.file << " at " << c.scale;
    }
}

TEST(LaunchOptions, ParsesBothModesAndRefusesBadValues) {
    engine::LaunchOptions o;
    std::string err;
    ASSERT_TRUE(engine::LaunchOptions::parse({"--headless", "--script", "-", "--seed", "42", "--device",
                                              "kindle fire", "--documents", "/tmp/d", "--setting", "a=b"},
                                             o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.device, "kindle fire");
    EXPECT_EQ(o.settings, std::vector<std::string>{"a=b"});
    for (std::vector<std::string> bad : {std::vector<std::string>{"--seed", "x1"},
                                         {"--device", "Toaster"},
                                         {"--script", "a.txt"},
                                         {"--documents"},
                                         {"--frobnicate"}}) {
        engine::LaunchOptions b;
        EXPECT_FALSE(engine::LaunchOptions::parse(bad, b, err)) << bad[0];
        EXPECT_FALSE(err.empty());
    }
}

TEST(LaunchOptions, LaunchFactsStandInForTheProfilesAndTheBuilds) {
    struct Case {
        std::vector<std::string> args;
        const char* buildStore;
        const char* profile;
        const char* version;
        const char* store;
        bool notification;
    };
    // An empty build store leaves the choice to the profile, so iPhone gives "apple"; a named one
    // wins, so iPhone built for "google" stays "google". The version is the "1.0.0" passed to
    // deviceFacts unless --app-version replaces it.
    const Case cases[] = {
        {{}, "", "Desktop", "1.0.0", "", false},
        {{"--app-version", "1.2"}, "", "Desktop", "1.2", "", false},
        {{"--device", "iphone", "--app-version", "2.0.1", "--notification"},
         "",
         "iPhone",
         "2.0.1",
         "apple",
         true},
        {{}, "amazon", "Desktop", "1.0.0", "amazon", false},
        {{"--device", "iPhone"}, "google", "iPhone", "1.0.0", "google", false},
    };
    for (const auto& c : cases) {
        engine::LaunchOptions o;
        std::string err;
        ASSERT_TRUE(engine::LaunchOptions::parse(c.args, o, err)) << err;
        engine::DeviceInfo d = o.deviceFacts("1.0.0", c.buildStore);
        SCOPED_TRACE(c.profile + std::string(" built for '") + c.buildStore + "'");
        EXPECT_EQ(d.profile, c.profile);
        EXPECT_EQ(d.appVersion, c.version);
        EXPECT_EQ(d.targetStore, c.store);
        EXPECT_EQ(o.notification, c.notification);
    }
    engine::LaunchOptions o;
    std::string err;
    EXPECT_FALSE(engine::LaunchOptions::parse({"--app-version"}, o, err));
}

TEST(Random, SameSeedSameNumbersAndBothEndsOfTheRangeCome) {
    engine::Random a(7), b(7), c(8);
    bool differs = false;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int x = a.uniform(1, 6);
        EXPECT_EQ(x, b.uniform(1, 6));
        // Once a difference is found, the short circuit stops drawing from c, which no other check
        // reads. b is drawn on every pass, or it would fall out of step with a.
        differs = differs || x != c.uniform(1, 6);
        ASSERT_GE(x, 1);
        ASSERT_LE(x, 6);
        seen.insert(x);
    }
    EXPECT_TRUE(differs);
    // Six distinct values within the asserted 1 to 6 mean that both ends came up.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(a.uniform(5, 5), 5);
    // Reversed bounds are taken as the same range, here 3 to 9.
    int swapped = a.uniform(9, 3);
    EXPECT_TRUE(swapped >= 3 && swapped <= 9);
}

}  // namespace
