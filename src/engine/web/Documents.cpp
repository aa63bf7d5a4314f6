#include "engine/web/Documents.h"

#include <emscripten.h>

namespace engine::web {

namespace {

// The state lives in the page's script (Module.flDocs): the flush hook that marks a write is a
// JavaScript library function (documents.js), and the copies finish in the browser's callbacks.
EM_JS(void, fl_docs_mount, (const char* folder), {
    const path = UTF8ToString(folder);
    const docs =
        (Module.flDocs = {path : path, loaded : false, written : false, running : false, again : false});
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        console.error('fortlink: cannot mount the documents folder', e);
        docs.loaded = true;
        return;
    }
    FS.syncfs(
        true, (err) = > {
            if (err) console.error('fortlink: cannot read the stored documents; starting fresh', err);
            docs.loaded = true;
        });
});

EM_JS(int, fl_docs_loaded, (), { return Module.flDocs && Module.flDocs.loaded ? 1 : 0; });

EM_JS(void, fl_docs_sync_if_written, (), {
    const docs = Module.flDocs;
    if (!docs || !docs.loaded) return;
    if (Module.flDocsWritten) {
        Module.flDocsWritten = false;
        docs.written = true;
    }
    if (!docs.written) return;
    if (docs.running) {
        docs.again = true;
        return;
    }
    docs.written = false;
    docs.running = true;
    const started = performance.now();
    FS.syncfs(
        false, (err) = > {
            docs.running = false;
            docs.lastSyncMs = performance.now() - started;
            docs.syncs = (docs.syncs || 0) + 1;
            // A failed copy (or one asked for meanwhile) runs again after the next pass.
            if (err) console.error('fortlink: cannot store the documents; trying again', err);
            if (err || docs.again) docs.written = true;
            docs.again = false;
        });
});

}  // namespace

void mountDocuments(const std::string& folder) { fl_docs_mount(folder.c_str()); }

bool documentsLoaded() { return fl_docs_loaded() != 0; }

void syncDocumentsIfWritten() { fl_docs_sync_if_written(); }

}  // namespace engine::web
