/*
 * Passes questions and requests about resource files on to the page's script, turning its integers
 * into C++ types and a list of names into one string.
 */
#include "engine/web/Resources.h"

// page.js
extern "C" int fl_resources_pending();
extern "C" int fl_resource_arrival(const char* file);
extern "C" void fl_resources_want(const char* files, int sceneWaits);

namespace engine::web {

bool resourcesPending() { return fl_resources_pending() != 0; }

Arrival arrival(const std::string& file) {
    switch (fl_resource_arrival(file.c_str())) {
        case 1:
            return Arrival::OnItsWay;
        case 2:
            return Arrival::WhenAskedFor;
        default:
            return Arrival::Here;
    }
}

void fetchFirst(const std::vector<std::string>& files, bool sceneWaits) {
    std::string lines;
    // Every name ends with a newline, the last too: "a.png" and "b.png" become "a.png\nb.png\n".
    for (const std::string& f : files) lines += f + "\n";
    fl_resources_want(lines.c_str(), sceneWaits ? 1 : 0);
}

}  // namespace engine::web
