/*
 * Turns application lifecycle events into start and end lines of a local session file.
 * sessionStart doubles as the state: -1 means no session is open, so a repeated resume, or an exit
 * after a suspend, writes nothing more. Failure to write is logged and the game carries on.
 */
#include "engine/AnalyticsService.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "engine/Files.h"
#include "engine/Redact.h"

namespace engine {

namespace {

// The file only ever grows by a line a session; past this size its older half is dropped.
constexpr std::uintmax_t maxFileBytes = 64 * 1024;

std::string isoTime(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    // UTC, to match the Z in the format: 0 gives 1970-01-01T00:00:00Z.
    gmtime_r(&t, &tm);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return out;
}

}  // namespace

AnalyticsService::AnalyticsService(std::filesystem::path file, AppEvents& events, const EpochTime& time,
                                   Log& log)
    : file(std::move(file)), events(events), time(time), log(log) {}

void AnalyticsService::startSession(const std::string& appKey) {
    if (started) return;  // one service per run
    started = true;
    key = appKey;
    events.add(lifetime.guard([this](AppEvents::Kind k) {
        if (k == AppEvents::Kind::Resume) begin();
        if (k == AppEvents::Kind::Suspend || k == AppEvents::Kind::Exit) end();
    }));
    // The first session opens here directly, as the listener opens one only on Resume.
    begin();
}

void AnalyticsService::begin() {
    if (inSession()) return;
    sessionStart = time.now();
    append("session start " + isoTime(sessionStart) + " key " + redacted(key));
}

void AnalyticsService::end() {
    if (!inSession()) return;
    int64_t now = time.now();
    append("session end " + isoTime(now) + " after " + std::to_string(now - sessionStart) + " s");
    sessionStart = -1;
}

void AnalyticsService::append(const std::string& line) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // For a missing file file_size returns the largest possible value and sets ec, so the size
    // test alone would pass; !ec rules that out.
    if (std::filesystem::file_size(file, ec) > maxFileBytes && !ec) {
        auto text = Files::readAll(file).value_or("");
        // Cutting after the first newline past the middle keeps the remaining lines whole. If
        // there is none, the file is emptied.
        auto cut = text.find('\n', text.size() / 2);
        Files::writeAtomically(file, cut == std::string::npos ? "" : text.substr(cut + 1));
    }
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        log.prt("[Analytics]: cannot write " + file.filename().string());
        return;
    }
    std::string out = line + "\n";
    bool ok = ::write(fd, out.data(), out.size()) == static_cast<ssize_t>(out.size());
    ::close(fd);
    if (!ok) log.prt("[Analytics]: cannot write " + file.filename().string());
}

}  // namespace engine
