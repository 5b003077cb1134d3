#pragma once
// Free-text diagnostics, switched on and off globally. Tests capture the lines.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(const std::string& line);
    static void warning(const std::string& line);
    static void error(const std::string& line);
    static void write(LogLevel level, const std::string& line);

    // Off: nothing is written (errors included), as the game's debug switch asks.
    static void setEnabled(bool on);
    static bool enabled();

    // Where lines go; the default prints to stderr. Pass nullptr for the default.
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void setSink(Sink sink);
};

// Collects every line written while it lives (and still forwards nothing else).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    std::string all() const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    bool wasEnabled_;
};

}  // namespace engine
