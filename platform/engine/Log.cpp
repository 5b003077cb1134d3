/*
 * Sends diagnostic lines to one process-wide sink, or to stderr while no sink is set. The on/off
 * flag and the sink are shared state under one mutex. LogCapture builds on both: it switches
 * logging on, installs a sink that appends to its own list, and puts the earlier on/off state back
 * when destroyed.
 */
#include "platform/engine/Log.h"

#include <iostream>
#include <mutex>

namespace engine {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
bool g_enabled = true;
// A function-local static is built on first use, so code that logs during static initialisation
// still finds a constructed sink.
Log::Sink& sink() {
    static Log::Sink s;
    return s;
}
}  // namespace

void Log::info(const std::string& line) { write(LogLevel::Info, line); }
void Log::warning(const std::string& line) { write(LogLevel::Warning, line); }
void Log::error(const std::string& line) { write(LogLevel::Error, line); }

void Log::write(LogLevel level, const std::string& line) {
    Sink s;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        if (!g_enabled) return;
        s = sink();
    }
    // The copy is called with the lock released, because the mutex is not recursive and a sink may
    // itself log.
    if (s) {
        s(level, line);
        return;
    }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::lock_guard<std::mutex> lock(logMutex());
    std::cerr << tag << line << '\n';
}

void Log::setEnabled(bool on) {
    std::lock_guard<std::mutex> lock(logMutex());
    g_enabled = on;
}

bool Log::enabled() {
    std::lock_guard<std::mutex> lock(logMutex());
    return g_enabled;
}

void Log::setSink(Sink s) {
    std::lock_guard<std::mutex> lock(logMutex());
    sink() = std::move(s);
}

LogCapture::LogCapture() : wasEnabled_(Log::enabled()) {
    Log::setEnabled(true);
    Log::setSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::setSink(nullptr);
    Log::setEnabled(wasEnabled_);
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& l : lines_)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

std::string LogCapture::all() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += '\n';
    }
    return out;
}

}  // namespace engine
