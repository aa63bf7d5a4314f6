#pragma once
#include <string>

#include "engine/System.h"

namespace engine {

// The platform's rate-the-app popup. A desktop has no store popup of its own, so it opens the
// store page the build configured in the player's browser; without an https page configured it
// reports that it cannot show the popup, and the review prompt switches itself off.
class RatePopup {
public:
    struct Request {
        std::string iOSAppId;
        std::string nookProductNumber;
        std::string supportedStore;  // the build's target store
    };

    RatePopup(System& system, std::string storePage);
    virtual ~RatePopup() = default;
    virtual bool canShow() const;
    virtual void show(const Request& request);

private:
    System& system;
    std::string storePage;
};

}  // namespace engine
