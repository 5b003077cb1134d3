/*
 * Splits a text at blanks and judges each token by up to four checks: domain, listed word,
 * capitals and punctuation run. find() and replaceAll() share the same judge, offending(), so they
 * agree on what offends; the first collects the words and the second masks them in place. Both
 * also note the text they were given. Listed words are stored in lower case, and a lookup must
 * pass lower case too.
 */
#include "platform/badwords/BadWords.h"

#include <algorithm>
#include <cctype>

namespace badwords {

namespace {
std::string lower(std::string s) {
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool isDomain(const std::string& token) {
    static const char* tlds[] = {".com", ".net", ".org", ".io", ".co", ".ru", ".info", ".biz"};
    std::string t = lower(token);
    if (t.rfind("www.", 0) == 0) return true;
    for (const char* tld : tlds) {
        std::string s(tld);
        // The token must be longer than the ending, so ".com" alone is no domain, while "site.com"
        // (8 characters against 4) is compared from position 4 and matches.
        if (t.size() > s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}
}  // namespace

void Filter::addWords(const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (!w.empty()) words_.insert(lower(w));
}

void Filter::addWords(const std::string& source, const std::vector<std::string>& words) {
    auto& list = lists_[source];
    for (const auto& w : words)
        if (!w.empty()) list.insert(lower(w));
}

bool Filter::listed(const std::string& lowerWord, const std::vector<std::string>& sources) const {
    if (words_.count(lowerWord)) return true;
    for (const auto& [name, list] : lists_) {
        // Empty sources select every named list; otherwise the list's name must be among them.
        const bool used = sources.empty() || std::find(sources.begin(), sources.end(), name) != sources.end();
        if (used && list.count(lowerWord)) return true;
    }
    return false;
}

// The checks run in a fixed order and the first hit decides both the returned text and whole. Only
// a domain or a punctuation run sets whole.
std::string Filter::offending(const std::string& token, const std::vector<std::string>& sources, bool& whole) const {
    whole = false;
    // The token without its punctuation, so "b.a-d!" is looked up as "bad".
    std::string word;
    for (char c : token)
        if (std::isalnum(static_cast<unsigned char>(c))) word += c;
    if (options.domains && isDomain(token)) {
        whole = true;
        return token;
    }
    if (!word.empty() && listed(lower(word), sources)) return word;
    // A digit is not upper case, so "STOP!" offends as "STOP" but "ABC1" does not.
    if (options.capitals && word.size() >= 4 &&
        std::all_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
        return word;
    if (options.punctuation) {
        int run = 0;
        for (char c : token) {
            // Any other character resets the count: "a!?b..." goes 1, 2, 0, 1, 2, 3 and offends at
            // the last dot.
            run = std::ispunct(static_cast<unsigned char>(c)) ? run + 1 : 0;
            if (run == 3) {
                whole = true;
                return token;
            }
        }
    }
    return {};
}

std::vector<std::string> Filter::find(const std::string& text, const std::vector<std::string>& sources) {
    checked_.push_back(text);
    std::vector<std::string> found;
    // Tokens split at blanks; a token keeps its dots so that domains read whole.
    std::string token;
    auto flush = [&] {
        bool whole = false;
        const std::string w = token.empty() ? std::string() : offending(token, sources, whole);
        if (!w.empty() && std::find(found.begin(), found.end(), w) == found.end()) found.push_back(w);
        token.clear();
    };
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) flush();
        else token += c;
    }
    // The last token has no blank after it, so it is flushed here.
    flush();
    return found;
}

std::string Filter::replaceAll(const std::string& text, const std::vector<std::string>& sources) {
    checked_.push_back(text);
    std::string out;
    std::string token;
    // Masking keeps the token's length. A listed "bad" in "bad!" gives "***!", while the domain
    // "site.com" becomes eight stars.
    auto flush = [&] {
        bool whole = false;
        if (!token.empty() && !offending(token, sources, whole).empty())
            for (char& c : token)
                if (whole || std::isalnum(static_cast<unsigned char>(c))) c = '*';
        out += token;
        token.clear();
    };
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            flush();
            out += c;
        } else {
            token += c;
        }
    }
    flush();
    return out;
}

}  // namespace badwords
