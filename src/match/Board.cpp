/*
 * Turns a parsed record document into an index of boards, and places design-board positions on the
 * content area. buildBoardIndex picks the keys that carry the prefix and hands each object to
 * readBoard, which runs a FortReader over the fort_ keys and sorts the results into a gapless
 * list. Trouble costs as little as it can: a bad optional field falls back to its default, an
 * unusable fort is dropped, and a value past the Board limits drops the whole board. That last
 * case travels from FortReader to readBoard through a shared string.
 */
#include "match/Board.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace match {

using persistence::RecordKey;
using persistence::RecordMap;
using persistence::RecordValue;

namespace {

// The decimal number after a prefix: digits only, nothing else.
std::optional<int> numberAfter(const std::string& key, const std::string& prefix) {
    // The key must already be known to start with the prefix, or first would point past its end;
    // both callers test startsWith before they call.
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    // from_chars would accept a minus sign, so "fort_-3" has to be refused here, as is a bare
    // "fort_".
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
    int n = 0;
    auto [ptr, ec] = std::from_chars(first, last, n);
    // Stopping short of last means trailing characters, as in "fort_12a"; a number too large for
    // an int arrives as an error code. Leading zeros pass, so "fort_07" and "fort_7" both give 7
    // and the callers must look for duplicates.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return n;
}

// A key shorter than the prefix simply compares unequal, because compare clamps the length.
bool startsWith(const RecordKey& key, const std::string& prefix) {
    return key.isText() && key.text().compare(0, prefix.size(), prefix) == 0;
}

// A whole number that fits an int; anything else (a fraction, 1e17) is not one.
std::optional<int> wholeNumber(const RecordValue* v) {
    // NaN is caught here, since it never equals itself; an infinity passes and is stopped by the
    // range test below.
    if (!v || !v->number() || std::trunc(*v->number()) != *v->number()) return std::nullopt;
    const double n = *v->number();
    // Must come before the cast: converting a double that does not fit an int is undefined
    // behaviour.
    if (n < double(std::numeric_limits<int>::min()) || n > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(n);
}

// Reads one fort record. Nullopt means either no usable position or a value past the limits; only
// the second also fills outOfRange, which is how readBoard tells them apart.
struct FortReader {
    engine::Log& log;
    std::string where;
    std::string* outOfRange;  // the first value beyond the board limits, for the board's log line

    void say(const std::string& what) const { log.prt(where + ": " + what); }
    // A number the board may not hold; the first one found is what the board is skipped for.
    bool beyond(const RecordValue* v, const char* name, double lo, double hi) const {
        // A missing or non-numeric value is not beyond anything; read() decides whether it gets a
        // default.
        if (!v || !v->number()) return false;
        const double n = *v->number();
        if (std::isfinite(n) && n >= lo && n <= hi) return false;
        // A lower limit of minus the largest double stands for no lower limit, and the message
        // then says "at most" instead of giving a range.
        if (outOfRange->empty())
            *outOfRange = where + ": info " + name + " " + v->describe() + " is out of range (" +
                          (lo > -std::numeric_limits<double>::max() ? RecordValue(lo).describe() + " to "
                                                                    : "at most ") +
                          RecordValue(hi).describe() + ")";
        return true;
    }

    std::optional<BoardFort> read(int no, const RecordValue& record) const {
        const RecordValue* info = record.find("info");
        const RecordValue* x = info ? info->find("x") : nullptr;
        const RecordValue* y = info ? info->find("y") : nullptr;
        if (!x || !y || !x->number() || !y->number()) {
            say("info x and y must be numbers; fort skipped");
            return std::nullopt;
        }
        const double far = Board::maxCoordinate;
        // Yield and sign have no lower limit here on purpose of the fallback below: a yield of -5
        // becomes 0 with a log line, while 1001 costs the whole board.
        if (beyond(x, "x", -far, far) || beyond(y, "y", -far, far) ||
            beyond(info->find("yield"), "yield", -std::numeric_limits<double>::max(), Board::maxYield) ||
            beyond(info->find("sign"), "sign", -std::numeric_limits<double>::max(), Board::maxSign))
            return std::nullopt;
        BoardFort f;
        f.no = no;
        f.x = *x->number();
        f.y = *y->number();
        if (const RecordValue* v = info->find("yield")) {
            if (auto n = wholeNumber(v); n && *n >= 0)
                f.yield = *n;
            else
                say("info yield must be a whole number, 0 or more; 0 used");
        }
        if (const RecordValue* v = info->find("sign")) {
            if (v->number() && *v->number() >= 0)
                f.sign = *v->number();
            else
                say("info sign must be a number, 0 or more; 0 used");
        }
        // A missing nodeType is logged too, unlike a missing yield or sign, which silently keeps
        // its default.
        if (auto kind = wholeNumber(record.find("nodeType")); kind && *kind >= 1 && *kind <= 8)
            f.kind = *kind;
        else
            say("nodeType must be a whole number 1 to 8; 1 used");
        if (const RecordValue* road = record.find("road"); road && road->map()) {
            // Only the values count, not their keys. Whether a number names a fort of this board
            // cannot be told yet, as the other forts may still be unread; checkBoard tests that
            // later.
            for (const auto& [_, link] : *road->map()) {
                if (auto n = wholeNumber(&link); n && *n >= 1)
                    f.linkTable.push_back(*n);
                else
                    say("road entry " + link.describe() + " is not a fort number; skipped");
            }
        }
        if (const RecordValue* born = record.find("born")) {
            // Both numbers or no start at all. Their ranges are not tested here but in checkBoard,
            // for battle boards.
            auto nation = wholeNumber(born->find("nation"));
            auto troops = wholeNumber(born->find("troops"));
            if (nation && troops)
                f.born = Born{*nation, *troops};
            else
                say("born needs whole numbers nation and troops; ignored");
        }
        return f;
    }
};

std::optional<Board> readBoard(int number, const RecordMap& object, const std::string& where,
                               engine::Log& log) {
    Board board;
    std::string outOfRange;
    board.number = number;
    // Sorted by fort number, so the order of the keys in the document does not matter to the gap
    // test below.
    std::map<int, BoardFort> forts;
    for (const auto& [key, value] : object) {
        if (!startsWith(key, "fort_")) {
            board.other.emplace(key, value);
            continue;
        }
        const std::string fortWhere = where + ": " + key.text();
        auto m = numberAfter(key.text(), "fort_");
        if (!m || *m < 1) {
            log.prt(fortWhere + ": not a fort number; skipped");
            continue;
        }
        // Reached by spellings such as fort_3 and fort_03. The first one read successfully wins; a
        // fort that was dropped does not hold its number.
        if (forts.count(*m)) {
            log.prt(fortWhere + ": fort " + std::to_string(*m) + " is listed twice; skipped");
            continue;
        }
        if (auto fort = FortReader{log, fortWhere, &outOfRange}.read(*m, value))
            forts.emplace(*m, std::move(*fort));
        // Tested after each fort, so the first value past a limit ends the reading of this board.
        if (!outOfRange.empty()) {
            log.prt(outOfRange + "; board skipped");
            return std::nullopt;
        }
    }
    // The fort count is the run 1..F; a fort past a gap has no place in it.
    for (auto& [m, fort] : forts) {
        // With forts 1, 2, 4 and 5, the count stays at 2 after fort 2, so 4 and 5 are both logged
        // and left out. This keeps fort M at index M - 1, which Board::fort relies on.
        if (m == board.fortCount() + 1)
            board.forts.push_back(std::move(fort));
        else
            log.prt(where + ": fort_" + std::to_string(m) +
                    ": forts must be numbered 1 to F without gaps; skipped");
    }
    if (board.fortCount() > Board::maxForts) {
        log.prt(where + ": " + std::to_string(board.fortCount()) + " forts, more than " +
                std::to_string(Board::maxForts) + "; board skipped");
        return std::nullopt;
    }
    return board;
}

}  // namespace

const BoardFort* Board::fort(int no) const {
    if (no < 1 || no > fortCount()) return nullptr;
    // Points into the board's own vector, so it holds only as long as that vector is not changed.
    return &forts[static_cast<size_t>(no - 1)];
}

BoardIndex buildBoardIndex(const RecordMap& document, const std::string& prefix, const std::string& file,
                           engine::Log& log) {
    BoardIndex index;
    for (const auto& [key, value] : document) {
        if (!startsWith(key, prefix)) continue;
        const std::string where = file + ": " + key.text();
        auto n = numberAfter(key.text(), prefix);
        if (!n) {
            log.prt(where + ": not a board number; skipped");
            continue;
        }
        if (!value.map()) {
            log.prt(where + ": a board must be an object; skipped");
            continue;
        }
        // Suffixes 1 and 01 name the same board. A board that readBoard refused is not in the
        // index, so a later key may still take its number.
        if (index.count(*n)) {
            log.prt(where + ": board " + std::to_string(*n) + " is listed twice; skipped");
            continue;
        }
        if (auto board = readBoard(*n, *value.map(), where, log)) index.emplace(*n, std::move(*board));
    }
    return index;
}

// 480 and 320 are half the 960 x 640 design board. On a 1024 x 768 area the design corner (0, 0)
// lands at (32, 64).
ContentPoint boardToContent(double x, double y, ContentSize size) {
    return {size.width / 2 - 480 + x, size.height / 2 - 320 + y};
}

ContentPoint fortPlacement(double x, double y, ContentSize size) {
    ContentPoint p = boardToContent(x, y, size);
    p.y -= 20;
    return p;
}

}  // namespace match
