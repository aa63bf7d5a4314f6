#include "app/ServiceHooks.h"

#include "app/AppContext.h"

namespace app {

// Not built yet: each hook is a deliberate no-op until its service module exists.
void ServiceHooks::versionControlCheck(const std::string&, const std::vector<std::string>&) {}
void ServiceHooks::reviewsInit(int, int, int, const std::string&) {}
void ServiceHooks::analyticsStart(const std::string&) {}
void ServiceHooks::gameNetworkInit() {}
void ServiceHooks::gameNetworkShow(const std::string&) {}

}  // namespace app
