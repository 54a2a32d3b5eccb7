/*
 * Keeps the latest log lines in one process-wide queue and prints those that pass the threshold to
 * stderr. Writing, reading back and clearing take the same mutex, so lines from several threads
 * are stored and printed whole, one after another.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {
constexpr size_t kKeep = 512;
std::deque<LogLine> gLines;            // the log is a process-wide service
LogLevel gPrintLevel = LogLevel::Info;
bool gPrint = true;
// Start-up reads the data folder on a worker while the window opens: both may log.
std::mutex gMutex;
const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& text) {
  const std::lock_guard lock(gMutex);
  gLines.push_back({level, text});
  // Each call adds one line, so dropping one is enough to hold the queue at kKeep.
  if (gLines.size() > kKeep) gLines.pop_front();
  if (gPrint && level >= gPrintLevel) std::fprintf(stderr, "[%s] %s\n", Prefix(level), text.c_str());
}

std::vector<LogLine> Log::Lines() {
  const std::lock_guard lock(gMutex);
  // A copy made under the lock, so the caller can walk it while other threads go on writing.
  return {gLines.begin(), gLines.end()};
}

bool Log::Contains(const std::string& needle) {
  const std::lock_guard lock(gMutex);
  for (const LogLine& line : gLines)
    if (line.text.find(needle) != std::string::npos) return true;
  return false;
}

void Log::Clear() {
  const std::lock_guard lock(gMutex);
  gLines.clear();
}
void Log::SetPrintLevel(LogLevel level) { gPrintLevel = level; }
void Log::SetPrint(bool print) { gPrint = print; }

}  // namespace eng
