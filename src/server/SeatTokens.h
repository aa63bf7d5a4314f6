#pragma once
#include <string>
#include <string_view>

namespace server {

// The secrets of a match, drawn from the operating system's generator (never the match's own
// seeded one): the token a device keeps for its seat, the dice seed, and the six-digit code
// friends type. A token is handed to its device once and only its hash is kept or compared, so
// a copy of the store opens no seat; tokens and seeds are never written to the log.
namespace SeatTokens {

// 32 random bytes as 64 hexadecimal digits.
std::string newToken();
// SHA-256 of the token, hexadecimal: what the store keeps.
std::string hash(std::string_view token);
// Compares two hashes in time that does not depend on where they differ.
bool sameHash(std::string_view a, std::string_view b);
// The dice seed of a new match: 32 random bytes, hexadecimal.
std::string newSeed();
// Six decimal digits, uniformly drawn ("000000" to "999999").
std::string newCode();

}  // namespace SeatTokens

}  // namespace server
