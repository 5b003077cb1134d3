#pragma once
// The JSON value of the wire protocol: objects keep their keys in the order
// they were written.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace wire {

using Json = nlohmann::ordered_json;

// Arrays and objects nest at most this deep in text that is read: deeper text
// is refused as it is read, so no walk of a value from outside (a copy, a
// dump, a comparison) recurses further. Far beyond any record of the game.
inline constexpr int kMaxJsonDepth = 512;

// Parses text; nullopt (and *error filled) when the text is not JSON or nests
// deeper than kMaxJsonDepth (the error is then kTooDeepError).
std::optional<Json> parseJson(const std::string& text, std::string* error = nullptr);

inline constexpr const char* kTooDeepError = "the JSON text nests deeper than 512 levels";

}  // namespace wire
