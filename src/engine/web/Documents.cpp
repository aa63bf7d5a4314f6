#include "engine/web/Documents.h"

// The state lives in the page's script (Module.flDocs, documents.js): the flush hook that marks a
// write is a JavaScript library function, and the copies finish in the browser's callbacks.
extern "C" {
void fl_docs_mount(const char* folder);
int fl_docs_loaded();
void fl_docs_sync_if_written();
}

namespace engine::web {

void mountDocuments(const std::string& folder) { fl_docs_mount(folder.c_str()); }

bool documentsLoaded() { return fl_docs_loaded() != 0; }

void syncDocumentsIfWritten() { fl_docs_sync_if_written(); }

}  // namespace engine::web
