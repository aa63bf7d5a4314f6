#include "persistence/SqliteDb.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/Files.h"
#include "engine/Log.h"

namespace persistence {

namespace fs = std::filesystem;

namespace {

// SQLite's companions of a database file; a hot journal left beside a fresh file would be
// replayed into it, so they travel with the file they belong to.
constexpr const char* sidecarSuffixes[] = {"-journal", "-wal", "-shm"};

// Decides whether openChecked may move the file. The mask drops the extended part of a code:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT, so it counts as damage. Busy,
// I/O and permission errors come out as Unavailable.
SqliteDb::Check classify(int code) {
    code &= 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? SqliteDb::Check::Damaged
                                                           : SqliteDb::Check::Unavailable;
}

fs::path withSuffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    // += extends the file name itself, where / would add a path component: data.db becomes
    // data.db-wal, the name SQLite looks for.
    p += suffix;
    return p;
}

bool takenName(const fs::path& candidate) {
    std::error_code ec;
    // symlink_status looks at the link and not its target, so a dangling link also counts as
    // taken.
    if (fs::exists(fs::symlink_status(candidate, ec))) return true;
    for (const char* s : sidecarSuffixes)
        if (fs::exists(fs::symlink_status(withSuffix(candidate, s), ec))) return true;
    return false;
}

// With the stamp S, data.db becomes data.damaged-S.db, then data.damaged-S-2.db if that is taken.
// A name whose journal names are in use is passed over too, since moveAside would rename onto
// them.
fs::path freeDamagedName(const fs::path& file, const std::string& stamp) {
    const std::string stem = file.stem().string() + ".damaged-" + stamp;
    const std::string ext = file.extension().string();
    fs::path candidate = file.parent_path() / (stem + ext);
    for (int n = 2; takenName(candidate); ++n)
        candidate = file.parent_path() / (stem + "-" + std::to_string(n) + ext);
    return candidate;
}

// Renames the file and then whatever journal files it has; the file itself must move or
// nothing is done.
bool moveAside(const fs::path& file, const fs::path& target) {
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return false;
    for (const char* s : sidecarSuffixes) {
        fs::path from = withSuffix(file, s);
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, withSuffix(target, s), ec);
    }
    engine::Files::syncFolder(file.parent_path());
    return true;
}

std::string describe(int code) { return sqlite3_errstr(code); }

bool syncFile(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    // close runs before ok is tested, so the descriptor is released even when fsync failed.
    return ::close(fd) == 0 && ok;
}

// A backup is only worth restoring when it is a database that passes the same check.
bool soundBackup(const fs::path& backup) {
    std::error_code ec;
    if (backup.empty() || !fs::is_regular_file(backup, ec)) return false;
    SqliteDb copy(backup, SqliteDb::Access::ReadOnly);
    return copy.isOpen() && copy.quickCheck() == SqliteDb::Check::Ok;
}

// The backup's bytes become the live file in one rename; the backup itself stays as it was.
bool restoreFrom(const fs::path& backup, const fs::path& file) {
    std::optional<std::string> bytes = engine::Files::readAll(backup);
    return bytes && engine::Files::writeAtomically(file, *bytes);
}

enum class FileState { Missing, Empty, NotAFile, Present };

FileState fileState(const fs::path& file) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (ec || !fs::exists(st)) return FileState::Missing;
    if (!fs::is_regular_file(fs::status(file, ec)) || ec) return FileState::NotAFile;
    if (fs::file_size(file, ec) == 0 && !ec) return FileState::Empty;
    return FileState::Present;
}

// Copies a sound backup into place and opens it; Failed (and the copy removed) when the copy does
// not open and pass the check after all.
SqliteDb::Opened restoreInto(const fs::path& file, const fs::path& backup, engine::Log&) {
    SqliteDb::Opened result;
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(backup, ec);
    if (!restoreFrom(backup, file)) return result;
    SqliteDb restored(file);
    if (restored.isOpen() && restored.quickCheck() == SqliteDb::Check::Ok) {
        result.db = std::move(restored);
        result.outcome = SqliteDb::Outcome::RestoredBackup;
        if (!ec) result.backupWritten = written;
        return result;
    }
    restored.close();
    fs::remove(file, ec);
    return result;
}

}  // namespace

// --- Statement ---

Statement::~Statement() {
    if (stmt) sqlite3_finalize(stmt);
}

// The source keeps a null stmt, so its destructor finalizes nothing and the handle has one owner.
Statement::Statement(Statement&& other) noexcept
    : stmt(std::exchange(other.stmt, nullptr)), bindFailed(other.bindFailed), stepFailed(other.stepFailed) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        if (stmt) sqlite3_finalize(stmt);
        stmt = std::exchange(other.stmt, nullptr);
        bindFailed = other.bindFailed;
        stepFailed = other.stepFailed;
    }
    return *this;
}

Statement& Statement::checkBind(int rc) {
    if (rc != SQLITE_OK) bindFailed = true;
    return *this;
}

// Without this overload an int argument would be ambiguous, as it converts equally well to int64_t
// and to double.
Statement& Statement::bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }

Statement& Statement::bind(int index, int64_t value) {
    if (!stmt) return *this;
    return checkBind(sqlite3_bind_int64(stmt, index, value));
}

Statement& Statement::bind(int index, double value) {
    if (!stmt) return *this;
    return checkBind(sqlite3_bind_double(stmt, index, value));
}

Statement& Statement::bind(int index, std::string_view value) {
    if (!stmt) return *this;
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the viewed text may go away before
    // the statement is stepped.
    return checkBind(
        sqlite3_bind_text64(stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
    if (!stmt) return *this;
    return checkBind(sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

Statement& Statement::bind(int index, std::nullptr_t) {
    if (!stmt) return *this;
    return checkBind(sqlite3_bind_null(stmt, index));
}

// False means either that the rows are done or that something failed; failed() tells the two
// apart, as in run and quickCheck. After a failed step, further calls return false without
// stepping until reset.
bool Statement::next() {
    if (!ok() || stepFailed) return false;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) stepFailed = true;
    return false;
}

bool Statement::run() {
    // Rows are dropped, so a statement that returns some still runs to its end.
    while (next()) {
    }
    return !failed();
}

// Bound values survive a reset, so only changed parameters need binding again; bindFailed is kept
// as well. The result of sqlite3_reset is ignored because it repeats the last step's error, which
// next has already recorded.
void Statement::reset() {
    if (!stmt) return;
    sqlite3_reset(stmt);
    stepFailed = false;
}

int Statement::columnType(int column) const { return stmt ? sqlite3_column_type(stmt, column) : SQLITE_NULL; }

bool Statement::isNumber(int column) const {
    int t = columnType(column);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

int Statement::columnInt(int column) const { return stmt ? sqlite3_column_int(stmt, column) : 0; }

int64_t Statement::columnInt64(int column) const { return stmt ? sqlite3_column_int64(stmt, column) : 0; }

double Statement::columnDouble(int column) const { return stmt ? sqlite3_column_double(stmt, column) : 0.0; }

std::string Statement::columnText(int column) const {
    if (!stmt) return {};
    // The text is fetched before its length because the fetch may convert the value, and the
    // length must be that of the converted text. A NULL column reads as an empty string.
    const unsigned char* text = sqlite3_column_text(stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

std::string Statement::columnBlob(int column) const {
    if (!stmt) return {};
    const void* bytes = sqlite3_column_blob(stmt, column);
    if (!bytes) return {};
    return std::string(static_cast<const char*>(bytes),
                       static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// The count belongs to the connection: it is that of the latest INSERT, UPDATE or DELETE completed
// there, so read it before running another.
int Statement::changes() const { return stmt ? sqlite3_changes(sqlite3_db_handle(stmt)) : 0; }

// --- SqliteDb ---

SqliteDb::SqliteDb(const fs::path& file, Access access) {
    int flags =
        access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    openCode = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it has to be closed. With db
    // null, errorCode and errorMessage answer from openCode.
    if (openCode != SQLITE_OK) close();
}

SqliteDb::~SqliteDb() { close(); }

SqliteDb::SqliteDb(SqliteDb&& other) noexcept
    : db(std::exchange(other.db, nullptr)), openCode(other.openCode) {}

SqliteDb& SqliteDb::operator=(SqliteDb&& other) noexcept {
    if (this != &other) {
        close();
        db = std::exchange(other.db, nullptr);
        openCode = other.openCode;
    }
    return *this;
}

void SqliteDb::close() {
    // sqlite3_close_v2 defers the close until the last statement is finalized, so a Statement
    // that outlives its connection stays safe to destroy.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool SqliteDb::exec(const char* sql) {
    if (!db) return false;
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement SqliteDb::prepare(std::string_view sql) const {
    if (!db) return Statement();
    sqlite3_stmt* stmt = nullptr;
    // The length is passed along, so sql need not end in a zero byte. Only the first statement in
    // the text is compiled.
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        if (stmt) sqlite3_finalize(stmt);
        return Statement();
    }
    return Statement(stmt);
}

SqliteDb::Check SqliteDb::quickCheck() const {
    if (!db) return Check::Unavailable;
    Statement check = prepare("PRAGMA quick_check(1)");
    if (!check.ok()) return classify(errorCode());
    if (!check.next()) return check.failed() ? classify(errorCode()) : Check::Damaged;
    return check.columnText(0) == "ok" ? Check::Ok : Check::Damaged;
}

int SqliteDb::errorCode() const { return db ? (sqlite3_errcode(db) & 0xff) : (openCode & 0xff); }

std::string SqliteDb::errorMessage() const { return db ? sqlite3_errmsg(db) : describe(openCode); }

bool SqliteDb::backupTo(const fs::path& target) const {
    if (!db) return false;
    fs::path tmp = withSuffix(target, ".tmp");
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* out = nullptr;
    bool ok =
        sqlite3_open_v2(tmp.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // The copy is made on the side and flushed once below before it takes the backup's name, so
    // its own journal and syncs would only cost time.
    ok = ok && sqlite3_exec(out, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* copy = sqlite3_backup_init(out, "main", db, "main");
        ok = copy != nullptr && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
        if (copy) ok = sqlite3_backup_finish(copy) == SQLITE_OK && ok;
    }
    if (out) ok = sqlite3_close(out) == SQLITE_OK && ok;
    ok = ok && syncFile(tmp) && ::rename(tmp.c_str(), target.c_str()) == 0 &&
         engine::Files::syncFolder(target.parent_path());
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

SqliteDb::Opened SqliteDb::openChecked(const fs::path& file, engine::Log& log, const Stamp& stamp,
                                       const fs::path& backup) {
    const std::string prefix = "[SQLite]: " + file.filename().string() + " ";
    const bool hasBackup = !backup.empty();
    const bool backupWhole = hasBackup && soundBackup(backup);
    std::error_code ec;
    if (hasBackup && !backupWhole && fs::exists(fs::symlink_status(backup, ec)))
        log.prt(prefix + "has a backup that cannot be read (" + backup.filename().string() +
                "); it is replaced at the next good save");
    auto damagedName = [&] { return freeDamagedName(file, stamp ? stamp() : utcStamp()); };

    // A missing or empty file beside a whole backup is progress lost since the backup was made,
    // not a first start: the backup comes back rather than a fresh file, which the next result
    // would otherwise copy over the one sound copy left.
    const FileState state = fileState(file);
    if (backupWhole && (state == FileState::Missing || state == FileState::Empty)) {
        fs::path target;
        if (state == FileState::Empty) {
            target = damagedName();
            if (!moveAside(file, target)) target.clear();
        }
        Opened restored = restoreInto(file, backup, log);
        if (restored.outcome == Outcome::RestoredBackup) {
            log.prt(prefix + (state == FileState::Empty ? "was empty" : "was missing") + "; restored from " +
                    backup.filename().string());
            restored.movedTo = target;
            return restored;
        }
    }
    // A folder or some other thing in the place of a file the player's progress lives in (one
    // that is backed up) holds nothing of theirs: it is kept aside, and the backup, or else a
    // fresh file, takes the name. Other callers are left to find the file cannot be opened.
    if (state == FileState::NotAFile && hasBackup) {
        fs::path target = damagedName();
        if (!moveAside(file, target)) {
            log.prt(prefix + "is not a file and cannot be moved aside; nothing will be kept this session");
            return {};
        }
        Opened restored = backupWhole ? restoreInto(file, backup, log) : Opened{};
        if (restored.outcome == Outcome::RestoredBackup) {
            log.prt(prefix + "was not a file; kept as " + target.filename().string() + " and restored from " +
                    backup.filename().string());
            restored.movedTo = target;
            return restored;
        }
        SqliteDb fresh(file);
        if (fresh.isOpen() && fresh.quickCheck() == Check::Ok) {
            log.prt(prefix + "was not a file; kept as " + target.filename().string() +
                    " and a fresh one started");
            return {std::move(fresh), Outcome::ReplacedDamaged, target, std::nullopt};
        }
        return {};
    }

    Opened result;
    SqliteDb db(file);
    if (!db.isOpen()) {
        const std::string why = db.errorMessage();
        // Something that is not a file the game can open (a folder, a file it may not read) has
        // the player's progress only in its backup: it is kept aside and the backup comes back.
        fs::path target = damagedName();
        if (backupWhole && state == FileState::Present && moveAside(file, target)) {
            Opened restored = restoreInto(file, backup, log);
            if (restored.outcome == Outcome::RestoredBackup) {
                log.prt(prefix + "cannot be opened (" + why + "); kept as " + target.filename().string() +
                        " and restored from " + backup.filename().string());
                restored.movedTo = target;
                return restored;
            }
        }
        log.prt(prefix + "cannot be opened (" + why + "); nothing will be kept this session");
        return result;
    }
    Check check = db.quickCheck();
    if (check == Check::Ok) {
        result.db = std::move(db);
        result.outcome = Outcome::Opened;
        return result;
    }
    const std::string why = db.errorMessage();
    db.close();
    if (check == Check::Unavailable) {
        log.prt(prefix + "cannot be read now (" + why +
                "); left as it is, nothing will be kept this session");
        return result;
    }
    fs::path target = damagedName();
    if (!moveAside(file, target)) {
        log.prt(prefix + "is damaged (" + why +
                ") and cannot be moved aside; nothing will be kept this session");
        return result;
    }
    if (backupWhole) {
        Opened restored = restoreInto(file, backup, log);
        if (restored.outcome == Outcome::RestoredBackup) {
            log.prt(prefix + "was damaged (" + why + "); kept as " + target.filename().string() +
                    " and restored from " + backup.filename().string());
            restored.movedTo = target;
            return restored;
        }
    }
    SqliteDb fresh(file);
    if (!fresh.isOpen() || fresh.quickCheck() != Check::Ok) {
        log.prt(prefix + "was damaged (" + why + ") and kept as " + target.filename().string() +
                ", but a fresh one cannot be made (" + fresh.errorMessage() + ")");
        return result;
    }
    log.prt(prefix + "was damaged (" + why + "); kept as " + target.filename().string() +
            " and a fresh one started");
    result.db = std::move(fresh);
    result.outcome = Outcome::ReplacedDamaged;
    result.movedTo = target;
    return result;
}

// Gives 15 characters, eight for the date, a dash and six for the time. Two calls within one
// second return the same text, which freeDamagedName resolves by numbering.
std::string SqliteDb::utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

}  // namespace persistence
