#pragma once

namespace app {
struct AppContext;
}

namespace screens {

// Makes every scene of the game known to the scene manager by its name. A screen that is not
// built yet is simply not listed; the navigator logs a change to it and stays where it is.
void registerScenes(app::AppContext& app);

}  // namespace screens
