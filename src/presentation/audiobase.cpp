#include "presentation/audiobase.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>

namespace presentation {

namespace {

// Creating the table fails once it exists, and sqlite3_exec stops there, so the default rows
// are only written on the very first run and stored levels stay.
const char* const createBatch =
    "CREATE TABLE audios (name TEXT PRIMARY KEY, value);"
    "INSERT INTO audios VALUES ('master', 10);"
    "INSERT INTO audios VALUES ('music', 10);"
    "INSERT INTO audios VALUES ('sound', 10);";

int clampLevel(long long v) { return static_cast<int>(v < -10 ? -10 : v > 10 ? 10 : v); }

}  // namespace

Audiobase::Audiobase(engine::Audio& audio, engine::AppEvents& events, const engine::Files& files, engine::Log& log)
    : audio(audio), log(log) {
    // Channels 1..5 are reserved by the audio layer itself: a free channel is never among them.
    events.add([this, token = std::weak_ptr<bool>(alive)](engine::AppEvents::Kind kind) {
        if (token.expired()) return;
        if (kind == engine::AppEvents::Kind::Suspend) this->audio.pauseAll();
        else if (kind == engine::AppEvents::Kind::Resume) this->audio.resumeAll();
    });
    files.ensureDocumentsDir();
    openDatabase(files.documentsPath("audiobase.db"));
    masterLevel = readLevel(type.master);
    musicLevel = readLevel(type.music);
    soundLevel = readLevel(type.sound);
    apply(type.master);
    apply(type.music);
    apply(type.sound);
}

Audiobase::~Audiobase() {
    if (db) sqlite3_close(db);
}

void Audiobase::openDatabase(const std::filesystem::path& file) {
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        log.prt("[audiobase]: cannot open " + file.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory") +
                "; levels are not kept this run");
        if (db) sqlite3_close(db);
        db = nullptr;
        return;
    }
    sqlite3_exec(db, createBatch, nullptr, nullptr, nullptr);
}

int Audiobase::readLevel(const std::string& kind) {
    if (!db) return 10;
    sqlite3_stmt* st = nullptr;
    int level = 10;  // a kind without a row reads as full
    if (sqlite3_prepare_v2(db, "SELECT value FROM audios WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
            // A hand-edited or damaged value must not turn into a volume above full.
            level = clampLevel(std::llround(sqlite3_column_double(st, 0)));
        }
    }
    sqlite3_finalize(st);
    return level;
}

void Audiobase::store(const std::string& kind) {
    if (!db) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "UPDATE audios SET value = ? WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
        // Stored as the text of the number, as the file has always held it.
        std::string text = std::to_string(level(kind));
        sqlite3_bind_text(st, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) log.prt("[audiobase]: cannot store " + kind + ": " + sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
}

int* Audiobase::slot(const std::string& kind) {
    if (kind == type.master) return &masterLevel;
    if (kind == type.music) return &musicLevel;
    if (kind == type.sound) return &soundLevel;
    return nullptr;
}

int Audiobase::level(const std::string& kind) const {
    const int* l = const_cast<Audiobase*>(this)->slot(kind);
    return l ? *l : 0;
}

bool Audiobase::isOn(const std::string& kind) const {
    if (kind == type.master) return audible.master;
    if (kind == type.music) return audible.music;
    if (kind == type.sound) return audible.sound;
    return false;
}

void Audiobase::apply(const std::string& kind) {
    int l = level(kind);
    double volume = l > 0 ? l / 10.0 : 0.0;
    if (kind == type.master) {
        audio.setMasterVolume(volume);
        audible.master = l > 0;
    } else if (kind == type.music) {
        audio.setVolume(volume, 1);
        audio.setVolume(volume, 2);
        audible.music = l > 0;
    } else if (kind == type.sound) {
        for (int ch = 3; ch <= engine::Audio::numChannels; ++ch) audio.setVolume(volume, ch);
        audible.sound = l > 0;
    }
}

void Audiobase::change(const std::string& kind, int newLevel) {
    int* l = slot(kind);
    if (!l) {
        log.prt("[audiobase]: unknown kind '" + kind + "'");
        return;
    }
    *l = clampLevel(newLevel);
    store(kind);
    apply(kind);
}

void Audiobase::adjust(const std::string& kind, const std::string& direction) {
    int* l = slot(kind);
    if (!l) return change(kind, 0);
    int v = *l;
    if (direction == up) v = v < 10 ? v + 1 : v;
    else if (direction == down) v = v > 0 ? v - 1 : v;
    else v = 0;
    change(kind, v);
}

void Audiobase::adjust(const std::string& kind, double newLevel) {
    bool usable = std::isfinite(newLevel) && newLevel >= 0 && newLevel <= 10;
    change(kind, usable ? static_cast<int>(std::lround(newLevel)) : 0);
}

void Audiobase::on(const std::string& kind) {
    if (int* l = slot(kind)) change(kind, std::abs(*l));
}

void Audiobase::off(const std::string& kind) {
    if (int* l = slot(kind)) change(kind, -std::abs(*l));
}

}  // namespace presentation
