#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The two directories the game may touch: the read-only resources shipped with the game and the
// player's writable documents. Every player-data write goes through writeAtomically so a crash
// or a full disk never leaves half a file behind.
class Files {
public:
    enum class Base { Documents, Resource };

    Files(std::filesystem::path resourceDir, std::filesystem::path documentsDir);

    const std::filesystem::path& resourceDir() const { return resources; }
    const std::filesystem::path& documentsDir() const { return documents; }
    std::filesystem::path dir(Base base) const { return base == Base::Resource ? resources : documents; }
    std::filesystem::path resourcePath(const std::string& relative) const { return resources / relative; }
    std::filesystem::path documentsPath(const std::string& relative) const { return documents / relative; }

    // Desktop default: $XDG_DATA_HOME/fortlink, else ~/.local/share/fortlink.
    static std::filesystem::path defaultDocumentsDir();
    // Creates the documents directory when missing; false when it cannot be made.
    bool ensureDocumentsDir() const;

    static std::optional<std::string> readAll(const std::filesystem::path& file);
    // Temporary file in the same folder, flushed to disk, renamed over the target, and the folder
    // flushed so the rename itself survives a power cut.
    static bool writeAtomically(const std::filesystem::path& file, const std::string& content);
    // Flushes a folder's entries (renames, new and removed files) to disk. A file system that
    // cannot sync a folder (it keeps no such state) counts as synced.
    static bool syncFolder(const std::filesystem::path& folder);
    // Removes the temporary files ("*.tmp") a write cut short left in a folder; answers their names.
    // Every write through writeAtomically ends by renaming its temporary file or removing it, so
    // one still there at start-up is a leftover nothing will ever read.
    static std::vector<std::string> removeStaleTemporaries(const std::filesystem::path& folder);

private:
    std::filesystem::path resources;
    std::filesystem::path documents;
};

}  // namespace engine
