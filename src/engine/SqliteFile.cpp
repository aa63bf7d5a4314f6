/*
 * Opens a SQLite database, replaces one that fails its check, and runs single statements on it.
 * The constructor tries open() and healthy(); if either fails and a file exists, it calls
 * moveAside() and then open() once more. While db is null, run() returns false and query() returns
 * no rows, so callers need no separate check. Values go in through bindAll() and come out through
 * column() as the same variant.
 */
#include "engine/SqliteFile.h"

#include <sqlite3.h>

#include <ctime>

namespace engine {

SqliteFile::SqliteFile(std::filesystem::path path, Log& log, int64_t epochSecondsNow)
    : file(std::move(path)), log(log) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (open() && healthy()) return;
    if (std::filesystem::exists(file, ec)) {
        moveAside(epochSecondsNow);
        open();
    }
}

SqliteFile::~SqliteFile() {
    if (db) sqlite3_close(db);
}

bool SqliteFile::open() {
    if (db) sqlite3_close(db);
    db = nullptr;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed.
        if (handle) sqlite3_close(handle);
        log.prt("[" + file.filename().string() + "]: cannot open the database");
        return false;
    }
    db = handle;
    sqlite3_busy_timeout(db, 1000);
    return true;
}

// quick_check answers with a single row "ok" when it finds nothing wrong. A file that is no
// database makes the query fail, and the empty result counts as unhealthy too.
bool SqliteFile::healthy() {
    auto rows = query("PRAGMA quick_check(1)");
    return !rows.empty() && asText(rows[0][0]) == "ok";
}

void SqliteFile::moveAside(int64_t epochSecondsNow) {
    if (db) sqlite3_close(db);
    db = nullptr;
    std::time_t t = static_cast<std::time_t>(epochSecondsNow);
    std::tm tm{};
    // UTC keeps the name independent of the time zone: time 0 gives the suffix
    // .damaged-19700101-000000.
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    auto aside = file;
    aside += std::string(".damaged-") + stamp;
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    log.prt("[" + file.filename().string() + "]: the file was damaged; kept as " + aside.filename().string() +
            ", starting afresh");
}

namespace {

// SQLite numbers parameters from 1. More values than placeholders fails the bind; placeholders
// left without a value read as NULL.
bool bindAll(sqlite3_stmt* st, const std::vector<SqliteFile::Value>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        int at = static_cast<int>(i) + 1;
        int rc = std::visit(
            [&](const auto& v) -> int {
                using T = std::decay_t<decltype(v)>;
                // SQLITE_TRANSIENT in the text case makes SQLite copy the string, and the explicit
                // length keeps embedded zero bytes.
                if constexpr (std::is_same_v<T, std::monostate>) return sqlite3_bind_null(st, at);
                else if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(st, at, v);
                else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(st, at, v);
                else return sqlite3_bind_text(st, at, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            },
            params[i]);
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

SqliteFile::Value column(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT: return sqlite3_column_double(st, i);
        case SQLITE_NULL: return std::monostate{};
        default: {
            // The text is fetched before its byte count, since the fetch may convert the value and
            // change its length. Blobs arrive here too.
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, i)));
        }
    }
}

}  // namespace

bool SqliteFile::run(const std::string& sql, const std::vector<Value>& params) {
    if (!db) return false;
    sqlite3_stmt* st = nullptr;
    // Only the first statement in sql is compiled; text after it is ignored.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
    bool ok = bindAll(st, params);
    while (ok) {
        int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) ok = false;
    }
    sqlite3_finalize(st);
    return ok;
}

std::vector<SqliteFile::Row> SqliteFile::query(const std::string& sql, const std::vector<Value>& params) {
    std::vector<Row> rows;
    if (!db) return rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return rows;
    if (bindAll(st, params)) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) r.push_back(column(st, i));
            rows.push_back(std::move(r));
        }
    }
    sqlite3_finalize(st);
    return rows;
}

// Reals are cut toward zero, so 2.9 gives 2. NULL and text give the fallback, even text such as
// "12".
int64_t SqliteFile::asInt(const Value& v, int64_t fallback) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    return fallback;
}

double SqliteFile::asReal(const Value& v, double fallback) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    return fallback;
}

std::string SqliteFile::asText(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

}  // namespace engine
