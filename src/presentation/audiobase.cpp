#include "presentation/audiobase.h"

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

Audiobase::Audiobase(engine::Audio& audio, engine::AppEvents& events, const engine::Files& files,
                     engine::Log& log)
    : audio(audio), log(log) {
    // Channels 1..5 are reserved by the audio layer itself: a free channel is never among them.
    events.add([this, token = std::weak_ptr<bool>(alive)](engine::AppEvents::Kind kind) {
        if (token.expired()) return;
        if (kind == engine::AppEvents::Kind::Suspend)
            this->audio.pauseAll();
        else if (kind == engine::AppEvents::Kind::Resume)
            this->audio.resumeAll();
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

void Audiobase::openDatabase(const std::filesystem::path& file) {
    db = persistence::SqliteDb::openChecked(file, log, persistence::SqliteDb::utcStamp).db;
    if (!db.isOpen()) {
        log.prt("[audiobase]: cannot open " + file.string() + "; levels are not kept this run");
        return;
    }
    // In one transaction, so a first start syncs the file once, not once per row; an existing
    // table stops the batch, which is rolled back and changes nothing.
    if (!db.exec("BEGIN")) return;
    db.exec(db.exec(createBatch) ? "COMMIT" : "ROLLBACK");
}

int Audiobase::readLevel(const std::string& kind) {
    auto st = db.prepare("SELECT value FROM audios WHERE name = ?");
    st.bind(1, kind);
    // A kind without a row reads as full; a hand-edited or damaged value must not turn into a
    // volume above full.
    if (!st.next() || st.isNull(0)) return 10;
    return clampLevel(std::llround(st.columnDouble(0)));
}

void Audiobase::store(const std::string& kind) {
    if (!db.isOpen()) return;
    // Stored as the text of the number, as the file has always held it.
    std::string text = std::to_string(level(kind));
    if (!db.prepare("UPDATE audios SET value = ? WHERE name = ?").bind(1, text).bind(2, kind).run())
        log.prt("[audiobase]: cannot store " + kind + ": " + db.errorMessage());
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
    if (direction == up)
        v = v < 10 ? v + 1 : v;
    else if (direction == down)
        v = v > 0 ? v - 1 : v;
    else
        v = 0;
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
