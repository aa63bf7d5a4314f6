#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace persistence {

// The files of one record on disk and how they change: the content file ("Game.json"), its
// integrity file ("Game.hash") and the copy of the last pair written whole beside them
// ("Game.json.bak", "Game.hash.bak"). Each file is replaced whole (temporary file, flush, rename,
// folder flush); what is still not one step is the pair, and this module is what makes up for
// it: the order of the two renames, the copy refreshed only from a pair read back as written, the
// recovery of the last whole pair after a cut, setting files aside under a dated name, removal.
// RecordStore decides when a record is read, saved, restored or set aside; this says how.
class RecordFiles {
public:
    explicit RecordFiles(std::filesystem::path content);

    const std::filesystem::path& contentPath() const { return content; }
    std::filesystem::path hashPath() const;
    std::filesystem::path contentBackup() const;
    std::filesystem::path hashBackup() const;

    struct Pair {
        std::optional<std::string> content;  // absent: missing, or could not be opened
        std::optional<std::string> hash;
    };
    Pair read() const;
    Pair readBackup() const;
    // Something is at the content path (a file, a folder, a link), whether or not it can be read.
    bool contentExists() const;

    // The last pair written whole, for a live pair whose two files do not belong together: the
    // copy, or one of the mixes of the live pair and the copy (a save cut between its two files,
    // even a second time while the copy was being written). Absent when none is whole.
    std::optional<std::string> lastWholeContent(const std::string& id, const Pair& live) const;
    // The copy, when it is a whole pair (or, without verification, when there is one).
    std::optional<Pair> wholeBackup(const std::string& id, bool verify) const;

    enum class Written { Unchanged, Written, Failed };
    // Writes both files whole, reads them back and refreshes the copy from them. A pair already
    // on disk as given is left as it is, but a copy that differs from it is written again, so a
    // copy that was lost or cannot be read is replaced at the next save.
    Written write(const std::string& contentText, const std::string& integrity) const;
    // Puts a whole pair back as the live files (the copy stays as it is).
    bool restore(const Pair& pair) const;

    // Moves the content file, its integrity file and their copies aside under
    // "<stem>.damaged-<stamp>.json" (numbered when taken); the content's new path, or empty with
    // ec set when the content file could not be moved.
    std::filesystem::path setAside(const std::string& stamp, std::error_code& ec) const;
    // Moves only what is at the content path aside (the integrity file and the copies stay).
    std::filesystem::path setContentAside(const std::string& stamp, std::error_code& ec) const;
    // Removes the content file and the copies, which are part of the content; the integrity file
    // stays. True when the content file was removed; ec tells why not.
    bool removeContent(std::error_code& ec) const;

private:
    std::filesystem::path content;
};

}  // namespace persistence
