#pragma once
// The JSON value of the wire protocol: objects keep their keys in the order
// they were written.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace wire {

using Json = nlohmann::ordered_json;

// Parses text; nullopt (and *error filled) when the text is not JSON.
std::optional<Json> parseJson(const std::string& text, std::string* error = nullptr);

}  // namespace wire
