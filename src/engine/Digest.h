#pragma once
#include <string>
#include <string_view>

namespace engine {

// HMAC-SHA512 of `text` under `key`: the 64 raw bytes. One function, so each platform links the
// library it already has (libcrypto on the desktop, mbedtls in the page) and nothing above the
// engine knows which.
std::string hmacSha512(std::string_view key, std::string_view text);
// SHA-256 of `text`: the 32 raw bytes. The match server publishes the hash of a match's dice seed
// at its start, and every client checks the seed against it at the end.
std::string sha256(std::string_view text);

}  // namespace engine
