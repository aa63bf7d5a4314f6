#pragma once

namespace app {

struct AppContext;

// Makes every scene and overlay of the game known to the scene manager by its name, and connects
// the match screen to its boards and saved match. A screen that is not built yet is simply not
// listed; the navigator logs a change to it and stays where it is.
void registerScenes(AppContext& app);

}  // namespace app
