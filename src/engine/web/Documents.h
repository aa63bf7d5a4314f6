#pragma once
#include <string>

namespace engine::web {

// The player's documents folder, kept in the browser's IndexedDB so it outlives a reload, a
// closed tab and a browser restart. The folder lives in memory while the page runs;
// syncDocumentsIfWritten, called after each pass of the loop, copies what changed in it to
// IndexedDB in one transaction, so a stored folder is always one the game had between two
// passes: never half a record save or half a commit. Copies are issued whole and committed at
// once, in order (documents.js).

// Mounts the folder and starts loading what an earlier visit stored.
void mountDocuments(const std::string& folder);
// True once the stored folder is back (or could not be read: the game then starts fresh).
bool documentsLoaded();
// Starts a copy to IndexedDB of what changed in the folder since the last one.
void syncDocumentsIfWritten();

}  // namespace engine::web
