#include "platform/wire/Json.h"

namespace wire {

std::optional<Json> parseJson(const std::string& text, std::string* error) {
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace wire
