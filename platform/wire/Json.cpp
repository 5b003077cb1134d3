#include "platform/wire/Json.h"

#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace wire {

namespace {

// A reader for the common case: plain ASCII text with no \u escapes, no
// repeated keys and numbers that need no overflow handling. It builds the
// same value the library's parser builds, several times faster (no token
// buffer, objects filled at their final size). On anything else it gives up
// and the library parses the text, so every other input, and every error
// message, stays the library's.
class QuickReader {
public:
    explicit QuickReader(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool read(Json& out) {
        space();
        if (!value(out, 0)) return false;
        space();
        return p_ == end_;
    }

private:
    static constexpr int kMaxDepth = 200;

    void space() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                std::string s;
                if (!string(s)) return false;
                out = Json(std::move(s));
                return true;
            }
            case 't': return literal("true", 4) && (out = Json(true), true);
            case 'f': return literal("false", 5) && (out = Json(false), true);
            case 'n': return literal("null", 4) && (out = Json(nullptr), true);
            default: return number(out);
        }
    }

    bool literal(const char* word, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n || std::char_traits<char>::compare(p_, word, n) != 0) return false;
        p_ += n;
        return true;
    }

    bool string(std::string& s) {
        ++p_;  // the opening quote
        const char* run = p_;
        while (true) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            if (c < 0x20 || c >= 0x80) return false;  // an error, or text to check as UTF-8
            if (c != '\\') {
                ++p_;
                continue;
            }
            s.append(run, p_);
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                default: return false;  // \u and errors
            }
            run = ++p_;
        }
        s.append(run, p_);
        ++p_;  // the closing quote
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as the library reads it:
    // a whole number without a sign is unsigned, with a minus signed, and
    // anything with a fraction or an exponent a double.
    bool number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
        const char* digits = p_;
        if (*p_ == '0') ++p_;
        else
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        const std::size_t whole = static_cast<std::size_t>(p_ - digits);
        bool isFloat = false;
        if (p_ != end_ && *p_ == '.') {
            isFloat = true;
            ++p_;
            if (!digitRun()) return false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            isFloat = true;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digitRun()) return false;
        }
        if (!isFloat) {
            if (whole > 18) return false;  // may not fit: the library decides
            std::uint64_t v = 0;
            for (const char* d = digits; d != p_; ++d) v = v * 10 + static_cast<std::uint64_t>(*d - '0');
            if (negative) out = Json(-static_cast<std::int64_t>(v));
            else out = Json(v);
            return true;
        }
        double v = 0;
        auto [at, ec] = std::from_chars(start, p_, v);
        if (ec != std::errc() || at != p_) return false;  // out of range: the library decides
        out = Json(v);
        return true;
    }

    bool digitRun() {
        const char* from = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ != from;
    }

    bool array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = Json::array();
        auto& items = *out.get_ptr<Json::array_t*>();
        space();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        while (true) {
            items.emplace_back();
            if (!value(items.back(), depth)) return false;
            space();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            space();
        }
    }

    // The members are gathered on a stack shared by every level, then moved
    // into the object at its final size.
    bool object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        const std::size_t base = members_.size();
        space();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            out = Json::object();
            return true;
        }
        while (true) {
            if (p_ == end_ || *p_ != '"') return false;
            members_.emplace_back();
            if (!string(members_.back().first)) return false;
            // A repeated key: the library keeps the first place and the last value.
            for (std::size_t i = base; i + 1 < members_.size(); ++i)
                if (members_[i].first == members_.back().first) return false;
            space();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            space();
            // A nested object grows the stack: the member is filled after.
            const std::size_t at = members_.size() - 1;
            Json v;
            if (!value(v, depth)) return false;
            members_[at].second = std::move(v);
            space();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            space();
        }
        out = Json::object();
        auto& map = *out.get_ptr<Json::object_t*>();
        auto& list = static_cast<std::vector<std::pair<const std::string, Json>>&>(map);
        list.reserve(members_.size() - base);
        for (std::size_t i = base; i < members_.size(); ++i)
            list.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
        members_.resize(base);
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace

std::optional<Json> parseJson(const std::string& text, std::string* error) {
    {
        Json quick;
        if (QuickReader(text).read(quick)) return quick;
    }
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace wire
