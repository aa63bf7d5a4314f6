#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Alerts.h"
#include "engine/AppEvents.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/System.h"
#include "persistence/RecordValue.h"

namespace persistence {

// Raised for faulty arguments only (a bad id, key, base or path); the message is the fixed text
// callers and logs know. Everything else the store does reports through its results and the log.
class RecordStoreError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Where a record's files live: the documents directory unless told otherwise. The resource
// directory is asked for with the empty base ""; naming it by the platform's own name
// (engine::Files::Base::Resource) is refused, so every reader of shipped data says it the same way.
class RecordBase {
public:
    RecordBase() = default;
    RecordBase(engine::Files::Base platformBase) : platform(platformBase) {}
    RecordBase(std::string name) : name(std::move(name)) {}
    RecordBase(const char* name) : name(name) {}

    static RecordBase documents() { return RecordBase(); }
    static RecordBase resource() { return RecordBase(""); }

private:
    friend class RecordStore;
    class RecordFiles;
    std::optional<engine::Files::Base> platform;
    std::optional<std::string> name;
};

// A record's bookkeeping, never saved.
struct RecordReserved {
    std::string id;    // names the two files and keys their marks
    std::string path;  // sub-folder of the base directory, "" for the base itself
    engine::Files::Base baseDir = engine::Files::Base::Documents;
    std::string relativePath;        // path + "/" + id + ".json"
    std::filesystem::path fullPath;  // the content file on disk
    bool encrypt = false;            // the next save asks every later load to verify the content
};

class RecordStore;
class RecordFiles;

// One keyed record: a root map saved whole as a JSON content file with an integrity file beside
// it. Callers fill the top-level fields directly (operator[], fields()) or through the checked
// operations below, then save. Records are made and owned by a RecordStore and live as long as it.
class Record {
public:
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // Direct access to the top-level fields, unchecked, like assigning a field of the record.
    RecordMap& fields() { return data; }
    const RecordMap& fields() const { return data; }
    RecordValue& operator[](const RecordKey& key) { return data[key]; }
    const RecordValue* find(const RecordKey& key) const;

    // Loading merges what the files hold into the fields; false only when the integrity check
    // failed (the fields then hold the blanked content and the corrupted-file alert is up).
    bool load();
    // Reads another record's files (checked with that id and base) into this one; the bookkeeping
    // stays, so a later save writes this record's own files.
    bool load(const std::string& id, const std::string& path = "", const RecordBase& base = {});
    // Writes both files; false when they could not be written (the store's write-failure
    // handler has heard of it). Nothing changed since the last save counts as written.
    bool save();

    // Checked field operations: the key must be non-empty text or a positive number.
    void set(const RecordKey& key, RecordValue value);
    std::optional<RecordValue> get(const RecordKey& key) const;
    bool hasValue(const RecordKey& key) const;
    void setIfNew(const RecordKey& key, RecordValue value);
    // Numbers compare as numbers and texts as texts; values of different kinds never compare.
    void setIfHigher(const RecordKey& key, RecordValue value);
    void setIfLower(const RecordKey& key, RecordValue value);
    bool isValueHigher(const RecordKey& a, const RecordKey& b) const;
    bool isValueLower(const RecordKey& a, const RecordKey& b) const;
    // True when both keys hold values and the values are equal.
    bool isValueEqual(const RecordKey& a, const RecordKey& b) const;
    // A missing or false value becomes 0 first; a number then moves by the amount; anything else stays.
    void increment(const RecordKey& key, double amount = 1);
    void decrement(const RecordKey& key, double amount = 1);

    void clear() { data.clear(); }
    // Removes the content file (and its backup); the integrity file and the fields stay.
    void deleteFile();
    // Moves the content and integrity files (and their backups) aside under a dated name, kept
    // for inspection and never removed; the fields stay and a later save writes a new pair.
    // Returns the content file's new name; empty when there was no file or it could not be
    // moved (then this run never saves over it).
    std::string keepAside();
    // Full path and relative path of the content file.
    std::pair<std::filesystem::path, std::string> getFilename() const;
    // Whether the platform's cloud backup takes the content file. The desktop has none, so the
    // setting is kept by the store for the run.
    void setSync(bool on);
    bool getSync() const;
    // Empties the record and drops its bookkeeping; it is no longer saved or loaded.
    void destroy();
    Record& encrypt();

    // Null after destroy.
    const RecordReserved* reserved() const { return bookkeeping ? &*bookkeeping : nullptr; }
    bool autoSaves() const { return autoSave && bookkeeping; }

private:
    friend class RecordStore;
    class RecordFiles;
    Record(RecordStore& store, RecordReserved reserved) : store(store), bookkeeping(std::move(reserved)) {}
    const RecordReserved& checkedReserved() const;

    RecordStore& store;
    std::optional<RecordReserved> bookkeeping;
    RecordMap data;
    bool autoSave = true;
};

// The record store: makes and owns records, saves them all when the application is suspended,
// exits or runs low on memory, and stops the application behind an alert when a file fails its
// integrity check. Developer mode is one switch for the whole store: once on, loads skip the check.
class RecordStore {
public:
    RecordStore(engine::Files& files, engine::Log& log, engine::Alerts& alerts, engine::System& system,
                engine::AppEvents& events);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    struct Loaded {
        Record& record;
        bool ok;  // false only when the integrity check failed
    };

    Loaded create(const std::string& id, const std::string& path = "", const RecordBase& base = {});
    // As create; an absent id is "a non-existent file".
    Loaded load(const std::optional<std::string>& id, const std::string& path = "",
                const RecordBase& base = {});
    // Turns developer mode on for the rest of the run; returns the store so it can be chained.
    RecordStore& DeveloperMode();
    bool developerMode() const { return devMode; }

    // The automatic save: every record that still takes part.
    void saveAll();

    // No record the game writes comes near this; a content file larger than it (a board document
    // of a million forts, garbage appended to a save) is refused before it is read, as one that
    // cannot be opened.
    static constexpr std::uintmax_t maxContentBytes = 4u << 20;

    // Called for every save that could not be written; null ignores them.
    void setWriteFailureHandler(std::function<void()> handler) { onWriteFailure = std::move(handler); }
    // Names the files of a record that cannot be read when they are kept aside; UTC date and
    // time by default.
    void setStamp(std::function<std::string()> stamp) { stampNow = std::move(stamp); }

private:
    friend class Record;
    struct Location {
        std::string id;
        std::string path;
        engine::Files::Base base;
        std::string relativePath;
        std::filesystem::path fullPath;
    };

    Location locate(const std::string& id, const std::string& path, const RecordBase& base) const;
    bool loadInto(Record& record, const Location& from);
    bool loadUnreadable(Record& record, const Location& from, const RecordFiles& files);
    void reportUnreadableBackup(const Location& from, const RecordFiles& files);
    // The record's copy, decoded and put back in place, with one alert saying so; absent when
    // there is no whole copy. `setAside` first moves what is at the content path aside.
    std::optional<RecordMap> restoreBackup(const Location& from, const RecordFiles& files,
                                           const std::string& why, bool setAside);
    void keepDamagedAside(Record& record, const Location& from);
    // The renames of keepAside and keepDamagedAside; the moved content file, or empty with ec set.
    std::filesystem::path moveAside(Record& record, const std::filesystem::path& content,
                                    std::error_code& ec);
    bool saveRecord(Record& record);
    bool writeFailed(const RecordReserved& r);
    void deleteContent(const RecordReserved& r);
    void showCorrupted(Record& record, int code, const Location& from);

    engine::Files& files;
    engine::Log& log;
    engine::Alerts& alerts;
    engine::System& system;
    engine::AppEvents& events;
    int listener = 0;
    bool devMode = false;
    std::vector<std::unique_ptr<Record>> records;
    std::vector<int> shownAlerts;
    std::map<std::string, bool> syncSettings;
    std::function<void()> onWriteFailure;
    std::function<std::string()> stampNow;
};

}  // namespace persistence
