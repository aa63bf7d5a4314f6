/*
 * Checks incoming frames and builds outgoing ones in a single envelope: a JSON object with a type
 * and the protocol version. Parsing yields either a message or an error code with text.
 */
#include "online/Protocol.h"

namespace online {

Parsed parseMessage(std::string_view frame) {
    Parsed out;
    // Size is checked before parsing, so an oversized frame costs no JSON work.
    if (frame.size() > maxFrameBytes) {
        out.error = {"oversized", "The message is larger than " + std::to_string(maxFrameBytes) + " bytes."};
        return out;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value.
    nlohmann::json body = nlohmann::json::parse(frame, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        out.error = {"malformed", "The message is not a JSON object."};
        return out;
    }
    auto v = body.find("v");
    if (v == body.end() || !v->is_number_integer() || v->get<long long>() != protocolVersion) {
        out.error = {"version", "This match server speaks protocol version " +
                                    std::to_string(protocolVersion) + "; please update the game."};
        return out;
    }
    auto type = body.find("type");
    if (type == body.end() || !type->is_string()) {
        out.error = {"malformed", "The message has no type."};
        return out;
    }
    // Braced initialisers run left to right, so the type is copied out before the body it points
    // into is moved.
    out.message = Message{type->get<std::string>(), std::move(body)};
    return out;
}

nlohmann::json makeMessage(const std::string& type) { return {{"type", type}, {"v", protocolVersion}}; }

std::string errorMessage(const std::string& code, const std::string& text) {
    nlohmann::json m = makeMessage("error");
    m["code"] = code;
    m["message"] = text;
    return m.dump();
}

bool isMatchCode(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace online
