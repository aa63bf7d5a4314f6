/*
 * Holds a JSON value on the heap, with an empty pointer standing for null; reads and copies both
 * go through get().
 */
#include "engine/JsonValue.h"

#include <nlohmann/json.hpp>

namespace engine {

JsonValue::JsonValue() noexcept = default;

JsonValue::JsonValue(FromJson, nlohmann::json v) {
    if (!v.is_null()) value = std::make_unique<nlohmann::json>(std::move(v));
}

JsonValue::JsonValue(const JsonValue& other) : JsonValue(FromJson{}, other.get()) {}

JsonValue::JsonValue(JsonValue&& other) noexcept = default;

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this != &other) *this = other.get();
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept = default;

JsonValue& JsonValue::operator=(nlohmann::json v) {
    value = v.is_null() ? nullptr : std::make_unique<nlohmann::json>(std::move(v));
    return *this;
}

JsonValue::~JsonValue() = default;

const nlohmann::json& JsonValue::get() const {
    // One shared null serves all empty holders, so get() can return a reference without
    // allocating.
    static const nlohmann::json null;
    return value ? *value : null;
}

}  // namespace engine
