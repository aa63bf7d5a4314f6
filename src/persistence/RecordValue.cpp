/*
 * Holds the out-of-line parts of record keys and values: which keys may be saved, how keys sort
 * and compare, typed access to a value, and the texts used for logs and key paths. Comparison
 * looks at the kind before the content, so keys of different kinds stay distinct in one map. The
 * number helpers wrap the engine's conversions and deal with NaN and infinity themselves.
 */
#include "persistence/RecordValue.h"

#include <cmath>

#include "engine/NumberText.h"

namespace persistence {

RecordKey RecordKey::boolean(bool b) { return RecordKey(Kind::Boolean, b ? 1 : 0); }

std::optional<std::string> RecordKey::invalidReason() const {
    switch (kind) {
        case Kind::Text:
            if (str.empty()) return "can not be an empty string!";
            return std::nullopt;
        case Kind::Number:
            // Positive infinity leaves the switch for the general message; 0, -3, negative
            // infinity and NaN all fail num > 0 and get the non-positive one.
            if (!std::isfinite(num) && num > 0) break;
            if (!(num > 0)) return "can not be a non-positive number!";
            return std::nullopt;
        case Kind::Boolean:
            break;
    }
    return "must be a string(non-empty&non-numerical) or a number(positive)!";
}

std::string RecordKey::pathText() const {
    switch (kind) {
        case Kind::Text:
            return "[\"" + str + "\"]";
        case Kind::Number:
            return "[" + numberText(num) + "]";
        case Kind::Boolean:
            return flag() ? "[true]" : "[false]";
    }
    return "[]";
}

bool operator<(const RecordKey& a, const RecordKey& b) {
    // Kind decides first, in enum order: 12 sorts before "12", and both before a boolean.
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == RecordKey::Kind::Text) return a.str < b.str;
    return a.num < b.num;
}

bool operator==(const RecordKey& a, const RecordKey& b) {
    if (a.kind != b.kind) return false;
    return a.kind == RecordKey::Kind::Text ? a.str == b.str : a.num == b.num;
}

std::optional<double> RecordValue::number() const {
    if (auto* n = std::get_if<double>(&v)) return *n;
    return std::nullopt;
}

std::optional<bool> RecordValue::boolean() const {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return std::nullopt;
}

RecordValue& RecordValue::operator[](const RecordKey& key) {
    // The old value is lost here: on a value holding 5, v["a"] = 1 leaves a map with the one entry
    // a.
    if (!isMap()) v = RecordMap{};
    return std::get<RecordMap>(v)[key];
}

const RecordValue* RecordValue::find(const RecordKey& key) const {
    const RecordMap* m = map();
    if (!m) return nullptr;
    auto it = m->find(key);
    return it == m->end() ? nullptr : &it->second;
}

std::string RecordValue::describe() const {
    if (auto* s = text()) return *s;
    if (auto n = number()) return numberText(*n);
    if (auto b = boolean()) return *b ? "true" : "false";
    if (isMap()) return "table";
    return "userdata";
}

std::optional<double> readsAsNumber(const std::string& text) {
    std::optional<double> out = engine::readNumber(text);
    // Infinity and NaN are refused, so a returned number is finite.
    if (!out || !std::isfinite(*out)) return std::nullopt;
    return out;
}

std::string numberText(double n) {
    if (std::isnan(n)) return "nan";
    if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
    if (n == 0) return "0";  // -0 reads as 0 too
    return engine::shortestText(n);
}

}  // namespace persistence
