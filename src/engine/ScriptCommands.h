#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Commands the game adds to the headless script driver, looked at before the built-in ones
// (so a game may give a built-in word a new form, as "tap fort 3" beside "tap X Y"). A handler
// answers nothing when the words are not its form, true when it ran, false with an error.
class ScriptCommands {
public:
    using Handler =
        std::function<std::optional<bool>(const std::vector<std::string>& words, std::string& error)>;

    int add(const std::string& word, Handler handler);
    void remove(int handle);
    // Nothing when no handler took the words.
    std::optional<bool> run(const std::vector<std::string>& words, std::string& error) const;

private:
    struct Entry {
        std::string word;
        Handler handler;
    };
    std::map<int, Entry> entries;
    int next = 1;
};

}  // namespace engine
