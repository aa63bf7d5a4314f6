/*
 * Decides which addresses a request may go to and percent-encodes form values. The address checks
 * rest on parseHttpAddress and compare the lower-case scheme and host it hands back; an address
 * that does not parse is refused.
 */
#include "engine/HttpAddress.h"

#include <cctype>

#include "engine/HttpRequest.h"

namespace engine {

namespace {

bool isLoopbackIPv4(const std::string& host) {
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

}  // namespace

bool isLoopbackHost(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host == "::1" || isLoopbackIPv4(host);
}

bool HttpRequest::isAllowedAddress(const std::string& url) {
    HttpAddress a;
    if (!parseHttpAddress(url, a)) return false;
    return a.scheme == "https" || (a.scheme == "http" && isLoopbackHost(a.host));
}

bool HttpRequest::isHttpsAddress(const std::string& url) {
    HttpAddress a;
    return parseHttpAddress(url, a) && a.scheme == "https" && !a.host.empty();
}

std::string HttpRequest::formEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that a byte above 127 still splits into two indexes from 0 to 15: byte 0xC3
    // becomes %C3.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace engine
