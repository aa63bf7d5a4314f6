#pragma once

namespace app {

struct AppContext;

// Fills the context's match sources: the free-match boards from "dat/maps.json" and the saved
// match "Game" (one match::MatchStorage, kept until the application exits), and the seed (drawn
// from the launch's random source when --seed was given, so a scripted match plays the same
// every run; else the clock). Adds the answer to a script's "tap fort N" when no board of forts
// is on screen (the match screen and the tutorial answer it themselves).
void connectMatchSources(AppContext& app);

}  // namespace app
