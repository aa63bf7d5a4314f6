#pragma once
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <type_traits>
#include <utility>

namespace engine {

// One JSON value kept behind a pointer, so that a header can hold one by value (a scene's
// parameters, the player table a match start hands from screen to screen) while naming JSON
// only through <nlohmann/json_fwd.hpp>. The whole JSON header is then compiled only by the
// sources that read or write the value, not by every file that includes a scene.
//
// It copies like the value it holds; a fresh or moved-from one holds null. It converts from a
// json value, and a braced list may be assigned to it as to a json (`params = {{"map", 7}}` is
// the object). Constructing one from a braced list does not compile, on purpose: a plain
// converting constructor would read `{{"map", 7}}` as the array ["map", 7].
class JsonValue {
public:
    JsonValue() noexcept;
    JsonValue(std::nullptr_t) noexcept : JsonValue() {}
    template <class Value>
    requires std::is_same_v<std::remove_cvref_t<Value>, nlohmann::json> JsonValue(Value&& value)
        : JsonValue(FromJson{}, std::forward<Value>(value)) {}
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    JsonValue& operator=(nlohmann::json value);
    ~JsonValue();

    // The value held, null when none was given.
    const nlohmann::json& get() const;

private:
    struct FromJson {};
    JsonValue(FromJson, nlohmann::json value);

    std::unique_ptr<nlohmann::json> value;  // no value: the JSON null
};

}  // namespace engine
