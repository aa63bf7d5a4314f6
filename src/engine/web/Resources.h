#pragma once
#include <string>
#include <vector>

namespace engine::web {

// The resources the first screens do not need are not part of the first load: the page fetches
// them into the resource folder once the menu is up (site/fortlink-page.js). The pictures a
// screen may open come first, then the music and the boards' own pictures, one at a time while
// nothing else is on its way; pictures the game asks for go before all of those.

// True while a scene change must wait: some of the pictures any screen may open, or some the
// game asked for with `sceneWaits`, are still on their way (or their list has not arrived).
bool resourcesPending();

// Where a picture (its name in the resource folder) stands on its way to the page.
enum class Arrival {
    Here,         // arrived, never listed, or given up on: what the folder holds is all there is
    OnItsWay,     // one the screens open: the first load could have carried it
    WhenAskedFor  // a board's own picture, fetched when a screen asks for it
};
Arrival arrival(const std::string& file);

// Asks for these before anything else still to come (see Assets::fetchFirst).
void fetchFirst(const std::vector<std::string>& files, bool sceneWaits);

}  // namespace engine::web
