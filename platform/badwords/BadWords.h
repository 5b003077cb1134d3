#pragma once
// The bad-word filter over names and messages: words from its configured
// lists, domain names, shouting in capitals and runs of punctuation, each
// check on unless switched off. A test can add words and read what was asked.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace badwords {

struct Options {
    bool domains = true;       // "site.com", "www.x.net"
    bool capitals = true;     // words of four or more capitals
    bool punctuation = true;  // runs of three or more punctuation marks
};

class Filter {
public:
    // Words are compared case-insensitively, whole words only. Words without a
    // list name are always checked; a named list is checked when a call names
    // it in its sources, or when the sources are empty.
    void addWords(const std::vector<std::string>& words);
    void addWords(const std::string& source, const std::vector<std::string>& words);
    void clearWords() { words_.clear(); lists_.clear(); }
    Options options;

    // The offending words of text, in order of appearance, each once.
    std::vector<std::string> find(const std::string& text, const std::vector<std::string>& sources = {});
    // The text with each offending token's letters and digits (a domain or a
    // punctuation run: the whole token) replaced by '*'; blanks are kept.
    std::string replaceAll(const std::string& text, const std::vector<std::string>& sources = {});

    const std::vector<std::string>& checkedTexts() const { return checked_; }

private:
    // What of `token` offends: empty when nothing; else the word found and
    // whether the whole token is masked.
    std::string offending(const std::string& token, const std::vector<std::string>& sources, bool& whole) const;
    bool listed(const std::string& lowerWord, const std::vector<std::string>& sources) const;

    std::set<std::string> words_;
    std::map<std::string, std::set<std::string>> lists_;
    std::vector<std::string> checked_;
};

}  // namespace badwords
