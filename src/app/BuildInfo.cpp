/*
 * Returns the version text that the FORTLINK_VERSION macro fixes at compile time.
 */
#include "app/BuildInfo.h"

namespace app {

std::string buildVersion() { return FORTLINK_VERSION; }

}  // namespace app
