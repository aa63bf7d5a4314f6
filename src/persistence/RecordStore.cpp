#include "persistence/RecordStore.h"

#include <algorithm>

#include "persistence/RecordCodec.h"
#include "persistence/RecordFiles.h"
#include "persistence/RecordIntegrity.h"
#include "persistence/SqliteDb.h"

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

bool Record::save() { return bookkeeping && store.saveRecord(*this); }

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

std::string Record::keepAside() {
    const fs::path content = checkedReserved().fullPath;
    std::error_code ec;
    if (!fs::exists(content, ec)) return "";
    const fs::path aside = store.moveAside(*this, content, ec);
    if (ec) return "";
    store.log.prt("RecordStore: " + content.string() + " kept as " + aside.filename().string());
    return aside.filename().string();
}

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
    const RecordFiles files(from.fullPath);
    const bool playersFiles = from.base == Files::Base::Documents;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(from.fullPath, ec);
    if (!ec && size > maxContentBytes) {
        log.prt("RecordStore: " + from.fullPath.string() + " is " + std::to_string(size) +
                " bytes, more than a record may hold; not read");
        return playersFiles ? loadUnreadable(record, from, files) : true;
    }
    const RecordFiles::Pair live = files.read();
    if (!live.content) return playersFiles ? loadUnreadable(record, from, files) : true;

    std::string content = *live.content;
    int code = devMode ? 0 : integrityCode(from.id, content, live.hash);
    if (code != 0) {
        // A save cut between its two files leaves a pair that does not belong together; one of
        // the mixes with the copy is the last record saved whole.
        if (auto whole = files.lastWholeContent(from.id, live)) {
            log.prt("RecordStore: " + from.fullPath.string() +
                    " does not match its integrity file (a save was cut short); loaded the last whole save");
            content = *whole;
            code = 0;
        }
    }
    if (code != 0) showCorrupted(record, code, from);
    if (code == 0 && playersFiles) reportUnreadableBackup(from, files);

    std::string why;
    std::optional<RecordMap> decoded = decodeContent(content, code != 0, &why);
    if (!decoded && code == 0 && playersFiles)
        decoded = restoreBackup(from, files, "was damaged (" + why + ")", false);
    if (!decoded) {
        log.prt("RecordStore: " + from.fullPath.string() + ": content is " + why +
                "; loaded as an empty record");
        if (code == 0) keepDamagedAside(record, from);
        return code == 0;
    }
    for (auto& [key, value] : *decoded) record.data[key] = std::move(value);
    return code == 0;
}

bool RecordStore::loadUnreadable(Record& record, const Location& from, const RecordFiles& files) {
    // No content file, or one that cannot be opened (a folder in its place, a file this user may
    // not read): the copy of the last whole save is what is left of the record, unless the record
    // never had one (a first start) or was deleted (which removes the copy too).
    const bool present = files.contentExists();
    std::optional<RecordMap> decoded =
        restoreBackup(from, files, present ? "could not be opened" : "was missing", present);
    if (decoded) {
        for (auto& [key, value] : *decoded) record.data[key] = std::move(value);
        return true;
    }
    if (present) {
        log.prt("RecordStore: " + from.fullPath.string() + " cannot be opened and has no whole backup");
        keepDamagedAside(record, from);
    }
    return true;
}

void RecordStore::reportUnreadableBackup(const Location& from, const RecordFiles& files) {
    const RecordFiles::Pair old = files.readBackup();
    std::error_code ec;
    const bool there = fs::exists(fs::symlink_status(files.contentBackup(), ec)) ||
                       fs::exists(fs::symlink_status(files.hashBackup(), ec));
    if (!there || (old.content && pairIsWhole(from.id, *old.content, old.hash))) return;
    log.prt("RecordStore: the backup of " + from.fullPath.string() +
            " cannot be read; it is replaced at the next save");
}

std::optional<RecordMap> RecordStore::restoreBackup(const Location& from, const RecordFiles& files,
                                                    const std::string& why, bool setAside) {
    // The copy holds the last pair that verified when it was written; with the integrity check
    // off (developer mode) a copy that decodes is the best there is.
    std::optional<RecordFiles::Pair> backup = files.wholeBackup(from.id, !devMode);
    if (!backup) return std::nullopt;
    std::optional<RecordMap> decoded = decodeContent(*backup->content, false);
    if (!decoded) return std::nullopt;
    // The copy becomes the live pair again, so the next start finds the record whole; what could
    // not be opened is kept beside it rather than written over.
    std::error_code ec;
    std::string kept;
    if (setAside) {
        const fs::path aside = files.setContentAside(stampNow ? stampNow() : SqliteDb::utcStamp(), ec);
        if (!ec) kept = "; the file that was there is kept as " + aside.filename().string();
    }
    const bool restored = (!setAside || !ec) && files.restore(*backup);
    log.prt("RecordStore: " + from.fullPath.string() + ": " + why +
            "; loaded its backup, the last whole save" + (restored ? ", and put it back in place" : "") +
            kept);
    const int id = alerts.show("",
                               "A file of your saved game, " + from.fullPath.filename().string() + ", " +
                                   why + ". It was restored from its last backup, so nothing is lost.",
                               {"OK"}, [](int) {});
    shownAlerts.push_back(id);
    return decoded;
}

fs::path RecordStore::moveAside(Record& record, const fs::path& content, std::error_code& ec) {
    const fs::path aside = RecordFiles(content).setAside(stampNow ? stampNow() : SqliteDb::utcStamp(), ec);
    if (ec) {
        record.autoSave = false;  // still there: must not be written over
        log.prt("RecordStore: " + content.string() + " cannot be moved aside (" + ec.message() +
                "); it is not saved over this run");
        return {};
    }
    return aside;
}

void RecordStore::keepDamagedAside(Record& record, const Location& from) {
    // Nothing could be read: the files are kept for the player under a dated name, never saved
    // over, and the player hears of it once. The record starts empty and later saves write a
    // new pair. Shipped data is never touched: its readers report a damaged document themselves.
    if (from.base == Files::Base::Resource) return;
    std::error_code ec;
    const fs::path aside = moveAside(record, from.fullPath, ec);
    if (!ec)
        log.prt("RecordStore: " + from.fullPath.string() + " cannot be read; kept as " +
                aside.filename().string());
    int id = alerts.show("",
                         "Your saved game could not be read. The damaged file was kept as " +
                             (ec ? from.fullPath.filename().string() : aside.filename().string()) + ".",
                         {"OK"}, [](int) {});
    shownAlerts.push_back(id);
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
                                 std::error_code ec;
                                 RecordFiles(failed).removeContent(ec);
                             }
                             target->autoSave = false;
                             system.requestExit();
                         });
    shownAlerts.push_back(id);
}

bool RecordStore::saveRecord(Record& record) {
    const RecordReserved& r = *record.bookkeeping;
    // Shipped data is read-only to the game, even where the desktop would let us write it.
    if (r.baseDir == Files::Base::Resource) return true;
    const std::string content = encodeContent(record.data, log);
    const std::string integrity = integrityText(r.id, r.encrypt, content);
    if (!files.ensureDocumentsDir()) return writeFailed(r);
    std::error_code ec;
    if (!r.path.empty()) fs::create_directories(r.fullPath.parent_path(), ec);
    if (RecordFiles(r.fullPath).write(content, integrity) == RecordFiles::Written::Failed)
        return writeFailed(r);
    return true;
}

bool RecordStore::writeFailed(const RecordReserved& r) {
    log.prt("RecordStore: " + r.fullPath.string() + " cannot be written");
    if (onWriteFailure) onWriteFailure();
    return false;
}

void RecordStore::deleteContent(const RecordReserved& r) {
    std::string result;
    if (r.baseDir == Files::Base::Resource) {
        result = "false: the resource directory is read-only";
    } else {
        // The copies are part of the content: a deleted record must not come back from them.
        std::error_code ec;
        bool removed = RecordFiles(r.fullPath).removeContent(ec);
        result = removed ? "true" : "false: " + (ec ? ec.message() : std::string("no such file"));
    }
    log.prt("RecordStore:delete " + result);
}

}  // namespace persistence
