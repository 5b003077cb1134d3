#pragma once
// The bad-word filter over names and messages: words from its configured
// lists, domain names, and (when switched on) shouting in capitals and runs of
// punctuation. A test can add words and read what was asked.
#include <set>
#include <string>
#include <vector>

namespace badwords {

struct Options {
    bool domains = true;       // "site.com", "www.x.net"
    bool capitals = false;     // words of four or more capitals
    bool punctuation = false;  // runs of three or more punctuation marks
};

class Filter {
public:
    // Words are compared case-insensitively, whole words only.
    void addWords(const std::vector<std::string>& words);
    void clearWords() { words_.clear(); }
    Options options;

    // The offending words of text, in order of appearance, each once.
    std::vector<std::string> find(const std::string& text);

    const std::vector<std::string>& checkedTexts() const { return checked_; }

private:
    std::set<std::string> words_;
    std::vector<std::string> checked_;
};

}  // namespace badwords
