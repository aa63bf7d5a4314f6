/*
 * Builds the index of boards from a parsed document and turns board coordinates into content
 * positions. Each entry with the board prefix goes through readBoard, which hands its fort entries
 * to FortReader. A faulty entry is logged and then skipped or given a default, so the rest of the
 * document still loads. Forts end up in an unbroken run from 1, which lets Board::fort find one by
 * its position.
 */
#include "match/core/Board.h"

#include <charconv>
#include <cmath>

namespace match {

using persistence::RecordKey;
using persistence::RecordMap;
using persistence::RecordValue;

namespace {

// The decimal number after a prefix: digits only, nothing else.
std::optional<int> numberAfter(const std::string& key, const std::string& prefix) {
    // The key must already be known to start with the prefix, or this points past its end.
    const char* first = key.data() + prefix.size();
    const char* last = key.data() + key.size();
    // from_chars itself accepts a minus sign, so signs are turned away first.
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
    int n = 0;
    auto [ptr, ec] = std::from_chars(first, last, n);
    // Refuses trailing text such as "3a" and numbers too large for int. Leading zeros pass, so
    // "03" gives 3.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return n;
}

bool startsWith(const RecordKey& key, const std::string& prefix) {
    return key.isText() && key.text().compare(0, prefix.size(), prefix) == 0;
}

std::optional<int> wholeNumber(const RecordValue* v) {
    // 4.0 counts as whole and 4.5 does not. A null pointer gives nothing, so callers can pass the
    // result of find directly.
    if (!v || !v->number() || std::trunc(*v->number()) != *v->number()) return std::nullopt;
    return static_cast<int>(*v->number());
}

struct FortReader {
    engine::Log& log;
    std::string where;

    void say(const std::string& what) const { log.prt(where + ": " + what); }

    // Only a missing position loses the fort; other bad fields keep their defaults or are dropped.
    std::optional<BoardFort> read(int no, const RecordValue& record) const {
        const RecordValue* info = record.find("info");
        const RecordValue* x = info ? info->find("x") : nullptr;
        const RecordValue* y = info ? info->find("y") : nullptr;
        if (!x || !y || !x->number() || !y->number()) {
            say("info x and y must be numbers; fort skipped");
            return std::nullopt;
        }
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
        // Unlike yield and sign, an absent nodeType is logged as well.
        if (auto kind = wholeNumber(record.find("nodeType")); kind && *kind >= 1 && *kind <= 8)
            f.kind = *kind;
        else
            say("nodeType must be a whole number 1 to 8; 1 used");
        if (const RecordValue* road = record.find("road"); road && road->map()) {
            for (const auto& [_, link] : *road->map()) {
                // Only the lower bound is tested, as the fort count is not known yet. boardProblem
                // later refuses links beyond it.
                if (auto n = wholeNumber(&link); n && *n >= 1)
                    f.linkTable.push_back(*n);
                else
                    say("road entry " + link.describe() + " is not a fort number; skipped");
            }
        }
        // Any whole numbers are kept here; newBattleMatch checks them against the colours in play
        // and the troop cap.
        if (const RecordValue* born = record.find("born")) {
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

Board readBoard(int number, const RecordMap& object, const std::string& where, engine::Log& log) {
    Board board;
    board.number = number;
    std::map<int, BoardFort> forts;
    for (const auto& [key, value] : object) {
        if (!startsWith(key, "fort_")) {
            // Keys that are not forts stay with the board unchanged.
            board.other.emplace(key, value);
            continue;
        }
        const std::string fortWhere = where + ": " + key.text();
        auto m = numberAfter(key.text(), "fort_");
        if (!m || *m < 1) {
            log.prt(fortWhere + ": not a fort number; skipped");
            continue;
        }
        // Differently written keys can meet here: "fort_3" and "fort_03" both give 3, and the
        // first one read stays.
        if (forts.count(*m)) {
            log.prt(fortWhere + ": fort " + std::to_string(*m) + " is listed twice; skipped");
            continue;
        }
        if (auto fort = FortReader{log, fortWhere}.read(*m, value)) forts.emplace(*m, std::move(*fort));
    }
    // The fort count is the run 1..F; a fort past a gap has no place in it.
    for (auto& [m, fort] : forts) {
        // The map runs in rising order and fortCount grows with each fort added. With forts 1, 2,
        // 4 and 5, the count stops at 2, so 4 and 5 are both dropped. A fort that failed to read
        // leaves the same kind of gap.
        if (m == board.fortCount() + 1)
            board.forts.push_back(std::move(fort));
        else
            log.prt(where + ": fort_" + std::to_string(m) +
                    ": forts must be numbered 1 to F without gaps; skipped");
    }
    return board;
}

}  // namespace

const BoardFort* Board::fort(int no) const {
    // Fort numbers start at 1, so 0 and anything past the last fort give null.
    if (no < 1 || no > fortCount()) return nullptr;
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
        if (index.count(*n)) {
            log.prt(where + ": board " + std::to_string(*n) + " is listed twice; skipped");
            continue;
        }
        // Board number 0 is accepted, unlike fort number 0. A board left without forts is indexed
        // too, and boardProblem reports it when a match is set up.
        index.emplace(*n, readBoard(*n, *value.map(), where, log));
    }
    return index;
}

ContentPoint boardToContent(double x, double y, ContentSize size) {
    // Board point (480, 320) lands on the centre of the content. For a size of 1136 by 640, point
    // (100, 50) becomes (188, 50).
    return {size.width / 2 - 480 + x, size.height / 2 - 320 + y};
}

ContentPoint fortPlacement(double x, double y, ContentSize size) {
    ContentPoint p = boardToContent(x, y, size);
    // A fort sits 20 lower in y than its board point: (100, 50) in that same size gives (188, 30).
    p.y -= 20;
    return p;
}

}  // namespace match
