#include "persistence/HistoryCodec.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace persistence::historyCodec {

namespace {

constexpr std::string_view magic = "FLH1";
constexpr std::size_t headerSize = 8;
// Lists shorter than this cost more packed than as MessagePack's one byte a small number.
constexpr std::size_t packFrom = 4;
constexpr std::uint64_t packedList = 1;  // the binary subtype of a packed list

std::uint32_t fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

bool packable(const nlohmann::json& list) {
    if (!list.is_array() || list.size() < packFrom) return false;
    for (const auto& v : list) {
        if (!v.is_number_integer()) return false;
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    return true;
}

void putVarint(std::vector<std::uint8_t>& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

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
nlohmann::json pack(const nlohmann::json& list) {
    std::int64_t low = std::numeric_limits<std::int64_t>::max();
    for (const auto& v : list) low = std::min(low, v.get<std::int64_t>());
    std::vector<std::uint8_t> out;
    putVarint(out, list.size());
    putVarint(out, static_cast<std::uint64_t>((low << 1) ^ (low >> 63)));
    std::vector<std::uint8_t> nibbles;
    for (const auto& v : list) {
        auto rest = static_cast<std::uint64_t>(v.get<std::int64_t>() - low);
        while (rest >= 8) {
            nibbles.push_back(static_cast<std::uint8_t>((rest & 7) | 8));
            rest >>= 3;
        }
        nibbles.push_back(static_cast<std::uint8_t>(rest));
    }
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        out.push_back(
            static_cast<std::uint8_t>(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    return nlohmann::json::binary(std::move(out), packedList);
}

std::optional<nlohmann::json> unpack(const nlohmann::json::binary_t& bytes) {
    std::size_t at = 0;
    std::uint64_t count = 0, zig = 0;
    if (!getVarint(bytes, at, count) || !getVarint(bytes, at, zig)) return std::nullopt;
    if (count > (bytes.size() - at) * 2) return std::nullopt;
    const auto low = static_cast<std::int64_t>(zig >> 1) ^ -static_cast<std::int64_t>(zig & 1);
    nlohmann::json list = nlohmann::json::array();
    std::size_t nibble = at * 2;
    const std::size_t end = bytes.size() * 2;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t rest = 0;
        int shift = 0;
        for (;;) {
            if (nibble >= end || shift > 33) return std::nullopt;
            const std::uint8_t b = bytes[nibble / 2];
            const std::uint8_t n = nibble % 2 == 0 ? b >> 4 : b & 0x0f;
            ++nibble;
            rest |= static_cast<std::uint64_t>(n & 7) << shift;
            shift += 3;
            if (!(n & 8)) break;
        }
        list.push_back(low + static_cast<std::int64_t>(rest));
    }
    return list;
}

nlohmann::json packed(const nlohmann::json& v) {
    if (packable(v)) return pack(v);
    if (v.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(packed(e));
        return out;
    }
    if (v.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = packed(it.value());
        return out;
    }
    return v;
}

std::optional<nlohmann::json> unpacked(const nlohmann::json& v) {
    if (v.is_binary()) {
        if (!v.get_binary().has_subtype() || v.get_binary().subtype() != packedList) return std::nullopt;
        return unpack(v.get_binary());
    }
    if (v.is_array() || v.is_object()) {
        nlohmann::json out = v.is_array() ? nlohmann::json::array() : nlohmann::json::object();
        for (auto it = v.begin(); it != v.end(); ++it) {
            auto e = unpacked(it.value());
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
    if (bytes.size() <= headerSize || bytes.substr(0, magic.size()) != magic) return false;
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        sum |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    return sum == fnv1a(bytes.substr(headerSize));
}

std::optional<nlohmann::json> decode(std::string_view bytes) {
    if (!looksWhole(bytes)) return std::nullopt;
    const std::string_view payload = bytes.substr(headerSize);
    nlohmann::json v = nlohmann::json::from_msgpack(payload.begin(), payload.end(), true, false);
    if (v.is_discarded()) return std::nullopt;
    return unpacked(v);
}

}  // namespace persistence::historyCodec
