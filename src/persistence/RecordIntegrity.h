#pragma once
#include <optional>
#include <string>

namespace persistence {

// The integrity file beside a record's content: {"encrypt": mark, "value": mark}, both
// HMAC-SHA512 keyed by the record's id, in lower-case hexadecimal. "encrypt" is the mark over
// one of two fixed marker texts and says whether later loads must verify the content; "value" is
// the mark over the exact content bytes.

std::string hmacSha512Hex(const std::string& key, const std::string& text);

inline constexpr const char* kOnMarker = "fortlink:record:verified";
inline constexpr const char* kOffMarker = "fortlink:record:unverified";

std::string integrityText(const std::string& id, bool encrypt, const std::string& content);

// 0 when the content passes; otherwise the failure code shown to the player:
// 1 no integrity file, 2 it lacks a mark, 3 the verification mark is neither marker's (another id
// or edited), 4 the content was changed after a verified save.
int integrityCode(const std::string& id, const std::string& content,
                  const std::optional<std::string>& integrity);

// Stricter than integrityCode: the content mark must match whatever the verification mark says.
// This is what tells a pair written whole from one cut between its two files.
bool pairIsWhole(const std::string& id, const std::string& content,
                 const std::optional<std::string>& integrity);

}  // namespace persistence
