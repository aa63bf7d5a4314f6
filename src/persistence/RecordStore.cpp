#include "persistence/RecordStore.h"

#include <algorithm>

#include "persistence/RecordCodec.h"
#include "persistence/RecordIntegrity.h"

namespace persistence {

namespace fs = std::filesystem;
using engine::Files;

namespace {

const char* const kIdError = "The param id must be a string(non-empty)!";
const char* const kPathError = "Error: Can not path for file.";
const char* const kNoFileError = "Error: Can not load a non-existent file.";
const char* const kResourceBaseError =
    "Error: The resource directory is not asked for by its platform name; use the empty base \"\" instead.";
const char* const kFixIt = "Fix it! ( Will loss all data! )";

fs::path hashPathOf(const fs::path& content) {
    fs::path p = content;
    p.replace_extension(".hash");
    return p;
}

fs::path backupOf(const fs::path& file) {
    fs::path p = file;
    p += ".bak";
    return p;
}

// Ids and paths name files inside the base directory and nothing else: no separators in an id,
// no ".." anywhere, no NUL, so a record can never read or write outside its folder.
bool safeId(const std::string& id) {
    return id != "." && id != ".." && id.find_first_of("/\\", 0) == std::string::npos &&
           id.find('\0') == std::string::npos;
}

bool safePath(const std::string& path) {
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

void checkKey(const RecordKey& key) {
    if (auto reason = key.invalidReason())
        throw RecordStoreError("ERROR: The name " + *reason + " [name: " + key.pathText() + "]");
}

// -1, 0, 1 for two numbers or two texts; nothing for values that do not compare.
std::optional<int> compare(const RecordValue& a, const RecordValue& b) {
    if (a.isNumber() && b.isNumber())
        return *a.number() < *b.number() ? -1 : (*a.number() > *b.number() ? 1 : 0);
    if (a.isText() && b.isText())
        return a.text()->compare(*b.text()) < 0 ? -1 : (*a.text() == *b.text() ? 0 : 1);
    return std::nullopt;
}

// The copy is a second name for the file just written (already on disk, so no second write or
// flush); the next save renames a new file over the first name and leaves the copy alone. Where
// hard links are not available the bytes are written again.
void keepCopy(const fs::path& file, const std::string& content) {
    const fs::path copy = backupOf(file);
    fs::path tmp = copy;
    tmp += ".tmp";
    std::error_code ec;
    fs::remove(tmp, ec);
    fs::create_hard_link(file, tmp, ec);
    if (!ec) fs::rename(tmp, copy, ec);
    if (ec) {
        fs::remove(tmp, ec);
        Files::writeAtomically(copy, content);
    }
}

void removeQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

}  // namespace

// ---- Record ---------------------------------------------------------------------------------

const RecordValue* Record::find(const RecordKey& key) const {
    auto it = data.find(key);
    return it == data.end() ? nullptr : &it->second;
}

const RecordReserved& Record::checkedReserved() const {
    // A destroyed record has no id left, which is what the id check says.
    if (!bookkeeping) throw RecordStoreError(kIdError);
    return *bookkeeping;
}

bool Record::load() {
    const RecordReserved& r = checkedReserved();
    return store.loadInto(*this, {r.id, r.path, r.baseDir, r.relativePath, r.fullPath});
}

bool Record::load(const std::string& id, const std::string& path, const RecordBase& base) {
    checkedReserved();
    return store.loadInto(*this, store.locate(id, path, base));
}

void Record::save() {
    if (bookkeeping) store.saveRecord(*this);
}

void Record::set(const RecordKey& key, RecordValue value) {
    checkKey(key);
    data[key] = std::move(value);
}

std::optional<RecordValue> Record::get(const RecordKey& key) const {
    checkKey(key);
    if (const RecordValue* v = find(key)) return *v;
    return std::nullopt;
}

bool Record::hasValue(const RecordKey& key) const {
    checkKey(key);
    return find(key) != nullptr;
}

void Record::setIfNew(const RecordKey& key, RecordValue value) {
    checkKey(key);
    data.try_emplace(key, std::move(value));
}

void Record::setIfHigher(const RecordKey& key, RecordValue value) {
    checkKey(key);
    const RecordValue* old = find(key);
    if (!old || compare(*old, value) == -1) data[key] = std::move(value);
}

void Record::setIfLower(const RecordKey& key, RecordValue value) {
    checkKey(key);
    const RecordValue* old = find(key);
    if (!old || compare(*old, value) == 1) data[key] = std::move(value);
}

bool Record::isValueHigher(const RecordKey& a, const RecordKey& b) const {
    checkKey(a);
    checkKey(b);
    const RecordValue *va = find(a), *vb = find(b);
    return va && vb && compare(*va, *vb) == 1;
}

bool Record::isValueLower(const RecordKey& a, const RecordKey& b) const {
    checkKey(a);
    checkKey(b);
    const RecordValue *va = find(a), *vb = find(b);
    return va && vb && compare(*va, *vb) == -1;
}

bool Record::isValueEqual(const RecordKey& a, const RecordKey& b) const {
    checkKey(a);
    checkKey(b);
    const RecordValue *va = find(a), *vb = find(b);
    return va && vb && *va == *vb;
}

void Record::increment(const RecordKey& key, double amount) {
    checkKey(key);
    RecordValue* v = data.count(key) ? &data[key] : nullptr;
    if (!v || v->boolean() == false) v = &(data[key] = RecordValue(0));
    if (auto n = v->number()) *v = RecordValue(*n + amount);
}

void Record::decrement(const RecordKey& key, double amount) { increment(key, -amount); }

void Record::deleteFile() { store.deleteContent(checkedReserved()); }

std::pair<fs::path, std::string> Record::getFilename() const {
    const RecordReserved& r = checkedReserved();
    return {r.fullPath, r.relativePath};
}

void Record::setSync(bool on) { store.syncSettings[checkedReserved().fullPath.string()] = on; }

bool Record::getSync() const {
    auto it = store.syncSettings.find(checkedReserved().fullPath.string());
    return it == store.syncSettings.end() ? true : it->second;  // backed up unless told otherwise
}

void Record::destroy() {
    data.clear();
    bookkeeping.reset();
    autoSave = false;
}

Record& Record::encrypt() {
    if (bookkeeping) bookkeeping->encrypt = true;
    return *this;
}

// ---- RecordStore ----------------------------------------------------------------------------

RecordStore::RecordStore(Files& files, engine::Log& log, engine::Alerts& alerts, engine::System& system,
                         engine::AppEvents& events)
    : files(files), log(log), alerts(alerts), system(system), events(events) {
    listener = events.add([this](engine::AppEvents::Kind kind) {
        using K = engine::AppEvents::Kind;
        if (kind == K::Suspend || kind == K::Exit || kind == K::LowMemory) saveAll();
    });
}

RecordStore::~RecordStore() {
    events.remove(listener);
    // An alert still up would answer into a store that is gone.
    for (int id : shownAlerts) alerts.cancel(id);
}

RecordStore::Location RecordStore::locate(const std::string& id, const std::string& path,
                                          const RecordBase& base) const {
    if (id.empty()) throw RecordStoreError(kIdError);
    Files::Base where = Files::Base::Documents;
    if (base.platform) {
        if (*base.platform == Files::Base::Resource) throw RecordStoreError(kResourceBaseError);
    } else if (base.name) {
        if (!base.name->empty()) throw RecordStoreError(kPathError);
        where = Files::Base::Resource;
    }
    if (!safeId(id) || !safePath(path)) throw RecordStoreError(kPathError);
    std::string relative = path + "/" + id + ".json";
    fs::path full = files.dir(where) / fs::path(relative).relative_path();
    return {id, path, where, relative, full.lexically_normal()};
}

RecordStore::Loaded RecordStore::create(const std::string& id, const std::string& path,
                                        const RecordBase& base) {
    Location at = locate(id, path, base);
    RecordReserved r{at.id, at.path, at.base, at.relativePath, at.fullPath, false};
    records.push_back(std::unique_ptr<Record>(new Record(*this, std::move(r))));
    Record& record = *records.back();
    bool ok = loadInto(record, at);
    return {record, ok};
}

RecordStore::Loaded RecordStore::load(const std::optional<std::string>& id, const std::string& path,
                                      const RecordBase& base) {
    if (!id) throw RecordStoreError(kNoFileError);
    return create(*id, path, base);
}

RecordStore& RecordStore::DeveloperMode() {
    devMode = true;
    return *this;
}

void RecordStore::saveAll() {
    for (auto& r : records)
        if (r->autoSaves()) saveRecord(*r);
}

bool RecordStore::loadInto(Record& record, const Location& from) {
    std::optional<std::string> content = Files::readAll(from.fullPath);
    if (!content) return true;
    const fs::path hashPath = hashPathOf(from.fullPath);

    const std::optional<std::string> hash = Files::readAll(hashPath);
    int code = devMode ? 0 : integrityCode(from.id, *content, hash);
    if (code != 0) {
        // A save cut between its two files leaves a pair that does not belong together. Every save
        // leaves a copy of the pair it wrote whole beside it; one of the mixes of the two pairs is
        // the last record saved whole, even after a second cut while the copy was being written.
        const auto oldContent = Files::readAll(backupOf(from.fullPath));
        const auto oldHash = Files::readAll(backupOf(hashPath));
        const std::pair<const std::optional<std::string>*, const std::optional<std::string>*> mixes[] = {
            {&oldContent, &oldHash}, {&oldContent, &hash}, {&content, &oldHash}};
        for (auto [c, h] : mixes) {
            if (*c && pairIsWhole(from.id, **c, *h)) {
                log.prt(
                    "RecordStore: " + from.fullPath.string() +
                    " does not match its integrity file (a save was cut short); loaded the last whole save");
                content = **c;
                code = 0;
                break;
            }
        }
    }
    if (code != 0) showCorrupted(record, code, from);

    std::string why;
    std::optional<RecordMap> decoded = decodeContent(*content, code != 0, &why);
    if (!decoded) {
        log.prt("RecordStore: " + from.fullPath.string() + ": content is " + why +
                "; loaded as an empty record");
        return code == 0;
    }
    for (auto& [key, value] : *decoded) record.data[key] = std::move(value);
    return code == 0;
}

void RecordStore::showCorrupted(Record& record, int code, const Location& from) {
    // The record now holds blanked values: a suspend or low-memory save while the alert waits
    // would write them over the very files the alert is about, and "OK" could no longer leave
    // them as they were.
    record.autoSave = false;
    std::vector<std::string> buttons{"OK"};
    if (from.base != Files::Base::Resource) buttons.push_back(kFixIt);
    fs::path failed = from.fullPath;
    Record* target = &record;
    int id = alerts.show("ERROR:" + std::to_string(code), "File: \"" + failed.string() + "\" is corrupted!",
                         std::move(buttons), [this, failed, target](int button) {
                             if (button == 2) {
                                 removeQuietly(failed);
                                 removeQuietly(backupOf(failed));
                                 removeQuietly(backupOf(hashPathOf(failed)));
                             }
                             target->autoSave = false;
                             system.requestExit();
                         });
    shownAlerts.push_back(id);
}

void RecordStore::saveRecord(Record& record) {
    const RecordReserved& r = *record.bookkeeping;
    // Shipped data is read-only to the game, even where the desktop would let us write it.
    if (r.baseDir == Files::Base::Resource) return;
    const std::string content = encodeContent(record.data, log);
    const std::string integrity = integrityText(r.id, r.encrypt, content);
    if (!files.ensureDocumentsDir()) return;
    std::error_code ec;
    if (!r.path.empty()) fs::create_directories(r.fullPath.parent_path(), ec);

    const fs::path hashPath = hashPathOf(r.fullPath);
    const auto oldContent = Files::readAll(r.fullPath);
    if (oldContent == content && Files::readAll(hashPath) == integrity) return;  // nothing changed since

    // Each file is replaced whole, but the two renames are not one step. Content goes first
    // (cut there, a record without verification still loads its newest whole content); on the
    // very first save the integrity file goes first, so a cut never leaves content without its
    // integrity file, which would fail every later load with code 1.
    bool written =
        oldContent
            ? Files::writeAtomically(r.fullPath, content) && Files::writeAtomically(hashPath, integrity)
            : Files::writeAtomically(hashPath, integrity) && Files::writeAtomically(r.fullPath, content);
    // The copy of the pair just written whole is what a load falls back to when the next save is
    // cut between its two files.
    if (written) {
        keepCopy(r.fullPath, content);
        keepCopy(hashPath, integrity);
    }
}

void RecordStore::deleteContent(const RecordReserved& r) {
    std::string result;
    if (r.baseDir == Files::Base::Resource) {
        result = "false: the resource directory is read-only";
    } else {
        std::error_code ec;
        bool removed = fs::remove(r.fullPath, ec);
        result = removed ? "true" : "false: " + (ec ? ec.message() : std::string("no such file"));
        // The backup is part of the content: a deleted record must not come back from it.
        removeQuietly(backupOf(r.fullPath));
        removeQuietly(backupOf(hashPathOf(r.fullPath)));
    }
    log.prt("RecordStore:delete " + result);
}

}  // namespace persistence
