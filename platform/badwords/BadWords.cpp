#include "platform/badwords/BadWords.h"

#include <algorithm>
#include <cctype>

namespace badwords {

namespace {
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool isDomain(const std::string& token) {
    static const char* tlds[] = {".com", ".net", ".org", ".io", ".co", ".ru", ".info", ".biz"};
    std::string t = lower(token);
    if (t.rfind("www.", 0) == 0) return true;
    for (const char* tld : tlds) {
        std::string s(tld);
        if (t.size() > s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}
}  // namespace

void Filter::addWords(const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (!w.empty()) words_.insert(lower(w));
}

std::vector<std::string> Filter::find(const std::string& text) {
    checked_.push_back(text);
    std::vector<std::string> found;
    auto add = [&found](const std::string& w) {
        if (std::find(found.begin(), found.end(), w) == found.end()) found.push_back(w);
    };
    // Tokens split at blanks; a token keeps its dots so that domains read whole.
    std::string token;
    auto flush = [&] {
        if (token.empty()) return;
        std::string word;
        for (char c : token)
            if (std::isalnum(static_cast<unsigned char>(c))) word += c;
        if (options.domains && isDomain(token)) add(token);
        else if (!word.empty() && words_.count(lower(word))) add(word);
        else if (options.capitals && word.size() >= 4 &&
                 std::all_of(word.begin(), word.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
            add(word);
        if (options.punctuation) {
            int run = 0;
            for (char c : token) {
                run = std::ispunct(static_cast<unsigned char>(c)) ? run + 1 : 0;
                if (run == 3) add(token);
            }
        }
        token.clear();
    };
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) flush();
        else token += c;
    }
    flush();
    return found;
}

}  // namespace badwords
