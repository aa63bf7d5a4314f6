#pragma once
#include <string>

#include "engine/Display.h"

namespace engine::web {

// What the page's script may ask of the game running in it. The page (site/fortlink-page.js)
// reaches it through the program's exported functions below, as `fortlink.command(LINE)` and
// `fortlink.pagePoint(x, y)` for tests, and on its own for the page's events.
class PageHost {
public:
    virtual ~PageHost() = default;
    // Runs one script command (the headless driver's) and returns its output; "error: ..." when
    // it failed. For `dump`, the JSON.
    virtual std::string command(const std::string& line) = 0;
    // The canvas point, in CSS pixels from its top left corner, where a content point is shown.
    virtual Point pagePoint(double x, double y) const = 0;
    // The page went out of sight or showed the rotate card (true), or came back (false).
    virtual void setHidden(bool hidden) = 0;
    // The browser's back gesture: the device's back key.
    virtual void back() = 0;
    // How long the last pass of the loop took (updates and drawing), in milliseconds.
    virtual double lastPassMs() const = 0;
};

// Offers `content` to the browser as a download named `name` (a blob behind a link, clicked).
bool offerDownload(const std::string& name, const std::string& content);

// Hands the page the host it talks to from now on; null when the game has ended.
void attachPage(PageHost* host);

}  // namespace engine::web
