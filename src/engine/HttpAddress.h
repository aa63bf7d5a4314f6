#pragma once
// Where a web request may go. The rules (https anywhere, plain http only to this machine) are
// one, whichever transport carries the request: libcurl on the desktop, the browser's fetch in
// the page. Each transport reads an address with its own platform's parser.
#include <string>

namespace engine {

struct HttpAddress {
    std::string scheme;  // lower case
    std::string host;    // lower case
};

// Scheme and host of `url`; false when it is not an address. Defined by the transport.
bool parseHttpAddress(const std::string& url, HttpAddress& out);

bool isLoopbackHost(const std::string& host);

}  // namespace engine
