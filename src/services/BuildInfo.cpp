/*
 * Hands out the version text that the build defines as FORTLINK_VERSION.
 */
#include "services/BuildInfo.h"

namespace services {

std::string buildVersion() { return FORTLINK_VERSION; }

}  // namespace services
