#pragma once
// Levelled log: every line goes to stderr (at or above the threshold) and into a ring buffer
// that tests read back ("Group 2", "Can't load data: ...").
// Safe to write from any thread.
#include <sstream>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
  LogLevel level;
  std::string text;
};

namespace Log {
void Write(LogLevel level, const std::string& text);
/// Lines kept in the ring buffer, oldest first (the last 512 lines).
std::vector<LogLine> Lines();
/// True when some kept line contains `needle`.
bool Contains(const std::string& needle);
void Clear();
/// Lines below this level are kept in the buffer but not printed. Default Info.
void SetPrintLevel(LogLevel level);
/// When false nothing is printed (tests keep stderr quiet); the buffer still fills.
void SetPrint(bool print);
}  // namespace Log

/// Concatenates any streamable values: Str("Group ", n).
template <typename... Args>
std::string Str(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

template <typename... Args> void LogDebug(const Args&... a) { Log::Write(LogLevel::Debug, Str(a...)); }
template <typename... Args> void LogInfo(const Args&... a) { Log::Write(LogLevel::Info, Str(a...)); }
template <typename... Args> void LogWarning(const Args&... a) { Log::Write(LogLevel::Warning, Str(a...)); }
template <typename... Args> void LogError(const Args&... a) { Log::Write(LogLevel::Error, Str(a...)); }

}  // namespace eng
