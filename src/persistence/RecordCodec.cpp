/*
 * Turns a record's nested map into JSON text and back. Each direction is a pair of mutually
 * recursive functions, one for maps and one for values: a value that cannot be stored or read
 * comes back as nullopt, and its map leaves the entry out. The top level is handled apart, since
 * reading accepts only an object there.
 */
#include "persistence/RecordCodec.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace persistence {

namespace {

using nlohmann::json;

// Deeper nesting than any record of the game is refused rather than risking the stack.
constexpr int kMaxDepth = 256;

json encodeNumber(double n) {
    // Whole numbers are written without a fraction so the files stay readable ("12", not "12.0").
    constexpr double kExact = 9007199254740992.0;  // 2^53
    // Below 2^53 every whole double converts to int64_t exactly; larger, fractional and non-finite
    // numbers stay doubles.
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < kExact) return json(static_cast<int64_t>(n));
    return json(n);
}

// Relies on the map iterating number keys in ascending order: 1, 2, 3 passes, while 1, 3 fails at
// the second key because 2 was expected. An empty map is no sequence, so it is written as {}.
bool isSequence(const RecordMap& m) {
    double expect = 1;
    for (const auto& [k, _] : m) {
        if (!k.isNumber() || k.number() != expect) return false;
        expect += 1;
    }
    return !m.empty();
}

// Number 12 gives "12" and text "12" gives "#12", so the two stay distinct in one object.
std::string encodedKey(const RecordKey& k) {
    if (k.isNumber()) return numberText(k.number());
    return readsAsNumber(k.text()) ? "#" + k.text() : k.text();
}

json encodeMap(const RecordMap& m, const std::string& path, engine::Log& log);

std::optional<json> encodeValue(const RecordValue& v, const std::string& path, engine::Log& log) {
    if (auto* s = v.text()) return json(*s);
    // This test and the next ask whether a value is present, not whether it is true, so 0 and
    // false are saved.
    if (auto n = v.number()) return encodeNumber(*n);
    if (auto b = v.boolean()) return json(*b);
    if (auto* m = v.map()) return encodeMap(*m, path, log);
    log.prt("Ingore: The value can not be a function or userdata! [key: " + path + "]" +
            " [value: " + v.describe() + "]");
    return std::nullopt;
}

json encodeMap(const RecordMap& m, const std::string& path, engine::Log& log) {
    RecordMap kept;
    std::vector<std::pair<const RecordKey*, json>> entries;
    for (const auto& [k, v] : m) {
        std::string keyPath = path + k.pathText();
        if (auto reason = k.invalidReason()) {
            log.prt("Ingore: The key " + *reason + " [key: " + keyPath + "]" + " [value: " + v.describe() +
                    "]");
            continue;
        }
        if (auto j = encodeValue(v, keyPath, log)) {
            // Only saved keys decide between array and object: if the value at 2 of 1, 2, 3 is
            // skipped, 1 and 3 remain and the map becomes an object.
            kept.emplace(k, RecordValue());
            entries.emplace_back(&k, std::move(*j));
        }
    }
    if (isSequence(kept)) {
        json arr = json::array();
        for (auto& [_, j] : entries) arr.push_back(std::move(j));
        return arr;
    }
    json obj = json::object();
    for (auto& [k, j] : entries) obj[encodedKey(*k)] = std::move(j);
    return obj;
}

RecordKey decodedKey(const std::string& text) {
    if (!text.empty() && text[0] == '#') return RecordKey(text.substr(1));
    if (auto n = readsAsNumber(text)) return RecordKey(*n);
    return RecordKey(text);
}

// Null for a JSON null (an absent value) and for a boolean leaf of a blanked record.
std::optional<RecordValue> decodeValue(const json& j, bool blank, int depth);

RecordMap decodeMap(const json& j, bool blank, int depth) {
    // The root is depth 0, so 256 still passes and 257 throws; decodeContent turns the throw into
    // a null result.
    if (depth > kMaxDepth)
        throw std::runtime_error("nested deeper than " + std::to_string(kMaxDepth) + " levels");
    RecordMap m;
    if (j.is_array()) {
        int pos = 0;
        for (const auto& item : j) {
            // Counted for dropped items too, so later ones keep their index: [5, null, 7] fills
            // keys 1 and 3.
            ++pos;
            if (auto v = decodeValue(item, blank, depth + 1)) m[RecordKey(pos)] = std::move(*v);
        }
    } else {
        for (const auto& [key, item] : j.items())
            if (auto v = decodeValue(item, blank, depth + 1)) m[decodedKey(key)] = std::move(*v);
    }
    return m;
}

std::optional<RecordValue> decodeValue(const json& j, bool blank, int depth) {
    switch (j.type()) {
        case json::value_t::string:
            return blank ? RecordValue("") : RecordValue(j.get<std::string>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return blank ? RecordValue(0) : RecordValue(j.get<double>());
        case json::value_t::boolean:
            if (blank) return std::nullopt;
            return RecordValue(j.get<bool>());
        case json::value_t::object:
        case json::value_t::array:
            return RecordValue(decodeMap(j, blank, depth));
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string encodeContent(const RecordMap& data, engine::Log& log) {
    // The top level is always an object, even when its keys happen to be 1..n.
    json root = encodeMap(data, "", log);
    // A root keyed 1, 2 leaves encodeMap as an array, which decodeContent would refuse. Here its
    // items get the names "1" and "2", which decodedKey turns back into numbers.
    if (root.is_array()) {
        json obj = json::object();
        int pos = 0;
        for (auto& item : root) obj[std::to_string(++pos)] = std::move(item);
        root = std::move(obj);
    }
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw instead.
    return root.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<RecordMap> decodeContent(const std::string& text, bool blank, std::string* why) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (why) *why = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (why) *why = std::string("a JSON ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    try {
        return decodeMap(j, blank, 0);
    } catch (const std::runtime_error& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

}  // namespace persistence
