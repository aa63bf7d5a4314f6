/*
 * Turns a JSON record into a checksummed byte string and back. encode() rewrites the tree with
 * packed(), which picks a compact form for the lists that suit one and recurses into the rest,
 * then writes it as MessagePack behind a header. decode() checks the header, parses the payload
 * and lets unpacked() undo each form. The two recursions meet in the binary subtypes and the keys
 * starting with "~", so a change to one side needs its counterpart on the other, and rows already
 * stored depend on both. The reading helpers report a broken form as an absent value, which passes
 * up to decode().
 */
#include "persistence/HistoryCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace persistence::historyCodec {

namespace {

constexpr std::string_view magic = "FLH1";
// Four bytes of magic, then four of checksum; the payload starts here.
constexpr std::size_t headerSize = 8;
// Lists shorter than this cost more packed than as MessagePack's one byte a small number.
constexpr std::size_t packFrom = 4;
// Binary subtypes: a packed list of whole numbers; the same with gaps (null); 64-bit hashes
// written as 16 hex digits.
constexpr std::uint64_t packedList = 1;
constexpr std::uint64_t packedGaps = 2;
constexpr std::uint64_t packedHashes = 3;
// Marks of the columns a list of like objects becomes, and of a column of few words. A source
// object with a key starting "~" is never turned into columns, so no mark is ever misread.
constexpr const char* columnsKey = "~columns";
constexpr const char* cellsKey = "~cells";
constexpr const char* wordsKey = "~words";
constexpr const char* indexKey = "~index";
constexpr const char* pairsKey = "~pairs";
// Bounds both the different words of a column and the keys of a list turned into columns, which
// also keeps the linear searches over them short.
constexpr std::size_t maxWords = 32;

std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    // Bytes are taken as unsigned, so that one of 0x80 or more is not sign-extended before the
    // XOR.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Whole numbers, some of them null (gaps) when `gaps`.
bool packable(const nlohmann::json& list, bool gaps = false) {
    if (!list.is_array() || list.size() < packFrom) return false;
    for (const auto& v : list) {
        if (gaps && v.is_null()) continue;
        if (!v.is_number_integer()) return false;
        const auto n = v.get<std::int64_t>();
        // unpack() relies on this limit: two such numbers differ by at most 2^32 - 1, and one more
        // for gaps still fits eleven nibbles of three bits.
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    return true;
}

// Writes seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Reads what putVarint() wrote and moves `at` past it. False when the bytes run out or a tenth
// byte still asks for more.
bool getVarint(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= in.size()) return false;
        const std::uint8_t b = in[at++];
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// Count, smallest number (zigzag), then each number over the smallest in nibbles of three bits
// and a continuation bit, two nibbles a byte.
nlohmann::json pack(const nlohmann::json& list, bool gaps = false) {
    std::int64_t low = gaps ? 0 : std::numeric_limits<std::int64_t>::max();
    bool first = true;
    for (const auto& v : list) {
        if (v.is_null()) continue;
        // `first` makes the first number replace the starting value, which with gaps is 0 and
        // would otherwise win over a list of positive numbers.
        low = first ? v.get<std::int64_t>() : std::min(low, v.get<std::int64_t>());
        first = false;
    }
    std::vector<std::uint8_t> out;
    putVarint(out, list.size());
    // Zigzag folds the sign into the lowest bit, so a small negative number stays short: 3 is
    // written as 6 and -3 as 5.
    putVarint(out, static_cast<std::uint64_t>((low << 1) ^ (low >> 63)));
    std::vector<std::uint8_t> nibbles;
    for (const auto& v : list) {
        // With gaps, 0 is a gap and every number stands one higher.
        auto rest =
            v.is_null() ? 0 : static_cast<std::uint64_t>(v.get<std::int64_t>() - low) + (gaps ? 1 : 0);
        // For [3, 5, 20, 3] the smallest is 3 and the rests are 0, 2, 17, 0. The 17 goes as 9 (its
        // low bits, 1, plus the continuation bit) and then 2, giving the nibbles 0 2 9 2 0.
        while (rest >= 8) {
            nibbles.push_back(static_cast<std::uint8_t>((rest & 7) | 8));
            rest >>= 3;
        }
        nibbles.push_back(static_cast<std::uint8_t>(rest));
    }
    // The first nibble of a pair takes the high half. An odd number of nibbles leaves a zero half
    // at the end, which unpack() ignores because it stops at the stored count; the example above
    // ends as the bytes 02 92 00.
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    return nlohmann::json::binary(std::move(out), gaps ? packedGaps : packedList);
}

std::optional<nlohmann::json> unpack(const nlohmann::json::binary_t& bytes, bool gaps) {
    std::size_t at = 0;
    std::uint64_t count = 0, zig = 0;
    if (!getVarint(bytes, at, count) || !getVarint(bytes, at, zig)) return std::nullopt;
    // Each number takes at least one nibble, so a count above the nibbles left is refused before
    // the list is built.
    if (count > (bytes.size() - at) * 2) return std::nullopt;
    const auto low = static_cast<std::int64_t>(zig >> 1) ^ -static_cast<std::int64_t>(zig & 1);
    nlohmann::json list = nlohmann::json::array();
    std::size_t nibble = at * 2;
    const std::size_t end = bytes.size() * 2;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t rest = 0;
        int shift = 0;
        for (;;) {
            // A number may run to twelve nibbles, one more than pack() needs; a longer chain is
            // refused before the shift could pass the width of `rest`.
            if (nibble >= end || shift > 33) return std::nullopt;
            const std::uint8_t b = bytes[nibble / 2];
            const std::uint8_t n = nibble % 2 == 0 ? b >> 4 : b & 0x0f;
            ++nibble;
            rest |= static_cast<std::uint64_t>(n & 7) << shift;
            shift += 3;
            if (!(n & 8)) break;
        }
        // With gaps, pack() moved each number up by one to keep 0 for null, so that one is taken
        // off again here.
        if (gaps && rest == 0)
            list.push_back(nullptr);
        else
            list.push_back(low + static_cast<std::int64_t>(rest) - (gaps ? 1 : 0));
    }
    return list;
}

bool hexHash(const nlohmann::json& v) {
    // Exactly 16 lowercase digits, because that is the form unpackHashes() writes; an uppercase
    // hash would come back changed, so it stays text.
    if (!v.is_string() || v.get_ref<const std::string&>().size() != 16) return false;
    for (char c : v.get_ref<const std::string&>())
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Needs a list whose every item passed hexHash(). Each hash shrinks from 16 characters to 8 bytes,
// highest byte first.
nlohmann::json packHashes(const nlohmann::json& list) {
    std::vector<std::uint8_t> out;
    for (const auto& h : list) {
        const std::uint64_t n = std::stoull(h.get<std::string>(), nullptr, 16);
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    }
    return nlohmann::json::binary(std::move(out), packedHashes);
}

std::optional<nlohmann::json> unpackHashes(const nlohmann::json::binary_t& bytes) {
    if (bytes.size() % 8 != 0) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t n = 0;
        for (std::size_t k = 0; k < 8; ++k) n = n << 8 | bytes[i + k];
        char text[17];
        // The padding brings back leading zeros, without which a hash would return shorter than it
        // was stored.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(n));
        list.push_back(text);
    }
    return list;
}

// A list of objects that take their keys from a few, none starting "~" and none null.
bool columnable(const nlohmann::json& list, std::vector<std::string>& keys) {
    if (!list.is_array() || list.size() < packFrom) return false;
    for (const auto& o : list) {
        if (!o.is_object()) return false;
        for (auto it = o.begin(); it != o.end(); ++it) {
            // In a column null stands for a key the row lacks, so an object with a real null would
            // lose that key on reading.
            if (it.key().empty() || it.key()[0] == '~' || it.value().is_null()) return false;
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) keys.push_back(it.key());
        }
    }
    return keys.size() <= maxWords;
}

nlohmann::json packed(const nlohmann::json& v);

// A column of a few words: the words once, then each row's word by its place (null: none).
std::optional<nlohmann::json> words(const nlohmann::json& column) {
    std::vector<std::string> seen;
    nlohmann::json index = nlohmann::json::array();
    for (const auto& w : column) {
        if (w.is_null()) {
            index.push_back(nullptr);
            continue;
        }
        if (!w.is_string()) return std::nullopt;
        auto it = std::find(seen.begin(), seen.end(), w.get<std::string>());
        if (it == seen.end()) {
            // One word too many, like a value that is not text, gives this form up, and columns()
            // falls back to packed().
            if (seen.size() == maxWords) return std::nullopt;
            seen.push_back(w.get<std::string>());
            it = seen.end() - 1;
        }
        index.push_back(static_cast<int>(it - seen.begin()));
    }
    // The column "won", "lost", null, "won" becomes the words "won", "lost" and the places 0, 1,
    // null, 0.
    return nlohmann::json{{wordsKey, seen}, {indexKey, pack(index, true)}};
}

nlohmann::json columns(const nlohmann::json& list, const std::vector<std::string>& keys) {
    nlohmann::json cells = nlohmann::json::array();
    for (const std::string& key : keys) {
        nlohmann::json column = nlohmann::json::array();
        // A row without the key still gets a cell, so each column is as long as the list and rows
        // can be rebuilt by position.
        for (const auto& o : list) column.push_back(o.contains(key) ? o[key] : nlohmann::json());
        if (packable(column, true))
            cells.push_back(pack(column, true));
        else if (auto w = words(column))
            cells.push_back(std::move(*w));
        else
            cells.push_back(packed(column));
    }
    return {{columnsKey, keys}, {cellsKey, std::move(cells)}};
}

nlohmann::json packed(const nlohmann::json& v) {
    if (packable(v)) return pack(v);
    if (v.is_array() && v.size() >= packFrom && std::all_of(v.begin(), v.end(), hexHash))
        return packHashes(v);
    if (std::vector<std::string> keys; columnable(v, keys)) return columns(v, keys);
    if (v.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(packed(e));
        return out;
    }
    if (v.is_object()) {
        // An object with a key like the codec's marks goes as a list of pairs, so it is never
        // read back as columns or words.
        bool marked = false;
        for (auto it = v.begin(); it != v.end(); ++it)
            marked = marked || (!it.key().empty() && it.key()[0] == '~');
        if (marked) {
            // For example {"~a": 1} becomes {"~pairs": [["~a", 1]]}.
            nlohmann::json pairs = nlohmann::json::array();
            for (auto it = v.begin(); it != v.end(); ++it) pairs.push_back({it.key(), packed(it.value())});
            return {{pairsKey, std::move(pairs)}};
        }
        nlohmann::json out = nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = packed(it.value());
        return out;
    }
    return v;
}

std::optional<nlohmann::json> unpacked(const nlohmann::json& v);

std::optional<nlohmann::json> unpackWords(const nlohmann::json& v) {
    const auto& list = v[wordsKey];
    const auto& index = v[indexKey];
    if (!list.is_array() || !index.is_binary()) return std::nullopt;
    auto places = unpacked(index);
    if (!places) return std::nullopt;
    nlohmann::json out = nlohmann::json::array();
    for (const auto& i : *places) {
        if (i.is_null()) {
            out.push_back(nullptr);
            continue;
        }
        const auto k = i.get<std::int64_t>();
        // A place outside the word list refuses the whole column rather than leaving a hole in it.
        if (k < 0 || k >= static_cast<std::int64_t>(list.size()) ||
            !list[static_cast<std::size_t>(k)].is_string())
            return std::nullopt;
        out.push_back(list[static_cast<std::size_t>(k)]);
    }
    return out;
}

std::optional<nlohmann::json> unpackColumns(const nlohmann::json& v) {
    const auto& keys = v[columnsKey];
    const auto& cells = v[cellsKey];
    if (!keys.is_array() || !cells.is_array() || keys.size() != cells.size()) return std::nullopt;
    std::vector<nlohmann::json> columns;
    std::size_t rows = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!keys[c].is_string()) return std::nullopt;
        const nlohmann::json& cell = cells[c];
        // Word columns occur only as cells, so their mark is looked for here and not in
        // unpacked().
        auto column = cell.is_object() && cell.contains(wordsKey) ? unpackWords(cell) : unpacked(cell);
        // The first column sets the number of rows; the others must match it, because the loop
        // below reads every column at each row.
        if (!column || !column->is_array() || (c > 0 && column->size() != rows)) return std::nullopt;
        rows = column->size();
        columns.push_back(std::move(*column));
    }
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t r = 0; r < rows; ++r) {
        // A null cell is left out, which gives back the row without that key.
        nlohmann::json o = nlohmann::json::object();
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (!columns[c][r].is_null()) o[keys[c].get<std::string>()] = columns[c][r];
        list.push_back(std::move(o));
    }
    return list;
}

std::optional<nlohmann::json> unpacked(const nlohmann::json& v) {
    if (v.is_binary()) {
        if (!v.get_binary().has_subtype()) return std::nullopt;
        switch (v.get_binary().subtype()) {
            case packedList:
                return unpack(v.get_binary(), false);
            case packedGaps:
                return unpack(v.get_binary(), true);
            case packedHashes:
                return unpackHashes(v.get_binary());
            default:
                return std::nullopt;
        }
    }
    if (v.is_object() && v.contains(columnsKey)) return unpackColumns(v);
    if (v.is_object() && v.contains(pairsKey)) {
        if (!v[pairsKey].is_array()) return std::nullopt;
        nlohmann::json out = nlohmann::json::object();
        for (const auto& pair : v[pairsKey]) {
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string()) return std::nullopt;
            auto value = unpacked(pair[1]);
            if (!value) return std::nullopt;
            out[pair[0].get<std::string>()] = std::move(*value);
        }
        return out;
    }
    if (v.is_array() || v.is_object()) {
        nlohmann::json out = v.is_array() ? nlohmann::json::array() : nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto e = unpacked(it.value());
            // One item that cannot be read gives up everything above it too, so no partly filled
            // record comes back.
            if (!e) return std::nullopt;
            if (v.is_array())
                out.push_back(std::move(*e));
            else
                out[it.key()] = std::move(*e);
        }
        return out;
    }
    return v;
}

}  // namespace

std::string encode(const nlohmann::json& record) {
    std::vector<std::uint8_t> body = nlohmann::json::to_msgpack(packed(record));
    std::string payload(body.begin(), body.end());
    const std::uint32_t sum = fnv1a(payload);
    std::string out(magic);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((sum >> (8 * i)) & 0xff));
    return out + payload;
}

bool looksWhole(std::string_view bytes) {
    // The size check comes first, so the four checksum bytes can be read below; a bare header
    // without payload is not whole.
    if (bytes.size() <= headerSize || bytes.substr(0, magic.size()) != magic) return false;
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        sum |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    return sum == fnv1a(bytes.substr(headerSize));
}

std::optional<nlohmann::json> decode(std::string_view bytes) {
    if (!looksWhole(bytes)) return std::nullopt;
    const std::string_view payload = bytes.substr(headerSize);
    // The last two arguments demand that every byte is used and ask for a discarded value instead
    // of an exception on failure.
    nlohmann::json v = nlohmann::json::from_msgpack(payload.begin(), payload.end(), true, false);
    if (v.is_discarded()) return std::nullopt;
    return unpacked(v);
}

}  // namespace persistence::historyCodec
