#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Log;
}

namespace persistence {

// One prepared statement, finalized when it goes out of scope. Binding is chainable and a failed
// bind is remembered, so a statement with a value that did not bind never runs: callers write
// `db.prepare(sql).bind(1, name).bind(2, value).run()` and look at one result.
// Parameter and column indexes are SQLite's own (parameters from 1, columns from 0).
class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* stmt) : stmt(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // False for a statement that failed to prepare or had a value that failed to bind.
    bool ok() const { return stmt != nullptr && !bindFailed; }

    Statement& bind(int index, int value);
    Statement& bind(int index, int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bind(int index, std::nullptr_t);
    // Bytes kept as they are (a blob), where bind(std::string_view) stores text.
    Statement& bindBlob(int index, std::string_view bytes);

    // Steps once: true while there is a row to read; false at the end or on any failure
    // (failed() tells the two apart).
    bool next();
    // Steps to the end; true only when the statement completed.
    bool run();
    bool failed() const { return stepFailed || !ok(); }
    // Makes the statement ready to run again; bindings are kept until they are rebound.
    void reset();

    int columnCount() const { return stmt ? sqlite3_column_count(stmt) : 0; }
    int columnType(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    bool isNumber(int column) const;
    bool isNull(int column) const { return columnType(column) == SQLITE_NULL; }
    int columnInt(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;  // "" for NULL
    std::string columnBlob(int column) const;  // the bytes of a blob (or of a text), "" for NULL

    // How many rows the last completed INSERT/UPDATE/DELETE touched.
    int changes() const;

private:
    Statement& checkBind(int rc);

    sqlite3_stmt* stmt = nullptr;
    bool bindFailed = false;
    bool stepFailed = false;
};

// One open SQLite connection, closed when it goes out of scope. Shared by the game's small
// databases (progress, audio levels, review prompt). Nothing here throws: a connection that did
// not open is simply closed, and every statement on it fails quietly.
class SqliteDb {
public:
    enum class Access { ReadWriteCreate, ReadOnly };
    // What PRAGMA quick_check found. Unavailable means the file could not be looked at now
    // (locked by another program, I/O trouble): that says nothing about its contents, so such a
    // file must be left where it is.
    enum class Check { Ok, Damaged, Unavailable };
    enum class Outcome { Opened, ReplacedDamaged, RestoredBackup, Failed };
    struct Opened;
    // Names a moved-aside file; the default is the UTC date and time, "20261223-074232".
    using Stamp = std::function<std::string()>;

    SqliteDb() = default;
    explicit SqliteDb(const std::filesystem::path& file, Access access = Access::ReadWriteCreate);
    ~SqliteDb();
    SqliteDb(SqliteDb&& other) noexcept;
    SqliteDb& operator=(SqliteDb&& other) noexcept;
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    bool isOpen() const { return db != nullptr; }
    void close();

    // A batch of fixed statements that carry no outside values (schema, BEGIN/COMMIT, pragmas);
    // stops at the first failure and says whether all of them ran. Values always go through
    // prepare() and bind().
    bool exec(const char* sql);
    Statement prepare(std::string_view sql) const;
    Check quickCheck() const;

    int errorCode() const;  // primary result code of the last failure, SQLITE_MISUSE when closed
    std::string errorMessage() const;
    sqlite3* handle() const { return db; }

    // Opens a database file the player's data lives in and proves it readable. A file that is
    // not a database or fails quick_check is renamed to "<stem>.damaged-<stamp><ext>" (with its
    // journal files; a numbered suffix if that name is taken, so an earlier rescue is never
    // overwritten) and a fresh file is opened in its place, with a log line. A file that cannot
    // be opened or checked right now is left alone and the connection comes back closed.
    //
    // With a backup file named, a damaged file is replaced by that backup when the backup passes
    // quick_check too (Outcome::RestoredBackup); only without a sound backup does a fresh file
    // start. A missing or empty file, a folder in its place or a file that cannot be opened is
    // restored from a sound backup the same way (a folder is kept aside and a fresh file started
    // when there is no sound backup; without a backup named it is left alone). A backup that is there but not
    // sound is named in the log; the next backup replaces it.
    static Opened openChecked(const std::filesystem::path& file, engine::Log& log, const Stamp& stamp,
                              const std::filesystem::path& backup = {});
    static std::string utcStamp();

    // A consistent copy of the open database through SQLite's online backup, written like every
    // other file of the player's: into a temporary file, flushed to disk, renamed over `target`.
    // The previous backup stays until the new one is whole. False when anything failed.
    bool backupTo(const std::filesystem::path& target) const;

    // True while a transaction is open on this connection.
    bool inTransaction() const { return db && sqlite3_get_autocommit(db) == 0; }

private:
    sqlite3* db = nullptr;
    int openCode = SQLITE_OK;
};

struct SqliteDb::Opened {
    SqliteDb db;
    Outcome outcome = Outcome::Failed;
    std::filesystem::path movedTo;  // where a damaged file went, empty otherwise
    // When the backup that came back was written (RestoredBackup only): anything the player saved
    // after it is not in the restored file.
    std::optional<std::filesystem::file_time_type> backupWritten;
};

}  // namespace persistence
