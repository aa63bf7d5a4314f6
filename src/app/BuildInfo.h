#pragma once
#include <string>

namespace app {

// The running version as the build stamped it (the project version in CMakeLists.txt).
std::string buildVersion();

}  // namespace app
