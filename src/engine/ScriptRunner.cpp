#include "engine/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace engine {

namespace {

constexpr int frameMs = 16;
constexpr int defaultDragMs = 160;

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
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // "nan" and "inf" parse as numbers but name no point on the screen.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Durations (and button numbers) up to one virtual day: a longer wait would spin the clock for
// hours of real time, and sums of larger values overflow.
bool wholeMs(const std::string& s, int64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0 && out <= ScriptRunner::maxDurationMs;
}

std::string joinFrom(const std::vector<std::string>& w, size_t from) {
    std::string out;
    for (size_t i = from; i < w.size(); ++i) out += (i > from ? " " : "") + w[i];
    return out;
}

}  // namespace

ScriptRunner::ScriptRunner(Runtime& runtime, Screenshot shot) : rt(runtime), screenshot(std::move(shot)) {}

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
    if (rt.system.exitRequested()) exitSeen = true;
    return ok;
}

bool ScriptRunner::runCommand(const std::vector<std::string>& w, std::ostream& out, std::string& error) {
    if (Scene* scene = rt.scenes.currentScene())
        if (std::optional<bool> done = scene->scriptCommand(w, error)) return *done;
    if (std::optional<bool> done = rt.scriptCommands.run(w, error)) return *done;
    const std::string& cmd = w[0];
    auto needArgs = [&](size_t lo, size_t hi, const char* usage) {
        if (w.size() - 1 < lo || w.size() - 1 > hi) {
            error = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    auto coords = [&](size_t from, size_t count, double* dst) {
        for (size_t i = 0; i < count; ++i)
            if (!number(w[from + i], dst[i])) {
                error = "'" + w[from + i] + "' is not a number";
                return false;
            }
        return true;
    };

    if (cmd == "try") {
        if (w.size() < 2) {
            error = "usage: try COMMAND";
            return false;
        }
        std::string ignored;
        std::vector<std::string> rest(w.begin() + 1, w.end());
        runCommand(rest, out, ignored);
        return true;
    }
    if (cmd == "tap" && w.size() == 2 && w[1].size() > 1 && w[1][0] == '@') {
        std::string name = w[1].substr(1);
        const DisplayObject* o = rt.findShown(name);
        if (!o) {
            error = "nothing named '" + name + "' is on screen";
            return false;
        }
        Bounds b = o->contentBounds();
        rt.input.tap(b.centerX(), b.centerY());
        rt.settle();
        return true;
    }
    if (cmd == "tap" || cmd == "press" || cmd == "move" || cmd == "release") {
        if (!needArgs(2, 2, (cmd + " X Y" + (cmd == "tap" ? " | tap @NAME" : "")).c_str())) return false;
        double p[2];
        if (!coords(1, 2, p)) return false;
        if (cmd == "tap") rt.input.tap(p[0], p[1]);
        else if (cmd == "press") rt.input.touch(TouchPhase::Began, 0, p[0], p[1]);
        else if (cmd == "move") rt.input.touch(TouchPhase::Moved, 0, p[0], p[1]);
        else rt.input.touch(TouchPhase::Ended, 0, p[0], p[1]);
        rt.settle();
        return true;
    }
    if (cmd == "drag") {
        if (!needArgs(4, 5, "drag X1 Y1 X2 Y2 [MS]")) return false;
        double p[4];
        if (!coords(1, 4, p)) return false;
        int64_t ms = defaultDragMs;
        if (w.size() == 6 && !wholeMs(w[5], ms)) {
            error = "'" + w[5] + "' is not a duration in ms";
            return false;
        }
        rt.input.touch(TouchPhase::Began, 0, p[0], p[1]);
        rt.settle();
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
    if (cmd == "wait") {
        int64_t ms;
        if (!needArgs(1, 1, "wait MS")) return false;
        if (!wholeMs(w[1], ms)) {
            error = "'" + w[1] + "' is not a duration in ms";
            return false;
        }
        advance(ms);
        return true;
    }
    if (cmd == "wait-for") {
        int64_t ms;
        if (!needArgs(2, 2, "wait-for NAME MS")) return false;
        if (!wholeMs(w[2], ms)) {
            error = "'" + w[2] + "' is not a duration in ms";
            return false;
        }
        const std::string& name = w[1];
        auto up = [&] {
            if (rt.scenes.currentName() == name && !rt.scenes.isTransitioning() && !rt.scenes.hasPending()) return true;
            if (rt.scenes.overlayName() == name) return true;
            return rt.findShown(name) != nullptr;
        };
        int64_t waited = 0;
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
    if (cmd == "key") {
        if (!needArgs(1, 1, "key back")) return false;
        if (w[1] != "back") {
            error = "unknown key '" + w[1] + "' (only back)";
            return false;
        }
        rt.deviceKey({"back", KeyEvent::Phase::Down});
        if (!rt.system.exitRequested()) rt.deviceKey({"back", KeyEvent::Phase::Up});
        rt.settle();
        return true;
    }
    if (cmd == "alert") {
        if (!needArgs(1, 1, "alert N")) return false;
        int64_t n;
        if (!wholeMs(w[1], n) || n < 1) {
            error = "'" + w[1] + "' is not a button number (from 1)";
            return false;
        }
        if (rt.alerts.pending().empty()) {
            error = "no alert is on screen";
            return false;
        }
        size_t count = rt.alerts.pending().front().buttons.size();
        if (!rt.alerts.answer(static_cast<int>(n))) {
            error = "the alert has " + std::to_string(count) + " buttons, not " + w[1];
            return false;
        }
        rt.settle();
        return true;
    }
    if (cmd == "suspend" || cmd == "resume" || cmd == "exit") {
        if (!needArgs(0, 0, cmd.c_str())) return false;
        if (cmd == "suspend") rt.suspend();
        else if (cmd == "resume") { rt.resume(); rt.settle(); }
        else { rt.exit(); exitSeen = true; }
        return true;
    }
    if (cmd == "screenshot") {
        if (!needArgs(1, 1, "screenshot FILE.png")) return false;
        if (!screenshot) {
            error = "no renderer to take a screenshot with";
            return false;
        }
        return screenshot(w[1], error);
    }
    if (cmd == "dump") {
        if (!needArgs(0, 1, "dump [FILE]")) return false;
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
    error = "unknown command '" + joinFrom(w, 0) + "'";
    return false;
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
    rt.settle();
    while (!exitSeen && std::getline(in, line)) {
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
        if (execute(line, out, error)) out << "ok\n";
        else out << "error: " << error << "\n";
        out.flush();
    }
    return 0;
}

}  // namespace engine
