#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/Runtime.h"

namespace engine {

// Drives a headless game like a player, one command per line ('#' starts a comment):
//   tap X Y | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 [MS]   content coordinates
//   tap @NAME            centre of the topmost shown object with that frame or picture
//   wait MS              advance the clock, a frame every 16 ms
//   wait-for NAME MS     until scene/overlay NAME is up or frame/picture NAME is shown
//   key back             the device back key (down, up)
//   alert N              answer the alert on screen with button N (from 1)
//   try COMMAND          run a command; its failure does not stop the script
//   suspend | resume | exit
//   screenshot FILE.png  draw the screen and save it
//   dump [FILE]          the runtime's JSON dump (to FILE, else printed on one line)
// A file run stops at the first failing command with "FILE:LINE: message". On the line
// protocol (--script -) every command is answered with "ok" or "error: message" (a dump without
// a file prints its JSON line first) and the run goes on. Frames are only drawn when a
// screenshot needs one; wait runs the updates only.
class ScriptRunner {
public:
    // The longest duration a command takes: one virtual day.
    static constexpr int64_t maxDurationMs = 24LL * 60 * 60 * 1000;
    // How deep "try" may be nested ("try try wait 10" is two): each level is a call of its own.
    static constexpr int maxTryNesting = 8;
    // Draws the current stage and saves it as PNG; false with error on failure.
    using Screenshot = std::function<bool(const std::string& file, std::string& error)>;

    ScriptRunner(Runtime& runtime, Screenshot screenshot);

    // Exit code: 0 when the script ran to its end or an exit command; 1 on a failed command.
    int runFile(const std::string& path, std::ostream& out, std::ostream& err);
    int runText(const std::string& text, const std::string& sourceName, std::ostream& out, std::ostream& err);
    int runProtocol(std::istream& in, std::ostream& out);

    // One command line; false with the message in error. Exposed for tests.
    bool execute(const std::string& line, std::ostream& out, std::string& error);
    bool exited() const { return exitSeen; }

private:
    using Words = std::vector<std::string>;
    // A built-in command: its word, how many arguments it takes, its usage line, and what it does
    // once the count is right (the table is in the .cpp, in the order of the list above).
    struct Command {
        const char* word;
        size_t minArgs, maxArgs;
        const char* usage;
        bool (ScriptRunner::*run)(const Words& words, std::ostream& out, std::string& error);
    };
    static const Command commands[];

    bool runCommand(const Words& words, std::ostream& out, std::string& error);
    bool tryCommand(const Words& words, std::ostream& out, std::string& error);
    bool tapCommand(const Words& words, std::ostream& out, std::string& error);
    bool touchCommand(const Words& words, std::ostream& out,
                      std::string& error);  // tap, press, move, release X Y
    bool dragCommand(const Words& words, std::ostream& out, std::string& error);
    bool waitCommand(const Words& words, std::ostream& out, std::string& error);
    bool waitForCommand(const Words& words, std::ostream& out, std::string& error);
    bool keyCommand(const Words& words, std::ostream& out, std::string& error);
    bool alertCommand(const Words& words, std::ostream& out, std::string& error);
    bool lifeCommand(const Words& words, std::ostream& out, std::string& error);  // suspend, resume, exit
    bool screenshotCommand(const Words& words, std::ostream& out, std::string& error);
    bool dumpCommand(const Words& words, std::ostream& out, std::string& error);
    void advance(int64_t ms);
    Runtime& rt;
    Screenshot screenshot;
    bool exitSeen = false;
};

}  // namespace engine
