#include "services/RuntimeEnvironment.h"

namespace services {
namespace {

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

RuntimeEnvironment RuntimeEnvironment::fromFacts(const DeviceFacts& facts) {
    RuntimeEnvironment re;
    const std::string& model = facts.model;
    const std::string& store = facts.targetStore;
    re.isSimulator = contains(facts.environment, "simulator") || contains(model, "simulator");

    // A store named by the build is the most reliable fact on a real device; in a simulator the
    // store is whatever the developer's machine says, so the model decides there.
    bool storeDecides = !re.isSimulator && !store.empty();
    if (storeDecides) {
        re.isAndroid = !contains(store, "apple");
        re.isAmazon = contains(store, "amazon");
        re.isNook = contains(store, "nook");
        re.isGoogle = contains(store, "google");
    } else {
        bool appleModel =
            contains(model, "iPhone") || contains(model, "iPad") || contains(model, "iPod touch");
        re.isAndroid = contains(facts.platformName, "Android") || !appleModel;
        re.isAmazon = contains(model, "Kindle") || startsWith(model, "KF");
        re.isNook = contains(model, "Nook") || startsWith(model, "BN");
        re.isGoogle = re.isAndroid && !re.isAmazon && !re.isNook;
    }
    re.isIOS = !re.isAndroid;
    return re;
}

}  // namespace services
