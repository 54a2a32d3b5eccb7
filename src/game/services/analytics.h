#pragma once
// Level progression reports (start, complete, fail) and the ad network's events. There is no
// outside analytics service in this build: the local service appends every event to
// analytics.jsonl in the profile folder (the folder of the preference store), one JSON object a
// line, so the reports can be read back after the game has ended or was killed.
//
// A line: {"time": "2027-01-02T07:27:25.123Z", "run": "<32 hex digits, new at each launch>",
// "seq": <0, 1, ... within the run>, "event": "progression", "status": "start", "level": 3,
// "attempt": 2} or {..., "event": "ad", "ad": "interstitial", "status": "shown"}.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace game {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdKind { Interstitial, Rewarded, Banner };
enum class AdStatus { Requested, Shown, Closed, Failed, Rewarded };

namespace Analytics {
/// Called at every main-scene load: opens the event file in the profile folder.
void Initialize();
/// One progression event; `progression` is the shown level number in decimal. The attempt is
/// counted here: starts of the same level in a row in this run (1 for the first); a complete
/// or fail carries the attempt of the start before it (0 if that level never started).
void ProgressionEvent(ProgressionStatus status, const std::string& progression);
/// One ad network event.
void AdEvent(AdKind kind, AdStatus status);
/// This launch's id: 32 lowercase hexadecimal digits from the system's entropy, so two launches
/// never share one (the seeded random service would repeat it).
const std::string& RunId();
/// Closes the event file and forgets the run's counters (a fresh process, for tests); the run
/// id stays. The next event opens the file again.
void Reset();
}  // namespace Analytics

/// An append-only file of JSON lines that rotates. Each line goes to the file in one write with
/// O_APPEND, so a killed process leaves either the whole line or, at worst (power loss, a full
/// disk), a torn last line; opening the file ends such a line, and Read skips it. Nothing is
/// synced to the disk per line: the page cache outlives the process.
class EventFile {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kOlderFileName = "analytics.1.jsonl";
  static constexpr std::size_t kRotateBytes = 1 << 20;

  EventFile() = default;
  ~EventFile() { Close(); }
  EventFile(const EventFile&) = delete;
  EventFile& operator=(const EventFile&) = delete;

  /// Opens folder/analytics.jsonl for appending (creating the folder and file). False, logged,
  /// when it can't.
  bool Open(const std::string& folder, std::size_t rotateBytes = kRotateBytes);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Folder() const { return folder_; }
  /// Bytes in the current file.
  std::size_t Size() const { return size_; }

  /// Appends `line` (one JSON object, no newline) and a newline. When that would take a
  /// non-empty file past the rotation size, the file first becomes analytics.1.jsonl (replacing
  /// the older one) and a fresh file takes the line.
  bool Append(std::string_view line);

  /// The complete JSON object lines of the file at `path`, in order; a torn or unreadable line
  /// is skipped. Empty when the file is missing.
  static std::vector<std::string> Read(const std::string& path);

 private:
  bool OpenFile();
  bool Rotate();

  std::string folder_, path_;
  std::size_t rotateBytes_ = kRotateBytes;
  std::size_t size_ = 0;
  std::string buffer_;
  int fd_ = -1;
  int failuresLogged_ = 0;  // a broken disk fails every event; don't flood the log
};

}  // namespace game
