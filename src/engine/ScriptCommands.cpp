/*
 * Keeps handlers in a map under rising handles, so those sharing a word are asked in the order
 * they were added until one answers.
 */
#include "engine/ScriptCommands.h"

namespace engine {

int ScriptCommands::add(const std::string& word, Handler handler) {
    const int h = next++;
    entries.emplace(h, Entry{word, std::move(handler)});
    return h;
}

void ScriptCommands::remove(int handle) { entries.erase(handle); }

std::optional<bool> ScriptCommands::run(const std::vector<std::string>& words, std::string& error) const {
    if (words.empty()) return std::nullopt;
    for (const auto& [_, e] : entries) {
        if (e.word != words[0]) continue;
        // An answered false counts too: it ends the search with that handler's error.
        if (std::optional<bool> done = e.handler(words, error)) return done;
    }
    return std::nullopt;
}

}  // namespace engine
