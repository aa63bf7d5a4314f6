/*
 * Pins down which addresses HttpRequest accepts, that a refused send leaves nothing running, and
 * how form text is percent-encoded.
 */
#include <gtest/gtest.h>

#include "engine/HttpRequest.h"

namespace {

using engine::HttpRequest;

TEST(HttpRequest, AcceptsHttpsAndPlainHttpOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed, https;
    } cases[] = {
        {"https://store.test/lookup", true, true},
        {"HTTPS://Store.Test/lookup", true, true},
        {"http://127.0.0.1:8080/lookup", true, false},
        {"http://127.9.0.1/lookup", true, false},
        {"http://localhost/lookup", true, false},
        {"http://[::1]:9/lookup", true, false},
        {"http://store.test/lookup", false, false},
        {"http://127.0.0.1.store.test/lookup", false, false},
        {"http://127.0.0.1@store.test/lookup", false, false},
        {"ftp://127.0.0.1/lookup", false, false},
        {"file:///etc/passwd", false, false},
        {"store.test/lookup", false, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HttpRequest::isAllowedAddress(c.url), c.allowed) << c.url;
        EXPECT_EQ(HttpRequest::isHttpsAddress(c.url), c.https) << c.url;
    }
}

TEST(HttpRequest, RefusedAddressSendsNothing) {
    HttpRequest http;
    bool called = false;
    EXPECT_FALSE(
        http.send("POST", "http://store.test/lookup", "id=1", "", [&](const auto&) { called = true; }));
    EXPECT_FALSE(http.busy());
    // Polling gives a wrongly queued transfer its chance to call back.
    http.poll();
    EXPECT_FALSE(called);
}

TEST(HttpRequest, FormEncodesOutsideText) {
    EXPECT_EQ(HttpRequest::formEncode("12345"), "12345");
    // A space becomes %20, not +, and é becomes its two UTF-8 bytes, C3 and A9.
    EXPECT_EQ(HttpRequest::formEncode("a&b=c d/é"), "a%26b%3Dc%20d%2F%C3%A9");
}

}  // namespace
