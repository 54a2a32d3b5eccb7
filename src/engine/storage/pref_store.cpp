// Durability, in short:
//  - A killed game loses nothing that SetInt returned from. Each SetInt is its own autocommit
//    transaction, so when sqlite3_step returns the commit frame has been write()n to
//    prefs.sqlite-wal and sits in the kernel's page cache. Killing the process doesn't drop
//    that cache; the next open replays the WAL. synchronous=NORMAL only skips the fsync per
//    commit, which matters for power loss and kernel crashes, not for a dying process.
//  - Flush covers power loss: a FULL checkpoint fsyncs the WAL, copies every frame into
//    prefs.sqlite and fsyncs that file. SQLite issues the same fsyncs for a checkpoint under
//    NORMAL as under FULL (the two modes only differ at commit), so when the checkpoint reports
//    every frame copied, the main file alone holds all values on stable storage. SQLite does
//    not sync the folder entry of a newly created database, so the first Flush does that.
//  - SQLite's own automatic checkpoint runs inside whichever commit crosses 1000 WAL frames,
//    and its fsyncs stall that one SetInt (about 20 ms here during a burst of saves): a
//    dropped frame. So checkpoints wait for Flush, which the game calls where a stall is fine,
//    and a save only checkpoints itself once the WAL has grown well past that, to bound it.
//  - A refused write (disk full, read-only) leaves memory ahead of the file. The keys that wait
//    are remembered and written together, in one transaction, by each later change and by
//    Flush; before a retry the WAL is checkpointed with TRUNCATE, which hands its space back
//    to a full disk. A store that could not be opened at all is opened again by Flush.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/storage/hooks.h"
#include "engine/storage/storage.h"

namespace eng {
namespace {

// Another copy of the game holding the file must not hitch a frame for long.
constexpr int kBusyTimeoutMs = 100;
// SetInt can be called every frame; after this many logged failures the rest are silent.
constexpr int kMaxLoggedFailures = 5;
// About 8 MB of WAL with 4 KB pages; each save adds one or two frames.
constexpr int kMaxWalFrames = 2000;

bool IsCorruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

const char* BindableText(std::string_view key) {
  // An empty view may have a null data pointer, which SQLite would store as NULL.
  return key.data() ? key.data() : "";
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// "file:" URI of a path, for the parameters only a URI can give.
std::string FileUri(const std::string& path) {
  std::string out = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') out += Str('%', "0123456789ABCDEF"[(c >> 4) & 15], "0123456789ABCDEF"[c & 15]);
    else out += c;
  }
  return out;
}

StoreFault Classify(int rc, int sysErrno, const std::string& path) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT) return StoreFault::DiskFull;
  if (!FolderWritable(FolderOf(path))) return StoreFault::ReadOnlyFolder;
  if (primary == SQLITE_READONLY || sysErrno == EROFS || sysErrno == EACCES || sysErrno == EPERM ||
      (Exists(path) && ::access(path.c_str(), W_OK) != 0))
    return StoreFault::ReadOnlyFile;
  return StoreFault::Other;
}

}  // namespace

const char* StoreFaultText(StoreFault fault) {
  switch (fault) {
    case StoreFault::None: return "saved";
    case StoreFault::DiskFull: return "the disk is full";
    case StoreFault::ReadOnlyFolder: return "the profile folder is read-only";
    case StoreFault::ReadOnlyFile: return "the preferences file is read-only";
    case StoreFault::Other: return "the disk refused the write";
  }
  return "?";
}

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& folder) { Open(folder); }

PrefStore::~PrefStore() { CloseDb(); }

bool PrefStore::Open(const std::string& folder) {
  if (!db_ && !values_.empty())
    LogWarning("Preferences set before the store was opened are dropped (", values_.size(), " values)");
  Close();
  const std::string path = JoinPath(folder, kFileName);
  if (!EnsureFolder(folder)) {
    retryPath_ = path;
    const std::string parent = FolderOf(folder);
    SetFault(FolderWritable(parent.empty() ? "." : parent) ? StoreFault::Other : StoreFault::ReadOnlyFolder,
             Str("can't create folder ", folder));
    return false;
  }
  switch (OpenFile(path)) {
    case OpenResult::Ok:
      return true;
    case OpenResult::Failed: {
      const int rc = openRc_;
      const int err = openErrno_;
      CloseDb();
      values_.clear();
      retryPath_ = path;
      // Progress that can still be read is played from; it is written back once the file can be.
      memoryFromFile_ = ReadOnlyLoad(path);
      SetFault(Classify(rc, err, path), Str("can't open ", path));
      return false;
    }
    case OpenResult::Corrupt:
      // values_ holds whatever could still be read; it goes into the fresh file.
      if (Rebuild(path)) return true;
      retryPath_ = path;
      memoryFromFile_ = true;
      SetFault(Classify(openRc_, openErrno_, path), Str("can't replace ", path));
      return false;
  }
  return false;
}

void PrefStore::Close() {
  CloseDb();
  values_.clear();
  pending_.clear();
  rewriteAll_ = false;
  retryPath_.clear();
  fault_ = StoreFault::None;
  memoryFromFile_ = false;
  syncFolder_ = false;
  failuresLogged_ = 0;
}

int PrefStore::SchemaIsOurs() {
  // A fresh file has no tables; ours has the one table with its two columns. Anything else is
  // some other program's database (or an old layout): running on it would keep progress in
  // memory only, for ever, so it is set aside like a damaged file.
  Statement tables;
  if (sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'", -1,
                         &tables.stmt, nullptr) != SQLITE_OK)
    return -1;
  int rc;
  bool hasPrefs = false;
  std::string foreign;
  while ((rc = sqlite3_step(tables.stmt)) == SQLITE_ROW) {
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 0));
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(tables.stmt, 1));
    if (type && name && std::string_view(type) == "table" && std::string_view(name) == "prefs") hasPrefs = true;
    else if (foreign.empty()) foreign = Str(type ? type : "?", " \"", name ? name : "?", "\"");
  }
  if (rc != SQLITE_DONE) return -1;
  if (!foreign.empty()) {
    schemaProblem_ = Str("it holds ", foreign);
    return 0;
  }
  if (!hasPrefs) return 1;
  Statement columns;
  if (sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &columns.stmt, nullptr) != SQLITE_OK) return -1;
  std::string seen;
  bool keyIsPrimary = false;
  while ((rc = sqlite3_step(columns.stmt)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.stmt, 1));
    if (!seen.empty()) seen += ", ";
    seen += name ? name : "?";
    if (name && std::string_view(name) == "key" && sqlite3_column_int(columns.stmt, 5) == 1) keyIsPrimary = true;
  }
  if (rc != SQLITE_DONE) return -1;
  if (seen == "key, value" && keyIsPrimary) return 1;
  schemaProblem_ = Str("its table prefs has the columns (", seen, ")", seen == "key, value" ? " without a primary key" : "");
  return 0;
}

PrefStore::OpenResult PrefStore::OpenFile(const std::string& path) {
  syncFolder_ = !Exists(path);
  openRc_ = SQLITE_OK;
  openErrno_ = 0;
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    openRc_ = rc;
    openErrno_ = db_ ? sqlite3_system_errno(db_) : 0;
    // A retry while the fault lasts fails the same way each time; the fault was named once.
    Log::Write(retrying_ ? LogLevel::Debug : LogLevel::Error,
               Str("Can't open preferences ", path, ": ", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
    return OpenResult::Failed;
  }
  path_ = path;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto fail = [&](const char* doing) {
    const int code = sqlite3_extended_errcode(db_);
    openRc_ = code;
    openErrno_ = sqlite3_system_errno(db_);
    if (IsCorruption(code)) {
      LogError("Preferences file ", path, " is damaged (", sqlite3_errmsg(db_), ") while ", doing);
      return OpenResult::Corrupt;
    }
    Log::Write(retrying_ ? LogLevel::Debug : LogLevel::Error,
               Str("Can't use preferences ", path, " while ", doing, ": ", sqlite3_errmsg(db_)));
    return OpenResult::Failed;
  };

  // Before anything writes to the file: a foreign database is moved aside as it was found.
  switch (SchemaIsOurs()) {
    case -1: return fail("reading the schema");
    case 0:
      LogError("Preferences file ", path, " is not a preference store: ", schemaProblem_);
      return OpenResult::Corrupt;
    default: break;
  }

  {
    // A file system without shared memory can refuse WAL; a rollback journal with a sync per
    // commit is slower but just as safe.
    Statement mode;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(mode.stmt) != SQLITE_ROW)
      return fail("setting the journal mode");
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
    const bool wal = name && std::string_view(name) == "wal";
    if (!wal) LogWarning("Preferences ", path, " can't use WAL (", name ? name : "?", "); every save syncs");
    if (Exec(wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL") != SQLITE_OK)
      return fail("setting the sync mode");
    // Shrinks the WAL back once a checkpoint lets it restart, instead of keeping its peak size.
    if (Exec("PRAGMA journal_size_limit=1048576") != SQLITE_OK) return fail("setting the journal limit");
    // Replaces SQLite's automatic checkpoint (see the top of this file).
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int frames) {
          static_cast<PrefStore*>(self)->walFrames_ = frames;
          return SQLITE_OK;
        },
        this);
  }
  if (Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
           " WITHOUT ROWID") != SQLITE_OK)
    return fail("creating the table");

  {
    Statement all;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &all.stmt, nullptr) != SQLITE_OK)
      return fail("reading");
    while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
      if (!key) continue;
      const auto size = static_cast<size_t>(sqlite3_column_bytes(all.stmt, 0));
      values_.insert_or_assign(std::string(key, size), sqlite3_column_int(all.stmt, 1));
    }
    if (rc != SQLITE_DONE) return fail("reading");
  }
  {
    // Damage in pages the SELECT didn't touch would surface later as a failed save in the
    // middle of a mission; checking now lets the repair happen while everything is readable.
    Statement check;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check(4)", -1, &check.stmt, nullptr) != SQLITE_OK)
      return fail("checking");
    std::string verdict;
    while ((rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
      const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
      if (!verdict.empty()) verdict += "; ";
      verdict += line ? line : "?";
    }
    if (rc != SQLITE_DONE) return fail("checking");
    if (verdict != "ok") {
      LogError("Preferences file ", path, " is damaged: ", verdict);
      return OpenResult::Corrupt;
    }
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    openRc_ = SQLITE_READONLY;
    Log::Write(retrying_ ? LogLevel::Debug : LogLevel::Error,
               Str("Preferences file ", path, " is read-only; changes won't be saved"));
    return OpenResult::Failed;
  }
  constexpr unsigned kKeep = SQLITE_PREPARE_PERSISTENT;
  if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, kKeep, &setStmt_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, kKeep, &deleteStmt_, nullptr) != SQLITE_OK)
    return fail("preparing");
  return OpenResult::Ok;
}

bool PrefStore::ReadOnlyLoad(const std::string& path) {
  if (!Exists(path)) return false;
  // Read-only first (it still sees a WAL's changes); a folder that refuses even the WAL's
  // shared-memory file needs the file opened as immutable, which reads the main file alone.
  for (const bool immutable : {false, true}) {
    sqlite3* db = nullptr;
    const std::string name = immutable ? FileUri(path) + "?immutable=1" : path;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
    bool ok = sqlite3_open_v2(name.c_str(), &db, flags, nullptr) == SQLITE_OK;
    std::unordered_map<std::string, int, PrefKeyHash, std::equal_to<>> read;
    if (ok) {
      Statement all;
      ok = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all.stmt, nullptr) == SQLITE_OK;
      int rc = SQLITE_DONE;
      while (ok && (rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
        if (key)
          read.insert_or_assign(std::string(key, static_cast<size_t>(sqlite3_column_bytes(all.stmt, 0))),
                                sqlite3_column_int(all.stmt, 1));
      }
      ok = ok && rc == SQLITE_DONE;
    }
    sqlite3_close_v2(db);
    if (ok) {
      values_ = std::move(read);
      LogInfo("Read ", values_.size(), " preferences from ", path, ", which can't be written now");
      return true;
    }
  }
  return false;
}

bool PrefStore::Rebuild(const std::string& path) {
  CloseDb();
  // The WAL travels with its file: left behind, it could be replayed onto the new store, and
  // with the matching name SQLite still finds it when someone opens the kept copy.
  const std::string aside = MoveAsideCorrupt(path, {"-wal", "-shm"});
  if (aside.empty()) return false;
  LogError("Moved the damaged preferences file ", path, " aside to ", aside);
  const size_t recovered = values_.size();
  std::unordered_map<std::string, int, PrefKeyHash, std::equal_to<>> keep = std::move(values_);
  values_.clear();
  if (OpenFile(path) != OpenResult::Ok) {
    CloseDb();
    values_ = std::move(keep);
    return false;
  }
  values_ = std::move(keep);
  if (recovered > 0) {
    rewriteAll_ = true;
    Retry();  // still persistent when it fails; later changes and Flush retry
  }
  LogInfo("Started a new preferences file ", path, " with the ", recovered, " values that could be read");
  return true;
}

bool PrefStore::Reattach() {
  std::error_code ec;
  std::filesystem::create_directories(FolderOf(retryPath_), ec);
  std::unordered_map<std::string, int, PrefKeyHash, std::equal_to<>> memory = std::move(values_);
  values_.clear();
  const std::string path = retryPath_;
  retrying_ = true;
  const OpenResult result = OpenFile(path);
  retrying_ = false;
  if (result == OpenResult::Ok) {
    if (memoryFromFile_) {
      // Memory began as the file's values: it is the whole truth, deletions included.
      values_ = std::move(memory);
      rewriteAll_ = true;
    } else {
      // Memory began empty: the file's values stand where the session wrote nothing.
      for (auto& [key, value] : memory) {
        values_.insert_or_assign(key, value);
        pending_.insert(key);
      }
    }
    retryPath_.clear();
    LogInfo("Opened preferences ", path, " again");
    return Retry();
  }
  const int rc = openRc_;
  const int err = openErrno_;
  CloseDb();
  values_ = std::move(memory);
  if (result == OpenResult::Corrupt && Rebuild(path)) {
    retryPath_.clear();
    return AllStored();
  }
  SetFault(Classify(rc, err, path), Str("can't open ", path));
  return false;
}

int PrefStore::WritePending() {
  int rc = Exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  auto put = [&](std::string_view key) {
    const auto it = values_.find(key);
    sqlite3_stmt* stmt = it == values_.end() ? deleteStmt_ : setStmt_;
    sqlite3_bind_text64(stmt, 1, BindableText(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (it != values_.end()) sqlite3_bind_int(stmt, 2, it->second);
    const int step = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return step == SQLITE_DONE ? SQLITE_OK : step;
  };
  if (rewriteAll_) {
    rc = Exec("DELETE FROM prefs");
    for (auto it = values_.begin(); rc == SQLITE_OK && it != values_.end(); ++it) rc = put(it->first);
  } else {
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) rc = put(*it);
  }
  if (rc == SQLITE_OK) rc = Exec("COMMIT");
  if (rc != SQLITE_OK) {
    rc = sqlite3_extended_errcode(db_);
    Exec("ROLLBACK");
    return rc;
  }
  pending_.clear();
  rewriteAll_ = false;
  return SQLITE_OK;
}

bool PrefStore::Retry() {
  int rc = WritePending();
  if (rc != SQLITE_OK && !IsCorruption(rc)) {
    // A full disk: the checkpoint moves the WAL's frames into the main file (mostly pages it
    // already has) and truncates the WAL, which is often the room the next write needs.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    walFrames_ = 0;
    rc = WritePending();
  }
  if (rc == SQLITE_OK) {
    SetFault(StoreFault::None, "");
    BoundWal();
    return true;
  }
  WriteFailed("save", pending_.empty() ? "(all)" : *pending_.begin(), rc);
  return false;
}

void PrefStore::BoundWal() {
  if (walFrames_ < kMaxWalFrames) return;
  // PASSIVE: it copies what it can without waiting for anyone; the next save retries the rest.
  int frames = 0;
  int copied = 0;
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied);
  LogDebug("Preferences WAL reached ", frames, " frames without a Flush; checkpointed ", copied);
  walFrames_ = 0;
}

int PrefStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

void PrefStore::SetFault(StoreFault fault, const std::string& detail) {
  if (fault == fault_) return;
  const std::string where = path_.empty() ? retryPath_ : path_;
  if (fault == StoreFault::None) {
    LogInfo("Preferences are saved again in ", where);
    failuresLogged_ = 0;
  } else {
    LogError("Can't save preferences in ", where, ": ", StoreFaultText(fault), " (", detail,
             "). Progress is kept in memory and saved as soon as the disk takes it");
  }
  fault_ = fault;
}

void PrefStore::WriteFailed(const char* doing, std::string_view key, int rc) {
  const std::string detail = sqlite3_errmsg(db_);
  if (failuresLogged_ < kMaxLoggedFailures) {
    ++failuresLogged_;
    LogError("Can't ", doing, " preference '", key, "' in ", path_, ": ", detail,
             "; the value is kept for this session and saved again later");
  }
  if (IsCorruption(rc)) {
    // The file went bad during play, but memory still has every value: keep the bad file and
    // write a new one from memory rather than carry on against a broken database.
    const std::string path = path_;
    rewriteAll_ = true;
    if (!Rebuild(path)) {
      CloseDb();
      retryPath_ = path;
      memoryFromFile_ = true;
      SetFault(StoreFault::Other, Str("can't replace the damaged ", path));
    }
    return;
  }
  SetFault(Classify(rc, sqlite3_system_errno(db_), path_), detail);
}

void PrefStore::CloseDb() {
  sqlite3_finalize(setStmt_);
  sqlite3_finalize(deleteStmt_);
  setStmt_ = deleteStmt_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
  walFrames_ = 0;
}

int PrefStore::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PrefStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::Write(std::string_view key) {
  if (!db_) {
    if (!retryPath_.empty()) pending_.emplace(key);  // for Flush to write once the file opens
    return;
  }
  if (!pending_.empty() || rewriteAll_) {
    pending_.emplace(key);
    Retry();
    return;
  }
  const auto it = values_.find(key);
  sqlite3_stmt* stmt = it == values_.end() ? deleteStmt_ : setStmt_;
  sqlite3_bind_text64(stmt, 1, BindableText(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (it != values_.end()) sqlite3_bind_int(stmt, 2, it->second);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  if (rc == SQLITE_DONE) {
    BoundWal();
    return;
  }
  pending_.emplace(key);
  if (IsCorruption(rc)) WriteFailed(it == values_.end() ? "delete" : "save", key, rc);
  else Retry();
}

void PrefStore::SetInt(std::string_view key, int value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // menus re-save unchanged settings every frame
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  Write(key);
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  Write(key);
}

void PrefStore::DeleteAll() {
  values_.clear();
  pending_.clear();
  if (!db_) {
    if (!retryPath_.empty()) rewriteAll_ = true;
    return;
  }
  rewriteAll_ = true;
  Retry();
}

bool PrefStore::Flush() {
  if (!db_) {
    if (retryPath_.empty()) {
      LogWarning("Preferences are in memory only; nothing can be flushed");
      return false;
    }
    if (!Reattach()) return false;
  }
  if (!AllStored() && !Retry()) return false;
  storage_hooks::KillIfAsked("LONGSHOT_TEST_KILL_AT_FLUSH", ++flushes_);
  int frames = 0;
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &copied);
  if (rc != SQLITE_OK) {
    LogError("Can't flush preferences ", path_, ": ", sqlite3_errmsg(db_));
    return false;
  }
  walFrames_ = 0;
  // Both are -1 in rollback-journal mode, where every commit was synced already.
  if (copied < frames) {
    LogWarning("Preferences ", path_, " are only partly flushed: another reader holds the file");
    return false;
  }
  if (syncFolder_) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    // The parent too: EnsureFolder has usually just created the folder itself.
    if (SyncFolder(folder) && SyncFolder(folder.parent_path())) syncFolder_ = false;
  }
  return true;
}

PrefStore& Prefs() {
  static PrefStore store;  // the game's one store; OpenPrefs points it at a file
  return store;
}

PrefStore& OpenPrefs(const std::string& folder) {
  Prefs().Open(folder);
  return Prefs();
}

void ClosePrefs() { Prefs().Close(); }

}  // namespace eng
