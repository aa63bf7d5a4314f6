#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/web/Page.h"

namespace engine::web {

// The game as the page runs it, one browser frame at a time; the SDL backend builds it.
class PageGame {
public:
    virtual ~PageGame() = default;
    // Builds what the game stands on and starts it; false when there is nothing to play in.
    virtual bool open() = 0;
    // What the page's script talks to while the game runs (valid after open).
    virtual PageHost& host() = 0;
    // Holds every scene change for as long as `pending` says so.
    virtual void holdScenesWhile(std::function<bool()> pending) = 0;
    // One pass of the loop: events, the steps due, one drawing. False once the game has ended.
    virtual bool pass() = 0;
    // The game's exit and its teardown, once, after the last pass (or a failed open).
    virtual void close() = 0;
};

// Runs the game in the page: the documents folder comes back from the browser's storage first,
// then each browser frame runs one pass, and whatever a pass saved goes to the storage after it.
// The browser owns the loop from here: the call does not return, so the game must own all it uses.
void runInPage(std::unique_ptr<PageGame> game, const std::string& documentsFolder);

}  // namespace engine::web
