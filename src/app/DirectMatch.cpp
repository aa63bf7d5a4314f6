/*
 * Takes the direct match options out of the argument list and later turns the result into a change
 * to the game scene. Extraction comes before the engine's own option parsing, which is handed only
 * the arguments left over. Values are checked during extraction, so starting the match applies
 * them without checking again.
 */
#include "app/DirectMatch.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "match/BoardGenerator.h"
#include "match/playerTableJson.h"
#include "screens/Scenes.h"

namespace app {

namespace {

// The whole text has to be the number: "7x", "+7", an empty text and a value too big for int all
// fail. On a range failure out has already been written ("1000" against 1 to 999 leaves 1000
// there), so use it only after true.
bool wholeNumber(const std::string& text, int lo, int hi, int& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && out >= lo && out <= hi;
}

// A shipped map's number, a generated board's code ("M-48213") or the map number that code
// travels as (248213).
bool mapOrCode(const std::string& text, int& map, std::string& error) {
    // Numbers up to 999 pass without a look at whether such a map exists; larger ones pass only if
    // they stand for a generated board.
    if (wholeNumber(text, 1, 999, map)) return true;
    if (wholeNumber(text, 1, 999999, map) && match::generatedMapCode(map)) return true;
    std::string why;
    if (auto code = match::parseBoardCode(text, why)) {
        map = match::generatedMapNumber(*code);
        return true;
    }
    // The code parser's reason is added only when the text does not start with a digit, as it
    // would not help someone who typed a plain number such as 1000.
    const bool lettered = !text.empty() && (text[0] < '0' || text[0] > '9');
    error = "--match needs a map number or a board code, got '" + text + "'" + (lettered ? ": " + why : "");
    return false;
}

}  // namespace

bool DirectMatch::extract(std::vector<std::string>& args, std::optional<DirectMatch>& out,
                          std::string& error) {
    std::vector<std::string> rest;
    std::optional<int> map, difficulty, speed;
    std::optional<std::string> slots;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a != "--match" && a != "--slots" && a != "--difficulty" && a != "--speed") {
            rest.push_back(a);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like, so in "--match --slots" the
        // second word is read as the map. When an option is repeated, the last value wins.
        const std::string& v = args[++i];
        int n = 0;
        if (a == "--slots") {
            slots = v;
        } else if (a == "--match") {
            if (!mapOrCode(v, n, error)) return false;
            map = n;
        } else if (a == "--difficulty") {
            if (!wholeNumber(v, 0, 3, n)) {
                error = "--difficulty needs 0, 1, 2 or 3, got '" + v + "'";
                return false;
            }
            difficulty = n;
        } else {
            if (!wholeNumber(v, 1, 3, n)) {
                error = "--speed needs 1, 2 or 3, got '" + v + "'";
                return false;
            }
            speed = n;
        }
    }
    // Errors in the loop return before this and leave args as given; the failures below find it
    // already stripped.
    args = std::move(rest);
    if (!map && !slots && !difficulty && !speed) {
        out.reset();
        return true;
    }
    // Difficulty or speed alone also ends here, since neither can start a match.
    if (!map || !slots) {
        error = "a direct match needs both --match MAP and --slots K1,K2,K3,K4,K5";
        return false;
    }
    std::optional<nlohmann::json> table = match::playerTableFromSlotList(*slots, error);
    if (!table) return false;
    out = DirectMatch{*map, std::move(*table), difficulty, speed};
    return true;
}

std::string DirectMatch::helpText() {
    return "  --match MAP           start a new match on MAP through the loading scene; MAP is a\n"
           "                        map number or a generated board's code (S-, M- or L- and\n"
           "                        1 to 99999, e.g. M-48213)\n"
           "  --slots K1,...,K5     the five opponent slots: none, computer or player\n"
           "  --difficulty 0|1|2|3  stored as the chosen difficulty first (easy, normal, hard,\n"
           "                        expert)\n"
           "  --speed 1|2|3         stored as the chosen match speed first\n";
}

void startDirectMatch(AppContext& app, const DirectMatch& match) {
    // Stored before the scene change because the scene arguments filled in below carry neither
    // value. An option not given leaves the stored choice as it was.
    if (match.difficulty) app.database->updataappHelp("ishard", *match.difficulty);
    if (match.speed) app.database->updataappHelp("speed", *match.speed);
    screens::GameArgs args;
    args.map = match.map;
    args.playerTable = match.playerTable;
    args.mode = "false";
    app.s->gotoSceneGame(args);
}

}  // namespace app
