/*
 * Reads a JSON object from disk and hands out nested views of it, each carrying the file name and
 * the dotted path so that an error can name the exact field.
 */
#include "platform/engine/Settings.h"

#include <fstream>
#include <sstream>

namespace engine {

// Anything but an object is replaced by an empty one, so the lookups can count on having an
// object.
Settings::Settings(Json j, std::string source, std::string prefix)
    : json_(j.is_object() ? std::move(j) : Json::object()), source_(std::move(source)), prefix_(std::move(prefix)) {}

Settings Settings::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError(path + ": settings file is missing or unreadable");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    auto j = parseJson(ss.str(), &err);
    if (!j) throw SettingsError(path + ": not valid JSON: " + err);
    if (!j->is_object()) throw SettingsError(path + ": the top level must be a JSON object");
    return Settings(std::move(*j), path);
}

// The view holds its own copy of the nested object. With prefix "shop", section("prices") reports
// its fields under "shop.prices".
Settings Settings::section(const std::string& name) const {
    auto it = json_.find(name);
    std::string p = prefix_.empty() ? name : prefix_ + "." + name;
    if (it == json_.end() || it->is_null()) return Settings(Json::object(), source_, p);
    if (!it->is_object()) throw SettingsError(where(name) + ": expected an object");
    return Settings(*it, source_, p);
}

bool Settings::has(const std::string& field) const { return json_.contains(field); }

std::string Settings::where(const std::string& field) const {
    return source_ + ": field " + (prefix_.empty() ? field : prefix_ + "." + field);
}

}  // namespace engine
