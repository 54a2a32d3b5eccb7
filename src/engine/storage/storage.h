#pragma once
// Per-user data folder, whole-file text I/O and the preference store (settings, money,
// unlocked levels). Everything here runs on the game thread; nothing is thread-safe.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

/// The per-user data folder: the SetDataFolder override, else $XDG_DATA_HOME/longshot, else
/// $HOME/.local/share/longshot. Relative or empty variables are ignored, as XDG asks.
std::string DataFolder();
/// The per-user cache folder (what can be rebuilt at any time): $XDG_CACHE_HOME/longshot, else
/// $HOME/.cache/longshot; empty when neither is set (then nothing is cached).
std::string CacheFolder();
/// Overrides DataFolder() (the --profile DIR flag); an empty path drops the override.
void SetDataFolder(const std::string& path);
/// Creates `path` and any missing parents; true when it is a folder afterwards. Logs failures.
bool EnsureFolder(const std::string& path);
/// `a` and `b` with exactly one '/' between them; an empty part yields the other.
std::string JoinPath(std::string_view a, std::string_view b);
/// Reads the whole file into `out` (left untouched on failure, when `error` names the path).
bool ReadTextFile(const std::string& path, std::string& out, std::string& error);
/// Creates or truncates the file and writes `text`; on failure `error` names the path.
bool WriteTextFile(const std::string& path, std::string_view text, std::string& error);

// Lets GetInt("Money") look up a string literal without building a std::string.
struct PrefKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// Text keys to 32-bit integers. Reads come from an in-memory copy; every change is written
// through to prefs.sqlite at once so that it survives the game being killed. When the file
// can't be used the store keeps working in memory for the session (IsPersistent() is false).
class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite";

  /// An in-memory store that never touches the disk.
  PrefStore();
  /// Same as default-constructing and calling Open(folder).
  explicit PrefStore(const std::string& folder);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  /// Closes the current file and loads folder/prefs.sqlite, creating both if missing. A corrupt
  /// file is moved aside and replaced by a fresh one. Returns IsPersistent().
  bool Open(const std::string& folder);
  /// Closes the file; the store is then empty and in memory.
  void Close();

  int GetInt(std::string_view key, int defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  /// Saved before it returns. If the disk refuses (logged), the value still holds for the
  /// session and Flush saves it again.
  void SetInt(std::string_view key, int value);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Makes every change so far survive power loss, not just a crash. False when it could not
  /// (in memory, or the disk refused), with the reason logged.
  bool Flush();

  /// True while changes are being written to a file.
  bool IsPersistent() const { return db_ != nullptr; }
  /// The file in use, empty when in memory.
  const std::string& FilePath() const { return path_; }
  size_t Size() const { return values_.size(); }

 private:
  enum class OpenResult { Ok, Corrupt, Failed };
  OpenResult OpenFile(const std::string& path);
  bool Rebuild(const std::string& path);
  bool MoveAside(const std::string& path);
  bool WriteAll();
  int Exec(const char* sql);
  void BoundWal();
  void WriteFailed(const char* doing, std::string_view key, int rc);
  void CloseDb();

  std::unordered_map<std::string, int, PrefKeyHash, std::equal_to<>> values_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* setStmt_ = nullptr;
  sqlite3_stmt* deleteStmt_ = nullptr;
  bool unsaved_ = false;       // some write failed: memory is ahead of the file
  bool syncFolder_ = false;    // the file is new: its folder entry is not on disk yet
  int failuresLogged_ = 0;     // SetInt can run every frame; don't flood the log
  int walFrames_ = 0;          // frames in the WAL after the last commit
};

/// The game's store: the one opened by OpenPrefs, else an empty in-memory store.
PrefStore& Prefs();
/// Opens the game's store in `folder` (usually DataFolder()); the reference stays the same.
PrefStore& OpenPrefs(const std::string& folder);
/// Closes the game's store, leaving an empty in-memory one (for tests and shutdown).
void ClosePrefs();

}  // namespace eng
