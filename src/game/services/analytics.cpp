#include "game/services/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <random>
#include <system_error>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"

namespace game {

namespace {

std::string ErrnoText(int err) { return std::system_category().message(err); }

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  return "?";
}

const char* KindName(AdKind k) {
  switch (k) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
  }
  return "?";
}

const char* AdStatusName(AdStatus s) {
  switch (s) {
    case AdStatus::Requested: return "requested";
    case AdStatus::Shown: return "shown";
    case AdStatus::Closed: return "closed";
    case AdStatus::Failed: return "failed";
    case AdStatus::Rewarded: return "rewarded";
  }
  return "?";
}

// Writes all of `data`, going on after a signal or a short write (a full disk may take part).
bool WriteAll(int fd, const char* data, std::size_t size, int& err) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

}  // namespace

// ---- EventFile ----

bool EventFile::Open(const std::string& folder, std::size_t rotateBytes) {
  Close();
  folder_ = folder;
  path_ = eng::JoinPath(folder, kFileName);
  rotateBytes_ = rotateBytes;
  failuresLogged_ = 0;
  if (!eng::EnsureFolder(folder)) return false;
  return OpenFile();
}

bool EventFile::OpenFile() {
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    eng::LogError("Analytics: can't open ", path_, ": ", ErrnoText(errno));
    return false;
  }
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? std::size_t(st.st_size) : 0;
  // A process killed in the middle of a line (power loss, a full disk) left no newline after it;
  // end that line so the next one starts on its own.
  char last = '\n';
  if (size_ > 0 && ::pread(fd_, &last, 1, off_t(size_ - 1)) == 1 && last != '\n') {
    int err = 0;
    if (WriteAll(fd_, "\n", 1, err)) ++size_;
  }
  return true;
}

void EventFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

bool EventFile::Rotate() {
  ::close(fd_);
  fd_ = -1;
  const std::string older = eng::JoinPath(folder_, kOlderFileName);
  if (::rename(path_.c_str(), older.c_str()) != 0)
    eng::LogError("Analytics: can't move ", path_, " to ", older, ": ", ErrnoText(errno));
  return OpenFile();
}

bool EventFile::Append(std::string_view line) {
  if (fd_ < 0) return false;
  buffer_.assign(line);
  buffer_.push_back('\n');
  if (size_ > 0 && size_ + buffer_.size() > rotateBytes_ && !Rotate()) return false;
  int err = 0;
  if (!WriteAll(fd_, buffer_.data(), buffer_.size(), err)) {
    if (failuresLogged_++ < 3) eng::LogError("Analytics: can't append to ", path_, ": ", ErrnoText(err));
    return false;
  }
  size_ += buffer_.size();
  return true;
}

std::vector<std::string> EventFile::Read(const std::string& path) {
  std::vector<std::string> lines;
  std::string text, error;
  if (!eng::ReadTextFile(path, text, error)) return lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const bool complete = end != std::string::npos;
    if (!complete) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!complete) break;  // the writer always ends a line; this one was cut short
    const eng::Json j = eng::Json::parse(line, nullptr, false);
    if (j.is_object()) lines.emplace_back(line);
  }
  return lines;
}

// ---- Analytics ----

namespace {

// The process's analytics service, like the preference store: one event file and the run's
// counters, living as long as the process.
struct Service {
  EventFile file;
  std::string storePath;  // the preference store the file sits beside
  long long seq = 0;
  std::string lastLevel;  // the level of the last start, and how many starts it had in a row
  int attempt = 0;
  bool tried = false;  // storePath has had its chance to open; a failure is not retried per event
  bool toldNoFolder = false;
};

Service& S() {
  static Service s;
  return s;
}

// The file beside the preference store; a store only in memory (no profile on disk) gets none.
bool EnsureOpen() {
  Service& s = S();
  const eng::PrefStore& prefs = eng::Prefs();
  if (s.tried && s.storePath == prefs.FilePath()) return s.file.IsOpen();
  s.file.Close();
  s.storePath = prefs.FilePath();
  s.tried = true;
  if (!prefs.IsPersistent()) {
    if (!s.toldNoFolder) eng::LogInfo("Analytics: no profile folder on disk; events are not kept");
    s.toldNoFolder = true;
    return false;
  }
  const std::size_t slash = s.storePath.find_last_of('/');
  return s.file.Open(slash == std::string::npos ? "." : s.storePath.substr(0, slash));
}

// The start of every line: the UTC time to the millisecond, the run and the line's number.
void BeginLine(std::string& out) {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = std::time_t(ms / 1000);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char time[64];
  std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms % 1000));
  out = "{\"time\":\"";
  out += time;
  out += "\",\"run\":\"";
  out += Analytics::RunId();
  out += "\",\"seq\":";
  out += std::to_string(S().seq++);
}

void Write(const std::string& line) {
  if (EnsureOpen()) S().file.Append(line);
}

}  // namespace

const std::string& Analytics::RunId() {
  static const std::string id = [] {
    std::random_device rd;
    std::string hex;
    for (int i = 0; i < 4; ++i) {
      char part[9];
      std::snprintf(part, sizeof part, "%08x", unsigned(rd()));
      hex += part;
    }
    return hex;
  }();
  return id;
}

void Analytics::Initialize() {
  eng::LogInfo("Analytics: initialize, run ", RunId());
  EnsureOpen();
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
  eng::LogInfo("Analytics: progression ", StatusName(status), " ", progression);
  Service& s = S();
  int attempt = 0;
  if (status == ProgressionStatus::Start) {
    s.attempt = progression == s.lastLevel ? s.attempt + 1 : 1;
    s.lastLevel = progression;
    attempt = s.attempt;
  } else if (progression == s.lastLevel) {
    attempt = s.attempt;
  }
  std::string line;
  BeginLine(line);
  line += ",\"event\":\"progression\",\"status\":\"";
  line += StatusName(status);
  line += "\",\"level\":";
  int number = 0;
  const char* end = progression.data() + progression.size();
  const auto [ptr, ec] = std::from_chars(progression.data(), end, number);
  if (!progression.empty() && ec == std::errc() && ptr == end)
    line += std::to_string(number);
  else
    line += eng::Json(progression).dump();  // not a number: kept as the text it was
  line += ",\"attempt\":";
  line += std::to_string(attempt);
  line += '}';
  Write(line);
}

void Analytics::AdEvent(AdKind kind, AdStatus status) {
  std::string line;
  BeginLine(line);
  line += ",\"event\":\"ad\",\"ad\":\"";
  line += KindName(kind);
  line += "\",\"status\":\"";
  line += AdStatusName(status);
  line += "\"}";
  Write(line);
}

void Analytics::Reset() {
  Service& s = S();
  s.file.Close();
  s.storePath.clear();
  s.seq = 0;
  s.lastLevel.clear();
  s.attempt = 0;
  s.tried = s.toldNoFolder = false;
}

}  // namespace game
