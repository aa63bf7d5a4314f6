/*
 * Wraps libcrypto's one-shot HMAC and digest calls. The returned strings hold raw bytes, zeros
 * included, so callers must go by size() and not read them as C text.
 */
#include "engine/Digest.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace engine {

std::string hmacSha512(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha512(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &len);
    // The buffer fits the largest digest; len cuts off its unused tail.
    return std::string(reinterpret_cast<const char*>(digest), len);
}

std::string sha256(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<const char*>(digest), len);
}

}  // namespace engine
