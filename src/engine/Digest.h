#pragma once
#include <string>
#include <string_view>

namespace engine {

// HMAC-SHA512 of `text` under `key`: the 64 raw bytes. One function, so each platform links the
// library it already has (libcrypto on the desktop, mbedtls in the page) and nothing above the
// engine knows which.
std::string hmacSha512(std::string_view key, std::string_view text);

}  // namespace engine
