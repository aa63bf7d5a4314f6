#include "engine/RatePopup.h"

#include "engine/HttpRequest.h"

namespace engine {

RatePopup::RatePopup(System& system, std::string storePage)
    : system(system), storePage(std::move(storePage)) {}

bool RatePopup::canShow() const { return HttpRequest::isHttpsAddress(storePage); }

// The desktop's page is the same for every store and id, so the request's ids are not needed.
void RatePopup::show(const Request&) {
    if (canShow()) system.openURL(storePage);
}

}  // namespace engine
