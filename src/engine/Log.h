#pragma once
#include <string>
#include <vector>

namespace engine {

// The console log every module writes through (the game's `U.prt`). Lines go to stderr and,
// when capture is on, are also kept so a test can read what a module said.
class Log {
public:
    explicit Log(bool echo = true) : echo(echo) {}
    void prt(const std::string& line);
    void setCapture(bool on) { capture = on; }
    const std::vector<std::string>& captured() const { return lines; }
    bool contains(const std::string& fragment) const;
    void clearCaptured() { lines.clear(); }
    void setEcho(bool on) { echo = on; }

private:
    bool echo;
    bool capture = false;
    std::vector<std::string> lines;
};

}  // namespace engine
