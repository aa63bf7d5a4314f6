#include "persistence/RecordFiles.h"

#include <utility>

#include "engine/Files.h"
#include "persistence/RecordIntegrity.h"

namespace persistence {

namespace fs = std::filesystem;
using engine::Files;

namespace {

fs::path withBak(const fs::path& file) {
    fs::path p = file;
    p += ".bak";
    return p;
}

fs::path hashOf(const fs::path& content) {
    fs::path p = content;
    p.replace_extension(".hash");
    return p;
}

// "Game.json" -> "Game.damaged-20261225-101500.json", numbered when that name is taken.
fs::path damagedName(const fs::path& file, const std::string& stamp) {
    const std::string stem = file.stem().string() + ".damaged-" + stamp;
    fs::path candidate = file.parent_path() / (stem + file.extension().string());
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = file.parent_path() / (stem + "-" + std::to_string(n) + file.extension().string());
    return candidate;
}

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

RecordFiles::RecordFiles(fs::path content) : content(std::move(content)) {}

fs::path RecordFiles::hashPath() const { return hashOf(content); }
fs::path RecordFiles::contentBackup() const { return withBak(content); }
fs::path RecordFiles::hashBackup() const { return withBak(hashPath()); }

RecordFiles::Pair RecordFiles::read() const { return {Files::readAll(content), Files::readAll(hashPath())}; }

RecordFiles::Pair RecordFiles::readBackup() const {
    return {Files::readAll(contentBackup()), Files::readAll(hashBackup())};
}

bool RecordFiles::contentExists() const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(content, ec));
}

std::optional<std::string> RecordFiles::lastWholeContent(const std::string& id, const Pair& live) const {
    const Pair old = readBackup();
    const std::pair<const std::optional<std::string>*, const std::optional<std::string>*> mixes[] = {
        {&old.content, &old.hash}, {&old.content, &live.hash}, {&live.content, &old.hash}};
    for (auto [c, h] : mixes)
        if (*c && pairIsWhole(id, **c, *h)) return **c;
    return std::nullopt;
}

std::optional<RecordFiles::Pair> RecordFiles::wholeBackup(const std::string& id, bool verify) const {
    Pair old = readBackup();
    if (!old.content || (verify && !pairIsWhole(id, *old.content, old.hash))) return std::nullopt;
    return old;
}

RecordFiles::Written RecordFiles::write(const std::string& contentText, const std::string& integrity) const {
    const fs::path hash = hashPath();
    const std::optional<std::string> oldContent = Files::readAll(content);
    const bool unchanged = oldContent == contentText && Files::readAll(hash) == integrity;
    if (!unchanged) {
        // Each file is replaced whole, but the two renames are not one step. Content goes first
        // (cut there, a record without verification still loads its newest whole content); on
        // the very first save the integrity file goes first, so a cut never leaves content
        // without its integrity file, which would fail every later load with code 1.
        const bool written =
            oldContent
                ? Files::writeAtomically(content, contentText) && Files::writeAtomically(hash, integrity)
                : Files::writeAtomically(hash, integrity) && Files::writeAtomically(content, contentText);
        if (!written) return Written::Failed;
        // Only a pair read back from disk as written replaces the copy, so the copy is always the
        // pair that verified last.
        if (Files::readAll(content) != contentText || Files::readAll(hash) != integrity)
            return Written::Failed;
    }
    // The copy is what a load falls back to when the next save is cut between its two files, or
    // when the live file is damaged later. It is a file of its own, written like any other: a
    // second name for the live file would share its bytes, and damage would be in both.
    const Pair old = readBackup();
    if (old.content != contentText && !Files::writeAtomically(contentBackup(), contentText))
        return Written::Failed;
    if (old.hash != integrity && !Files::writeAtomically(hashBackup(), integrity)) return Written::Failed;
    return unchanged ? Written::Unchanged : Written::Written;
}

bool RecordFiles::restore(const Pair& pair) const {
    if (!pair.content) return false;
    // Content first, as a save: cut before the integrity file follows, the copy still pairs with it.
    if (!Files::writeAtomically(content, *pair.content)) return false;
    return !pair.hash || Files::writeAtomically(hashPath(), *pair.hash);
}

fs::path RecordFiles::setAside(const std::string& stamp, std::error_code& ec) const {
    const fs::path aside = damagedName(content, stamp);
    fs::rename(content, aside, ec);
    if (ec) return {};
    const fs::path asideHash = hashOf(aside);
    std::error_code quiet;  // the integrity file and the copies may not exist
    fs::rename(hashPath(), asideHash, quiet);
    fs::rename(contentBackup(), withBak(aside), quiet);
    fs::rename(hashBackup(), withBak(asideHash), quiet);
    Files::syncFolder(content.parent_path());
    return aside;
}

fs::path RecordFiles::setContentAside(const std::string& stamp, std::error_code& ec) const {
    const fs::path aside = damagedName(content, stamp);
    fs::rename(content, aside, ec);
    if (ec) return {};
    Files::syncFolder(content.parent_path());
    return aside;
}

bool RecordFiles::removeContent(std::error_code& ec) const {
    const bool removed = fs::remove(content, ec);
    removeQuietly(contentBackup());
    removeQuietly(hashBackup());
    return removed;
}

}  // namespace persistence
