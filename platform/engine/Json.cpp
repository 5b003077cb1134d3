/*
 * Forwards JSON parsing to the wire layer, so both accept the same text.
 */
#include "platform/engine/Json.h"

namespace engine {

std::optional<Json> parseJson(const std::string& text, std::string* error) {
    return wire::parseJson(text, error);
}

}  // namespace engine
