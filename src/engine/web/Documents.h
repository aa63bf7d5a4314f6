#pragma once
#include <string>

namespace engine::web {

// The player's documents folder, kept in the browser's IndexedDB so it outlives a reload, a
// closed tab and a browser restart. The folder lives in memory while the page runs; each write
// the game makes durable (a file flushed to disk: every record file, every database commit) marks
// it, and syncDocumentsIfWritten, called after each pass of the loop, copies it to IndexedDB in
// one transaction, so a stored folder is always one the game had between two passes: never half
// a record save or half a commit. A copy asked for while one is running follows it.

// Mounts the folder and starts loading what an earlier visit stored.
void mountDocuments(const std::string& folder);
// True once the stored folder is back (or could not be read: the game then starts fresh).
bool documentsLoaded();
// Starts a copy to IndexedDB when the game flushed a file there since the last one.
void syncDocumentsIfWritten();

}  // namespace engine::web
