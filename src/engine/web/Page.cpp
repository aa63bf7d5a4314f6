#include "engine/web/Page.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/web/Documents.h"

extern "C" void fl_page_attach(engine::web::PageHost* host);                        // page.js
extern "C" int fl_offer_download(const char* name, const char* bytes, int length);  // page.js

namespace engine::web {

namespace {

char* copied(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

void attachPage(PageHost* host) { fl_page_attach(host); }

bool offerDownload(const std::string& name, const std::string& content) {
    return fl_offer_download(name.c_str(), content.data(), static_cast<int>(content.size())) != 0;
}

}  // namespace engine::web

// The program's entry points for the page's script. Each takes the host the page was handed, so
// the program keeps no global of its own; answers are malloc'd text the script frees.
extern "C" {

EMSCRIPTEN_KEEPALIVE char* fortlink_command(engine::web::PageHost* host, const char* line) {
    if (!host) return engine::web::copied("error: the game is not running");
    return engine::web::copied(host->command(line));
}

EMSCRIPTEN_KEEPALIVE char* fortlink_page_point(engine::web::PageHost* host, double x, double y) {
    if (!host) return engine::web::copied("null");
    const engine::Point p = host->pagePoint(x, y);
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.3f,%.3f]", p.x, p.y);
    return engine::web::copied(buf);
}

EMSCRIPTEN_KEEPALIVE void fortlink_page_hidden(engine::web::PageHost* host, int hidden) {
    if (!host) return;
    host->setHidden(hidden != 0);
    // The loop stops with the page out of sight, so what the suspension saved is stored now.
    engine::web::syncDocumentsIfWritten();
}

EMSCRIPTEN_KEEPALIVE void fortlink_back(engine::web::PageHost* host) {
    if (host) host->back();
}

EMSCRIPTEN_KEEPALIVE double fortlink_frame_ms(engine::web::PageHost* host) {
    return host ? host->lastPassMs() : 0;
}
}
