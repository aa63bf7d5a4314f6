#pragma once
#include <memory>
#include <string>

#include "engine/AppEvents.h"
#include "engine/Audio.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/SqliteDb.h"

namespace presentation {

// The audio settings (`audiobase`): three levels, master, music and sound, each a whole number
// from -10 to 10. 1..10 is audible at level/10; 0 is silent; a negative level is switched off and
// remembers its magnitude for when it is switched on again. The levels live in "audiobase.db" in
// the documents folder so they survive restarts. Music is channels 1 and 2; sound is every other
// channel; master is the overall output. While the application is suspended all audio pauses.
class Audiobase {
public:
    struct Type {
        std::string master = "master", music = "music", sound = "sound";
    };
    struct State {
        bool master = true, music = true, sound = true;
    };

    const Type type;
    const std::string up = "up";
    const std::string down = "down";

    // Channels 1..5 are reserved by the audio layer. Installs the suspend/resume handler, opens
    // (or creates) the database with its default rows, reads the levels and applies master, music
    // and sound. A damaged file is kept aside under a dated name and a fresh one made.
    Audiobase(engine::Audio& audio, engine::AppEvents& events, const engine::Files& files, engine::Log& log);
    ~Audiobase() = default;
    Audiobase(const Audiobase&) = delete;
    Audiobase& operator=(const Audiobase&) = delete;

    // "up" / "down" move by one within 0..10; anything else sets 0.
    void adjust(const std::string& kind, const std::string& direction);
    // A level 0..10, rounded to the nearest whole number; outside that range it becomes 0.
    void adjust(const std::string& kind, double level);
    void on(const std::string& kind);
    void off(const std::string& kind);

    const State& state() const { return audible; }
    bool isOn(const std::string& kind) const;
    int level(const std::string& kind) const;

private:
    int* slot(const std::string& kind);
    void openDatabase(const std::filesystem::path& file);
    int readLevel(const std::string& kind);
    void store(const std::string& kind);
    void apply(const std::string& kind);
    void change(const std::string& kind, int newLevel);

    engine::Audio& audio;
    engine::Log& log;
    persistence::SqliteDb db;
    // The suspend/resume listener checks this token, so the audio settings may be destroyed
    // before or after the application events they listen to.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    int masterLevel = 10, musicLevel = 10, soundLevel = 10;
    State audible;
};

}  // namespace presentation
