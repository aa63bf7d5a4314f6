#pragma once
#include <string>

namespace services {

// The running version as the build stamped it (the project version in CMakeLists.txt).
std::string buildVersion();

}  // namespace services
