#pragma once
// JSON for records: fields are written in declaration order (ordered_json) and
// read tolerantly: a missing key or a value of the wrong type leaves the field
// at its default, unknown keys are ignored, malformed text is a reported failure.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/wire/Json.h"

namespace engine {

// The same JSON value as the back-end's wire protocol.
using Json = wire::Json;

// Parses text; nullopt (and *error filled) when the text is not JSON.
std::optional<Json> parseJson(const std::string& text, std::string* error = nullptr);

namespace detail {
template <class J, class T>
void readField(const J& j, const char* key, T& field) {
    if (!j.is_object()) return;
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    try {
        T value = it->template get<T>();
        field = std::move(value);
    } catch (const nlohmann::json::exception&) {
        // wrong type: keep the default
    }
}
}  // namespace detail

// Serialises a record to text (compact, or indented by `indent` spaces).
template <class T>
std::string toJsonText(const T& value, int indent = -1) {
    Json j = value;
    return j.dump(indent);
}

// Reads a record from text; nullopt when the text is not JSON or not an object.
template <class T>
std::optional<T> fromJsonText(const std::string& text, std::string* error = nullptr) {
    auto j = parseJson(text, error);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    T value{};
    from_json(*j, value);
    return value;
}

}  // namespace engine

#define ENGINE_JSON_TO_(f) j[#f] = v.f;
#define ENGINE_JSON_FROM_(f) ::engine::detail::readField(j, #f, v.f);

// Declares to_json/from_json for a record, fields in the order given.
// Use at namespace scope of the record.
#define ENGINE_JSON_RECORD(Type, ...)                                                 \
    template <class BasicJsonType>                                                    \
    inline void to_json(BasicJsonType& j, const Type& v) {                            \
        j = BasicJsonType::object();                                                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_TO_, __VA_ARGS__))       \
    }                                                                                 \
    template <class BasicJsonType>                                                    \
    inline void from_json(const BasicJsonType& j, Type& v) {                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_JSON_FROM_, __VA_ARGS__))     \
    }
