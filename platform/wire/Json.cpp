#include "platform/wire/Json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace wire {

namespace {

// Builds the library's value from the events of a fast reader. A container's
// members wait on a stack until it closes and then move into it at their
// final size (the library's objects keep their keys in a vector, so adding
// members one by one would look each key up again). A repeated key is left to
// the library, which keeps its first place and its last value.
class Builder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Builder> {
public:
    Json root;
    bool tooDeep = false;  // the text nests deeper than kMaxJsonDepth

    bool Null() { return put(Json(nullptr)); }
    bool Bool(bool b) { return put(Json(b)); }
    bool Int(int i) { return put(Json(static_cast<std::int64_t>(i))); }
    bool Uint(unsigned u) { return put(Json(static_cast<std::uint64_t>(u))); }
    bool Int64(std::int64_t i) { return put(Json(i)); }
    bool Uint64(std::uint64_t u) { return put(Json(u)); }
    bool Double(double d) { return put(Json(d)); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return put(Json(std::string(s, n))); }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        keys_.emplace_back(s, n);
        return true;
    }
    bool StartObject() { return open(); }
    bool StartArray() { return open(); }
    bool EndArray(rapidjson::SizeType) {
        const Open o = open_.back();
        open_.pop_back();
        Json array = Json::array();
        auto& list = array.get_ref<Json::array_t&>();
        list.reserve(values_.size() - o.values);
        for (std::size_t i = o.values; i < values_.size(); ++i) list.push_back(std::move(values_[i]));
        values_.resize(o.values);
        return put(std::move(array));
    }
    bool EndObject(rapidjson::SizeType) {
        const Open o = open_.back();
        open_.pop_back();
        const std::size_t n = keys_.size() - o.keys;
        if (n > 1) {
            names_.assign(keys_.begin() + static_cast<std::ptrdiff_t>(o.keys), keys_.end());
            std::sort(names_.begin(), names_.end());
            if (std::adjacent_find(names_.begin(), names_.end()) != names_.end()) return false;
        }
        Json object = Json::object();
        auto& list = static_cast<std::vector<std::pair<const std::string, Json>>&>(object.get_ref<Json::object_t&>());
        list.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            list.emplace_back(std::move(keys_[o.keys + i]), std::move(values_[o.values + i]));
        keys_.resize(o.keys);
        values_.resize(o.values);
        return put(std::move(object));
    }

private:
    struct Open {
        std::size_t values, keys;
    };
    bool open() {
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            return false;
        }
        open_.push_back({values_.size(), keys_.size()});
        return true;
    }
    bool put(Json&& v) {
        if (open_.empty()) root = std::move(v);
        else values_.push_back(std::move(v));
        return true;
    }

    std::vector<Open> open_;
    std::vector<Json> values_;
    std::vector<std::string> keys_;
    std::vector<std::string_view> names_;
};

enum class Fast { Read, Refused, TooDeep };

// Reads the text whole with the fast reader; Refused when it is not one JSON
// value from start to end (the library then parses it and tells why).
Fast readFast(const std::string& text, Json& out) {
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseFullPrecisionFlag | rapidjson::kParseStopWhenDoneFlag;
    rapidjson::MemoryStream stream(text.data(), text.size());
    Builder builder;
    rapidjson::Reader reader;
    if (reader.Parse<kFlags>(stream, builder).IsError()) return builder.tooDeep ? Fast::TooDeep : Fast::Refused;
    // The reader reads a NUL byte as the end of the text: what follows the
    // value must be white space to the real end.
    for (std::size_t i = stream.Tell(); i < text.size(); ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return Fast::Refused;
    }
    out = std::move(builder.root);
    return Fast::Read;
}

struct TooDeep {};

}  // namespace

std::optional<Json> parseJson(const std::string& text, std::string* error) {
    Json fast;
    switch (readFast(text, fast)) {
        case Fast::Read: return fast;
        case Fast::TooDeep:
            if (error) *error = kTooDeepError;
            return std::nullopt;
        case Fast::Refused: break;
    }
    // The library's reader, held to the same depth: a text the fast reader
    // refused earlier for another fault (a repeated key) may nest deeper later.
    const Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= kMaxJsonDepth)
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, depthCheck);
    } catch (const TooDeep&) {
        if (error) *error = kTooDeepError;
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace wire
