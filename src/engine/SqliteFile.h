#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Log.h"

struct sqlite3;

namespace engine {

// A small SQLite file of one platform service (review state, local leaderboards). Opening runs
// a quick check, because a successful open proves nothing: a damaged file is moved aside under
// a dated name (kept for the player, never deleted) and a fresh one is made. Statements always
// take their values as bound parameters.
class SqliteFile {
public:
    using Value = std::variant<std::monostate, int64_t, double, std::string>;
    using Row = std::vector<Value>;

    SqliteFile(std::filesystem::path file, Log& log, int64_t epochSecondsNow);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    bool isOpen() const { return db != nullptr; }
    // One statement with its parameters; false when it failed (the caller decides if that matters).
    bool run(const std::string& sql, const std::vector<Value>& params = {});
    std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {});

    static int64_t asInt(const Value& v, int64_t fallback = 0);
    static double asReal(const Value& v, double fallback = 0);
    static std::string asText(const Value& v);

private:
    bool open();
    bool healthy();
    void moveAside(int64_t epochSecondsNow);

    std::filesystem::path file;
    Log& log;
    sqlite3* db = nullptr;
};

}  // namespace engine
