#include "server/SeatTokens.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>

#include "engine/Digest.h"
#include "engine/NumberText.h"

namespace server::SeatTokens {

namespace {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // Without the system's generator there is no safe token to hand out: refuse to go on.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from the system");
    return bytes;
}

}  // namespace

std::string newToken() { return engine::hexText(randomBytes(32)); }

std::string hash(std::string_view token) { return engine::hexText(engine::sha256(token)); }

bool sameHash(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string newSeed() { return engine::hexText(randomBytes(32)); }

std::string newCode() {
    // Rejection keeps the six digits uniform: 2^32 is not a multiple of a million.
    constexpr std::uint32_t span = 1000000;
    constexpr std::uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    std::uint32_t n = 0;
    do {
        const std::string b = randomBytes(4);
        n = static_cast<std::uint32_t>(static_cast<unsigned char>(b[0])) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(b[3])) << 24;
    } while (n >= limit);
    std::string code = std::to_string(n % span);
    return std::string(6 - code.size(), '0') + code;
}

}  // namespace server::SeatTokens
