// Record decoding with its integrity file: the input is a content file, a NUL byte, and the
// integrity file. Whatever the bytes, checking and decoding must not crash or misbehave, and
// whatever decodes must encode to a text that decodes again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "persistence/RecordCodec.h"
#include "persistence/RecordIntegrity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string content = input.substr(0, split);
    const std::optional<std::string> integrity =
        split == std::string::npos ? std::nullopt : std::optional<std::string>(input.substr(split + 1));

    persistence::integrityCode("Game", content, integrity);
    persistence::pairIsWhole("Game", content, integrity);
    for (bool blank : {false, true}) {
        std::optional<persistence::RecordMap> decoded = persistence::decodeContent(content, blank);
        if (!decoded) continue;
        engine::Log log(false);
        log.setCapture(true);
        const std::string again = persistence::encodeContent(*decoded, log);
        if (!persistence::decodeContent(again, false))
            __builtin_trap();  // the store could not read its own file
    }
    return 0;
}
