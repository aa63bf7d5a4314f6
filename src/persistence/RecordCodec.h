#pragma once
#include <optional>
#include <string>

#include "engine/Log.h"
#include "persistence/RecordValue.h"

namespace persistence {

// The text form of a record's data side. JSON keys are always text, so numeric keys are written
// as the number's text and text keys that read as numbers get a "#" in front; reading undoes both
// at every depth. A map keyed exactly 1..n is written as a JSON array, which reads back the same.

// Encodes the data side, skipping (with a log line each) keys that cannot be saved and values
// that only live in memory.
std::string encodeContent(const RecordMap& data, engine::Log& log);

// Decodes a content text. Null when the text is not one JSON object (why says what it is).
// With blank set every leaf is replaced: text by "", numbers by 0, and booleans dropped, which is
// what a record that failed its integrity check hands to its caller.
std::optional<RecordMap> decodeContent(const std::string& text, bool blank, std::string* why = nullptr);

}  // namespace persistence
