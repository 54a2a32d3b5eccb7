#pragma once
// Per-user data folder, whole-file text I/O and the preference store (settings, money,
// unlocked levels). Everything here runs on the game thread; nothing is thread-safe.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
/// Replaces the file as one step: `text` goes to "<path>.tmp", is synced, renamed over `path`
/// and the folder synced, so a crash leaves the old file or the new one, never a torn one.
/// On failure the old file is untouched and `error` names the path and why (disk full,
/// read-only...). The test hook LONGSHOT_TEST_KILL_AT_FILE_REPLACE=N (environment) kills the
/// process with SIGKILL at the Nth replace, after the sync and before the rename.
bool ReplaceTextFile(const std::string& path, std::string_view text, std::string& error);
/// True when files can be created in `folder` (it exists and neither its mode nor its mount
/// refuses writing).
bool FolderWritable(const std::string& folder);
/// Moves `path` aside to "<path>.corrupt-<unix time>" (with "-N" added when that exists), never
/// over an earlier copy; each companion suffix ("-wal") moves along to the same name with it.
/// Returns the new name, empty on failure (logged).
std::string MoveAsideCorrupt(const std::string& path, std::initializer_list<std::string_view> companions = {});

/// Why the preference store could not write.
enum class StoreFault {
  None,
  DiskFull,        // the disk (or the user's quota) is full
  ReadOnlyFolder,  // the profile folder can't be written (its mode or a read-only mount)
  ReadOnlyFile,    // the folder can, but the store's file can't
  Other,           // anything else the system reported (logged in full)
};
/// A short sentence for the player and the log: "the disk is full"...
const char* StoreFaultText(StoreFault fault);

// Lets GetInt("Money") look up a string literal without building a std::string.
struct PrefKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

// Text keys to 32-bit integers. Reads come from an in-memory copy; every change is written
// through to prefs.sqlite at once so that it survives the game being killed. When the disk
// refuses (full, read-only) the store keeps working in memory, says once which fault it is
// (fault()), and keeps retrying: each later change and each Flush writes every value still
// waiting (after a checkpoint that gives the WAL's space back), and a store that could not be
// opened is opened again, so what the session did is kept once the fault clears.
// The test hook LONGSHOT_TEST_KILL_AT_FLUSH=N (environment) kills the process with SIGKILL in
// the Nth Flush, after its writes and before the checkpoint.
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
  /// file, or a database that is not a preference store (other tables, other columns), is moved
  /// aside and replaced by a fresh one. A file that can be read but not written is read, and
  /// the store runs in memory from its values. Returns IsPersistent().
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
  /// (in memory, or the disk refused), with the reason logged. Retries what waits first.
  bool Flush();

  /// True while changes are being written to a file.
  bool IsPersistent() const { return db_ != nullptr; }
  /// True when a file holds every value in memory (persistent, no write waiting).
  bool AllStored() const { return db_ != nullptr && pending_.empty() && !rewriteAll_; }
  /// The fault that keeps values from the file now; None once they are written again (and for
  /// a store that was only ever in memory).
  StoreFault fault() const { return fault_; }
  /// The file in use, empty when in memory.
  const std::string& FilePath() const { return path_; }
  size_t Size() const { return values_.size(); }
  /// Calls `visit(key, value)` for every value, in no particular order; it must not change
  /// the store.
  void ForEach(const std::function<void(std::string_view, int)>& visit) const {
    for (const auto& [key, value] : values_) visit(key, value);
  }

 private:
  enum class OpenResult { Ok, Corrupt, Failed };
  OpenResult OpenFile(const std::string& path);
  int SchemaIsOurs();  // 1 ours (or empty), 0 someone else's (schemaProblem_ says why), -1 error
  bool ReadOnlyLoad(const std::string& path);
  bool Rebuild(const std::string& path);
  bool Reattach();
  int WritePending();
  bool Retry();
  void Write(std::string_view key);
  int Exec(const char* sql);
  void BoundWal();
  void WriteFailed(const char* doing, std::string_view key, int rc);
  void SetFault(StoreFault fault, const std::string& detail);
  void CloseDb();

  std::unordered_map<std::string, int, PrefKeyHash, std::equal_to<>> values_;
  std::string path_;
  std::string retryPath_;      // the file to open again while the store runs in memory
  std::unordered_set<std::string, PrefKeyHash, std::equal_to<>> pending_;  // keys not yet in the file
  bool rewriteAll_ = false;    // a DeleteAll is not yet in the file: write every value
  StoreFault fault_ = StoreFault::None;
  bool memoryFromFile_ = false;
  bool retrying_ = false;      // Reattach's open: its failures were already named  // while in memory: values_ began as the file's values
  std::string schemaProblem_;
  int openRc_ = 0;             // why the last OpenFile failed
  int openErrno_ = 0;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* setStmt_ = nullptr;
  sqlite3_stmt* deleteStmt_ = nullptr;
  bool syncFolder_ = false;    // the file is new: its folder entry is not on disk yet
  int failuresLogged_ = 0;     // SetInt can run every frame; don't flood the log
  int flushes_ = 0;            // for the test hook
  int walFrames_ = 0;          // frames in the WAL after the last commit
};

/// The game's store: the one opened by OpenPrefs, else an empty in-memory store.
PrefStore& Prefs();
/// Opens the game's store in `folder` (usually DataFolder()); the reference stays the same.
PrefStore& OpenPrefs(const std::string& folder);
/// Closes the game's store, leaving an empty in-memory one (for tests and shutdown).
void ClosePrefs();

}  // namespace eng
