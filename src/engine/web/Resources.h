#pragma once

namespace engine::web {

// The pictures the first screens do not need (the board pictures, the chooser's pages) are not
// part of the first load: the page fetches them into the resource folder in the background once
// the menu is up (site/fortlink-page.js). True while some are still on their way, or while the
// list of them has not arrived; the scene manager holds the next scene meanwhile.
bool resourcesPending();

}  // namespace engine::web
