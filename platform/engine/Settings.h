#pragma once
// Scene settings: a JSON file of values the scene leaves to its designer
// (prices, durations, lists, addresses), read into typed values with defaults.
// A missing or malformed file, or a field of the wrong type, is a SettingsError
// whose message names the file and the field.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Json.h"

namespace engine {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    Settings() : json_(Json::object()) {}
    Settings(Json j, std::string source, std::string prefix = "");

    // Throws SettingsError when the file is missing or is not a JSON object.
    static Settings load(const std::string& path);

    // A nested object; an absent section is empty (every read gives its default).
    Settings section(const std::string& name) const;
    bool has(const std::string& field) const;

    int getInt(const std::string& field, int def) const { return get<int>(field, def); }
    float getFloat(const std::string& field, float def) const { return get<float>(field, def); }
    bool getBool(const std::string& field, bool def) const { return get<bool>(field, def); }
    std::string getString(const std::string& field, const std::string& def) const { return get<std::string>(field, def); }

    template <class T>
    T get(const std::string& field, T def) const {
        auto it = json_.find(field);
        if (it == json_.end() || it->is_null()) return def;
        if (!typeMatches<T>(*it)) throw SettingsError(where(field) + ": value of the wrong type");
        try {
            return it->template get<T>();
        } catch (const nlohmann::json::exception& e) {
            throw SettingsError(where(field) + ": " + e.what());
        }
    }

    const Json& raw() const { return json_; }
    const std::string& source() const { return source_; }
    std::string where(const std::string& field) const;

private:
    template <class T>
    static bool typeMatches(const Json& v) {
        if constexpr (std::is_same_v<T, bool>) return v.is_boolean();
        else if constexpr (std::is_integral_v<T>) return v.is_number_integer();
        else if constexpr (std::is_floating_point_v<T>) return v.is_number();
        else if constexpr (std::is_same_v<T, std::string>) return v.is_string();
        else return true;  // records and lists: the converter reports mismatches
    }
    Json json_;
    std::string source_ = "settings";
    std::string prefix_;
};

}  // namespace engine
