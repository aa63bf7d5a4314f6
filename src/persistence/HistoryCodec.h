#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace persistence {

// The stored form of a finished match's record in the history table: 500 matches must stay a
// few megabytes, and a record is mostly long lists of small numbers (dice, placements, draws).
// Every list of whole numbers is packed four bits a number (numbers above 7 over its smallest
// take more nibbles), the rest is MessagePack, and a checksum over it all lets a damaged row be
// told from a sound one without decoding it.
//
// Bytes: "FLH1", the FNV-1a checksum of the payload (4 bytes, little-endian), the payload.
namespace historyCodec {

std::string encode(const nlohmann::json& record);
// Absent for bytes that are not a whole record: wrong header, checksum or payload.
std::optional<nlohmann::json> decode(std::string_view bytes);
// Header and checksum only, for listing many rows without decoding each.
bool looksWhole(std::string_view bytes);

}  // namespace historyCodec

}  // namespace persistence
