/*
 * Computes SHA-512 HMACs and SHA-256 hashes with mbedtls, each in one call over the whole text.
 * Results are raw bytes, 64 or 32 of them, not hex, and an empty string means the digest could not
 * be made.
 */
#include "engine/Digest.h"

#include <mbedtls/md.h>

namespace engine {

// The page's HMAC-SHA512, from mbedtls: the same bytes as libcrypto's on the desktop.
std::string hmacSha512(std::string_view key, std::string_view text) {
    unsigned char digest[64];
    const mbedtls_md_info_t* info = mbedtls_md_info_from_type(MBEDTLS_MD_SHA512);
    if (!info ||
        mbedtls_md_hmac(info, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                        reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest) != 0)
        return {};
    // The length is passed explicitly because a digest may contain zero bytes, which would
    // otherwise cut the string short.
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

std::string sha256(std::string_view text) {
    unsigned char digest[32];
    const mbedtls_md_info_t* info = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (!info ||
        mbedtls_md(info, reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest) != 0)
        return {};
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace engine
