/*
 * Drives a Runtime by text commands, read from a script or from a stream that gets a reply per
 * line. execute splits a line into words, and runCommand offers them to the current scene, then to
 * the game's commands, then to the built-in table. Input commands end with settle, so the scene
 * changes they queue are applied before the next line is read. Virtual time passes in frames of at
 * most 16 ms. A command that fails returns false with its reason in error, and exitSeen ends both
 * reading loops once the game has exited.
 */
#include "engine/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/NumberText.h"

namespace engine {

namespace {

// The longest step a single frame gets: "wait 40" runs frames of 16, 16 and 8 ms.
constexpr int frameMs = 16;
constexpr int defaultDragMs = 160;

// Words are split at white space with no quoting, so a file name cannot contain a space. A "#"
// opens a comment only at the start of a word: "a#b" stays whole.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;  // the rest of the line is a comment
        words.push_back(w);
    }
    return words;
}

bool number(const std::string& s, double& out) {
    std::optional<double> n = readNumber(s);
    // "nan" and "inf" parse as numbers but name no point on the screen.
    if (!n || !std::isfinite(*n)) return false;
    out = *n;
    return true;
}

// Durations (and button numbers) up to one virtual day: a longer wait would spin the clock for
// hours of real time, and sums of larger values overflow.
bool wholeMs(const std::string& s, int64_t& out) {
    // Parsing must reach the end of the text, so "16ms" is refused, yet out then already holds 16.
    // Callers must not use out after a false.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0 && out <= ScriptRunner::maxDurationMs;
}

bool duration(const std::string& s, int64_t& out, std::string& error) {
    if (wholeMs(s, out)) return true;
    // Digits that failed above can only be too large, even when they overflow int64_t, so they get
    // the message about the limit.
    const bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    error = digits ? "'" + s + "' ms is longer than one virtual day (at most " +
                         std::to_string(ScriptRunner::maxDurationMs) + " ms)"
                   : "'" + s + "' is not a duration in ms";
    return false;
}

// The caller guarantees that from + count words exist; the argument counts in the command table
// see to that.
bool coords(const std::vector<std::string>& w, size_t from, size_t count, double* dst, std::string& error) {
    for (size_t i = 0; i < count; ++i)
        if (!number(w[from + i], dst[i])) {
            error = "'" + w[from + i] + "' is not a number";
            return false;
        }
    return true;
}

std::string joinFrom(const std::vector<std::string>& w, size_t from) {
    std::string out;
    for (size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

}  // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, Screenshot shot) : rt(runtime), screenshot(std::move(shot)) {}

// Stops early, with the remaining time unspent, once the game exits or is suspended. "wait" and
// "drag" report success even then.
void ScriptRunner::advance(int64_t ms) {
    while (ms > 0 && !rt.system.exitRequested()) {
        int step = static_cast<int>(std::min<int64_t>(frameMs, ms));
        if (rt.isSuspended()) return;  // a suspended game's clock stands still
        rt.frame(step);
        ms -= step;
    }
}

bool ScriptRunner::execute(const std::string& line, std::ostream& out, std::string& error) {
    auto words = splitWords(line);
    if (words.empty()) return true;
    bool ok = runCommand(words, out, error);
    // Tested after failed commands too, since any command that runs a frame or sends a key may
    // make the game exit.
    if (rt.system.exitRequested()) exitSeen = true;
    return ok;
}

// The built-in commands, looked up by their first word once the scene's and the game's own
// commands have passed on the words. The argument count is checked here, against the usage line.
const ScriptRunner::Command ScriptRunner::commands[] = {
    {"try", 1, SIZE_MAX, "try COMMAND", &ScriptRunner::tryCommand},
    {"tap", 1, 2, "tap X Y | tap @NAME", &ScriptRunner::tapCommand},
    {"press", 2, 2, "press X Y", &ScriptRunner::touchCommand},
    {"move", 2, 2, "move X Y", &ScriptRunner::touchCommand},
    {"release", 2, 2, "release X Y", &ScriptRunner::touchCommand},
    {"drag", 4, 5, "drag X1 Y1 X2 Y2 [MS]", &ScriptRunner::dragCommand},
    {"wait", 1, 1, "wait MS", &ScriptRunner::waitCommand},
    {"wait-for", 2, 2, "wait-for NAME MS", &ScriptRunner::waitForCommand},
    {"key", 1, 1, "key back", &ScriptRunner::keyCommand},
    {"alert", 1, 1, "alert N", &ScriptRunner::alertCommand},
    {"suspend", 0, 0, "suspend", &ScriptRunner::lifeCommand},
    {"resume", 0, 0, "resume", &ScriptRunner::lifeCommand},
    {"exit", 0, 0, "exit", &ScriptRunner::lifeCommand},
    {"screenshot", 1, 1, "screenshot FILE.png", &ScriptRunner::screenshotCommand},
    {"dump", 0, 1, "dump [FILE]", &ScriptRunner::dumpCommand},
};

// The first to answer settles the command, even with false; an empty optional passes the words on.
// The scene and the game can therefore take over a built-in word, "try" and "exit" included.
bool ScriptRunner::runCommand(const Words& w, std::ostream& out, std::string& error) {
    if (Scene* scene = rt.scenes.currentScene())
        if (std::optional<bool> done = scene->scriptCommand(w, error)) return *done;
    if (std::optional<bool> done = rt.scriptCommands.run(w, error)) return *done;
    for (const Command& c : commands) {
        if (w[0] != c.word) continue;
        const size_t args = w.size() - 1;
        if (args < c.minArgs || args > c.maxArgs) {
            error = std::string("usage: ") + c.usage;
            return false;
        }
        return (this->*c.run)(w, out, error);
    }
    error = "unknown command '" + joinFrom(w, 0) + "'";
    return false;
}

bool ScriptRunner::tryCommand(const Words& w, std::ostream& out, std::string& error) {
    // Refused at the outermost "try", before any of it runs, so the error is not itself tried.
    const auto depth =
        std::find_if(w.begin(), w.end(), [](const std::string& word) { return word != "try"; }) - w.begin();
    // Each "try" costs one level of recursion through runCommand, so this bounds the stack. "try
    // try tap 1 2" has depth 2.
    if (depth > maxTryNesting) {
        error = "try is nested " + std::to_string(depth) + " deep; at most " + std::to_string(maxTryNesting);
        return false;
    }
    std::string ignored;
    // The inner words take the full lookup, so scene and game commands can be tried as well. What
    // the command prints still reaches out; only its failure is dropped.
    runCommand(Words(w.begin() + 1, w.end()), out, ignored);
    return true;
}

bool ScriptRunner::tapCommand(const Words& w, std::ostream& out, std::string& error) {
    // Three words mean "tap X Y", which touchCommand parses.
    if (w.size() == 3) return touchCommand(w, out, error);
    if (w[1].size() < 2 || w[1][0] != '@') {
        error = "usage: tap X Y | tap @NAME";
        return false;
    }
    const std::string name = w[1].substr(1);
    const DisplayObject* o = rt.findShown(name);
    if (!o) {
        error = "nothing named '" + name + "' is on screen";
        return false;
    }
    // The tap is made by position, at the centre of the object's bounds, and not handed to the
    // object itself.
    Bounds b = o->contentBounds();
    rt.input.tap(b.centerX(), b.centerY());
    rt.settle();
    return true;
}

// Serves four words of the table, told apart by w[0]. The last branch takes whatever is not tap,
// press or move, so a further word pointed here would act as a release.
bool ScriptRunner::touchCommand(const Words& w, std::ostream&, std::string& error) {
    double p[2];
    if (!coords(w, 1, 2, p, error)) return false;
    const std::string& cmd = w[0];
    if (cmd == "tap")
        rt.input.tap(p[0], p[1]);
    else if (cmd == "press")
        rt.input.touch(TouchPhase::Began, 0, p[0], p[1]);
    else if (cmd == "move")
        rt.input.touch(TouchPhase::Moved, 0, p[0], p[1]);
    else
        rt.input.touch(TouchPhase::Ended, 0, p[0], p[1]);
    rt.settle();
    return true;
}

bool ScriptRunner::dragCommand(const Words& w, std::ostream&, std::string& error) {
    double p[4];
    if (!coords(w, 1, 4, p, error)) return false;
    int64_t ms = defaultDragMs;
    // All arguments are parsed before the first touch, so a bad one leaves no press behind.
    if (w.size() == 6 && !duration(w[5], ms, error)) return false;
    rt.input.touch(TouchPhase::Began, 0, p[0], p[1]);
    rt.settle();
    // Rounds up to whole frames, with at least one. 40 ms gives (40 + 15) / 16 = 3 steps of 16, 16
    // and 8 ms, moving to 1/3, 2/3 and all of the way. 0 ms gives one move straight to the end,
    // with no time passing.
    int steps = static_cast<int>(std::max<int64_t>(1, (ms + frameMs - 1) / frameMs));
    for (int i = 1; i <= steps; ++i) {
        int64_t step = std::min<int64_t>(frameMs, ms - int64_t(i - 1) * frameMs);
        advance(std::max<int64_t>(0, step));
        double t = double(i) / steps;
        rt.input.touch(TouchPhase::Moved, 0, p[0] + (p[2] - p[0]) * t, p[1] + (p[3] - p[1]) * t);
    }
    rt.input.touch(TouchPhase::Ended, 0, p[2], p[3]);
    rt.settle();
    return true;
}

bool ScriptRunner::waitCommand(const Words& w, std::ostream&, std::string& error) {
    int64_t ms;
    if (!duration(w[1], ms, error)) return false;
    advance(ms);
    return true;
}

bool ScriptRunner::waitForCommand(const Words& w, std::ostream&, std::string& error) {
    int64_t ms;
    if (!duration(w[2], ms, error)) return false;
    const std::string& name = w[1];
    auto up = [&] {
        // The current name changes as soon as a cross-fade starts, so the scene counts as up only
        // once the fade is over and no request is queued.
        if (rt.scenes.currentName() == name && !rt.scenes.isTransitioning() && !rt.scenes.hasPending())
            return true;
        if (rt.scenes.overlayName() == name) return true;
        return rt.findShown(name) != nullptr;
    };
    int64_t waited = 0;
    // Tested before any time passes and again after every frame: a limit of 40 checks at 0, 16, 32
    // and 40 ms. This is why frames are run here and not through advance. Exit or suspension ends
    // the wait with the same error as running out of time.
    while (!up()) {
        if (waited >= ms || rt.system.exitRequested() || rt.isSuspended()) {
            error = "'" + name + "' did not come up within " + std::to_string(ms) + " ms";
            return false;
        }
        int64_t step = std::min<int64_t>(frameMs, ms - waited);
        rt.frame(static_cast<int>(step));
        waited += step;
    }
    return true;
}

bool ScriptRunner::keyCommand(const Words& w, std::ostream&, std::string& error) {
    if (w[1] != "back") {
        error = "unknown key '" + w[1] + "' (only back)";
        return false;
    }
    rt.deviceKey({"back", KeyEvent::Phase::Down});
    // The press may already have made the game exit, and then no release is sent.
    if (!rt.system.exitRequested()) rt.deviceKey({"back", KeyEvent::Phase::Up});
    rt.settle();
    return true;
}

bool ScriptRunner::alertCommand(const Words& w, std::ostream&, std::string& error) {
    int64_t n;
    // The limit in wholeMs also keeps n small enough for the cast to int below.
    if (!wholeMs(w[1], n) || n < 1) {
        error = "'" + w[1] + "' is not a button number (from 1)";
        return false;
    }
    if (rt.alerts.pending().empty()) {
        error = "no alert is on screen";
        return false;
    }
    // Read before answer, which may change the pending list, so the error can still give the
    // count.
    size_t count = rt.alerts.pending().front().buttons.size();
    if (!rt.alerts.answer(static_cast<int>(n))) {
        error = "the alert has " + std::to_string(count) + " buttons, not " + w[1];
        return false;
    }
    rt.settle();
    return true;
}

bool ScriptRunner::lifeCommand(const Words& w, std::ostream&, std::string&) {
    if (w[0] == "suspend") {
        // No settle here: frames do nothing while suspended. After resume, one applies what was
        // queued.
        rt.suspend();
    } else if (w[0] == "resume") {
        rt.resume();
        rt.settle();
    } else {
        rt.exit();
        exitSeen = true;
    }
    return true;
}

bool ScriptRunner::screenshotCommand(const Words& w, std::ostream&, std::string& error) {
    // The callback may be empty, as when running without a renderer.
    if (!screenshot) {
        error = "no renderer to take a screenshot with";
        return false;
    }
    return screenshot(w[1], error);
}

bool ScriptRunner::dumpCommand(const Words& w, std::ostream& out, std::string& error) {
    // The outer dump() writes compact JSON, so the result takes one line and a reader of the
    // protocol can fetch it with one read.
    std::string text = rt.dump().dump();
    if (w.size() == 1) {
        out << text << "\n";
        out.flush();
        return true;
    }
    if (!Files::writeAtomically(w[1], text + "\n")) {
        error = "cannot write " + w[1];
        return false;
    }
    return true;
}

int ScriptRunner::runFile(const std::string& path, std::ostream& out, std::ostream& err) {
    auto text = Files::readAll(path);
    if (!text) {
        err << path << ":0: cannot read the script\n";
        return 1;
    }
    return runText(*text, path, out, err);
}

int ScriptRunner::runText(const std::string& text, const std::string& sourceName, std::ostream& out,
                          std::ostream& err) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Applies the scene requests queued at start-up, so the first command meets the opening scene.
    rt.settle();
    while (!exitSeen && std::getline(in, line)) {
        // Blank and comment lines count too, so the number in an error matches the line in the
        // file. The first failure ends the script with 1; an exit ends it with 0.
        ++number;
        std::string error;
        if (!execute(line, out, error)) {
            err << sourceName << ":" << number << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

int ScriptRunner::runProtocol(std::istream& in, std::ostream& out) {
    std::string line;
    rt.settle();
    while (!exitSeen && std::getline(in, line)) {
        std::string error;
        // A failed command is reported and reading goes on, unlike in runText. A blank line is
        // answered "ok" as well, so replies stay matched to lines.
        if (execute(line, out, error))
            out << "ok\n";
        else
            out << "error: " << error << "\n";
        // Without the flush, a program that waits for the reply before sending its next line could
        // wait forever.
        out.flush();
    }
    return 0;
}

}  // namespace engine
