#pragma once
#include <string>

namespace engine {
class Alerts;
class Log;
}  // namespace engine

namespace persistence {

// Tells the player that what they do is not being kept: the first write of the run that fails
// (progress database or record, whichever comes first) shows one native alert; later failures
// only log, since the stores try again at every save and a disk that was full may have room by
// then. Start-up hands report() to every store as its write-failure handler.
class WriteFailureNotice {
public:
    static constexpr const char* message = "Your progress cannot be saved: the disk is full or read-only.";

    WriteFailureNotice(engine::Alerts& alerts, engine::Log& log);

    void report();
    bool shown() const { return told; }
    int failures() const { return count; }

private:
    engine::Alerts& alerts;
    engine::Log& log;
    bool told = false;
    int count = 0;
};

}  // namespace persistence
