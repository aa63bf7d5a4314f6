/*
 * Checks how four device facts become six profile flags, with a table of facts and expected flags
 * and one test that walks it. The rows fix an order of precedence: a simulator is judged by its
 * model, a device by its store if one is named, and only without a store do the platform and model
 * decide.
 */
#include <gtest/gtest.h>

#include "services/RuntimeEnvironment.h"

namespace {

using services::DeviceFacts;
using services::RuntimeEnvironment;

// The facts are given as environment, platform name, model and target store. The flags are
// positional and all bool, so two swapped values still compile. In each row exactly one of ios and
// android is set, and at most one of google, amazon and nook, and then only together with android.
struct ProfileCase {
    const char* what;
    DeviceFacts facts;
    bool ios, android, google, amazon, nook, simulator;
};

// Pairs of rows show the precedence. An iPad with the store "google" is Android and Google, while
// the same iPad with no store is iOS. The model KFOT on a simulator is Amazon although the store
// says "google". A store that is named but unknown gives plain Android, whereas no store and an
// unrecognised model gives Google. The simulator flag can come from the environment or from a
// model containing "simulator" in lower case.
const ProfileCase cases[] = {
    {"iPhone from the apple store",
     {"device", "iPhone OS", "iPhone", "apple"},
     true,
     false,
     false,
     false,
     false,
     false},
    {"Android phone from the google store",
     {"device", "Android", "Nexus 5", "google"},
     false,
     true,
     true,
     false,
     false,
     false},
    {"Kindle from the amazon store",
     {"device", "Android", "KFTHWI", "amazon"},
     false,
     true,
     false,
     true,
     false,
     false},
    {"Nook from the nook store",
     {"device", "Android", "BNTV400", "nook"},
     false,
     true,
     false,
     false,
     true,
     false},
    {"unknown store is Android but no named store",
     {"device", "Android", "Phone", "samsung"},
     false,
     true,
     false,
     false,
     false,
     false},
    {"store decides over the model on a device",
     {"device", "iPhone OS", "iPad", "google"},
     false,
     true,
     true,
     false,
     false,
     false},
    {"no store: iPad model is iOS",
     {"device", "iPhone OS", "iPad", ""},
     true,
     false,
     false,
     false,
     false,
     false},
    {"no store: Android platform wins over an apple-looking model",
     {"device", "Android", "iPhone", ""},
     false,
     true,
     true,
     false,
     false,
     false},
    {"no store: Kindle by name",
     {"device", "Android", "Kindle Fire", ""},
     false,
     true,
     false,
     true,
     false,
     false},
    {"no store: Nook by name", {"device", "Android", "Nook HD", ""}, false, true, false, false, true, false},
    {"simulator showing an iPad",
     {"simulator", "Mac OS X", "iPad", "apple"},
     true,
     false,
     false,
     false,
     false,
     true},
    {"simulator showing an unknown model",
     {"simulator", "Mac OS X", "Droid", "apple"},
     false,
     true,
     true,
     false,
     false,
     true},
    {"simulator ignores the store: KF model is Amazon",
     {"simulator", "Mac OS X", "KFOT", "google"},
     false,
     true,
     false,
     true,
     false,
     true},
    {"simulator by model name",
     {"device", "Mac OS X", "my simulator", "google"},
     false,
     true,
     true,
     false,
     false,
     true},
    {"tests are case-sensitive: Simulator is not simulator",
     {"device", "iPhone OS", "iPad Simulator", "apple"},
     true,
     false,
     false,
     false,
     false,
     false},
    {"the desktop names no apple model: a Google device",
     {"device", "Linux", "Desktop", ""},
     false,
     true,
     true,
     false,
     false,
     false},
    {"iPod touch is an apple model",
     {"device", "iPhone OS", "iPod touch", ""},
     true,
     false,
     false,
     false,
     false,
     false},
};

TEST(RuntimeEnvironment, ProfileFollowsTheDeviceFacts) {
    for (const auto& c : cases) {
        RuntimeEnvironment re = RuntimeEnvironment::fromFacts(c.facts);
        // Has to stand before the checks: it adds the row's description to failures reported until
        // the end of this pass.
        SCOPED_TRACE(c.what);
        // EXPECT rather than ASSERT lets one run report every wrong flag in every row.
        EXPECT_EQ(re.isIOS, c.ios);
        EXPECT_EQ(re.isAndroid, c.android);
        EXPECT_EQ(re.isGoogle, c.google);
        EXPECT_EQ(re.isAmazon, c.amazon);
        EXPECT_EQ(re.isNook, c.nook);
        EXPECT_EQ(re.isSimulator, c.simulator);
    }
}

}  // namespace
