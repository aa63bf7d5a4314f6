/*
 * Reads and replaces whole files with POSIX calls and looks after the documents folder. A write
 * goes to a temporary file beside the target, is flushed, and is then renamed over it, so a reader
 * finds either the old content or the new. A crash in between can leave a temporary behind, which
 * removeStaleTemporaries clears away. Failures come back as return values.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace engine {

namespace fs = std::filesystem;

Files::Files(fs::path resourceDir, fs::path documentsDir)
    : resources(std::move(resourceDir)), documents(std::move(documentsDir)) {}

fs::path Files::defaultDocumentsDir() {
    // An empty variable counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "fortlink";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "fortlink";
}

bool Files::ensureDocumentsDir() const {
    std::error_code ec;
    fs::create_directories(documents, ec);
    // Asks whether the folder is there, since create_directories also returns false when it
    // already existed.
    return fs::is_directory(documents, ec);
}

// Only a regular file has contents: a folder or a device in a file's place reads as no file.
std::optional<std::string> Files::readAll(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the allocation; the loop reads until the end of the file.
    out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool Files::writeAtomically(const fs::path& file, const std::string& content) {
    fs::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const char* p = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // A write may take only part of the data, so the loop carries on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name does not point at unwritten
    // data.
    bool ok = ::fsync(fd) == 0;
    // Closing comes first in the expression so that it also runs after a failed fsync.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Makes the rename itself durable. False here means the new content is in place but may not
    // survive a power cut.
    return syncFolder(file.parent_path().empty() ? fs::path(".") : file.parent_path());
}

bool Files::syncFolder(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
    // The page copies the whole documents folder to IndexedDB after a pass that synced a file;
    // a folder has nothing of its own to flush there.
    (void)folder;
    return true;
#else
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder and answer with these errors, which count as success.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    return ::close(fd) == 0 && ok;
#endif
}

std::vector<std::string> Files::removeStaleTemporaries(const fs::path& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // An error on one entry stays apart from ec, so it does not end the walk.
        std::error_code one;
        if (p.extension() != ".tmp" || !it->is_regular_file(one)) continue;
        if (fs::remove(p, one)) removed.push_back(p.filename().string());
    }
    return removed;
}

}  // namespace engine
