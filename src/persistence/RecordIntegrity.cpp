/*
 * Computes and checks the two HMAC marks that tie a record's content to its id. integrityText
 * builds them for a save; the checks parse them again and compare them with freshly computed
 * digests. Content must therefore be passed exactly as stored, since a single differing byte
 * changes its mark.
 */
#include "persistence/RecordIntegrity.h"

#include <nlohmann/json.hpp>

#include "engine/Digest.h"

namespace persistence {

namespace {

using nlohmann::json;

struct Marks {
    std::string encrypt;
    std::string value;
};

std::optional<Marks> readMarks(const std::optional<std::string>& integrity) {
    if (!integrity) return std::nullopt;
    json j = json::parse(*integrity, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    auto e = j.find("encrypt");
    auto v = j.find("value");
    if (e == j.end() || v == j.end()) return std::nullopt;
    // A mark that is there but is not text can never equal a digest; it fails as a wrong mark.
    auto text = [](const json& m) { return m.is_string() ? m.get<std::string>() : std::string(); };
    return Marks{text(*e), text(*v)};
}

}  // namespace

std::string hmacSha512Hex(const std::string& key, const std::string& text) {
    const std::string digest = engine::hmacSha512(key, text);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    // Unsigned, so bytes from 0x80 up stay positive for the shift and the index; 0xa7 gives "a7".
    for (unsigned char c : digest) {
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 0xf]);
    }
    return out;
}

std::string integrityText(const std::string& id, bool encrypt, const std::string& content) {
    json j = json::object();
    j["encrypt"] = hmacSha512Hex(id, encrypt ? kOnMarker : kOffMarker);
    j["value"] = hmacSha512Hex(id, content);
    return j.dump();
}

int integrityCode(const std::string& id, const std::string& content,
                  const std::optional<std::string>& integrity) {
    if (!integrity) return 1;
    auto marks = readMarks(integrity);
    if (!marks) return 2;
    // The marker is settled first: changed content gives 4 under kOnMarker but 0 under kOffMarker,
    // where the content mark is not compared.
    if (marks->encrypt == hmacSha512Hex(id, kOnMarker))
        return marks->value == hmacSha512Hex(id, content) ? 0 : 4;
    if (marks->encrypt == hmacSha512Hex(id, kOffMarker)) return 0;
    return 3;
}

bool pairIsWhole(const std::string& id, const std::string& content,
                 const std::optional<std::string>& integrity) {
    auto marks = readMarks(integrity);
    // Absent marks end the test before marks is dereferenced; the code check then rules out a
    // verification mark that matches neither marker.
    return marks && integrityCode(id, content, integrity) == 0 && marks->value == hmacSha512Hex(id, content);
}

}  // namespace persistence
