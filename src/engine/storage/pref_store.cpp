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

// Renames `from` if it is there; a missing file is not an error.
bool RenameIfPresent(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return true;
  LogError("Can't move ", from, " to ", to, ": ", std::system_category().message(errno));
  return false;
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

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& folder) { Open(folder); }

PrefStore::~PrefStore() { CloseDb(); }

bool PrefStore::Open(const std::string& folder) {
  if (!db_ && !values_.empty())
    LogWarning("Preferences set before the store was opened are dropped (", values_.size(), " values)");
  Close();
  if (!EnsureFolder(folder)) {
    LogError("Preferences are kept in memory only this session: can't use folder ", folder);
    return false;
  }
  const std::string path = JoinPath(folder, kFileName);
  switch (OpenFile(path)) {
    case OpenResult::Ok:
      return true;
    case OpenResult::Failed:
      CloseDb();
      LogError("Preferences are kept in memory only this session: can't use ", path);
      return false;
    case OpenResult::Corrupt:
      // values_ holds whatever could still be read; it goes into the fresh file.
      if (Rebuild(path)) return true;
      LogError("Preferences are kept in memory only this session: can't replace ", path);
      return false;
  }
  return false;
}

void PrefStore::Close() {
  CloseDb();
  values_.clear();
  unsaved_ = false;
  syncFolder_ = false;
  failuresLogged_ = 0;
}

PrefStore::OpenResult PrefStore::OpenFile(const std::string& path) {
  syncFolder_ = !Exists(path);
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    LogError("Can't open preferences ", path, ": ", db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    return OpenResult::Failed;
  }
  path_ = path;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto fail = [&](const char* doing) {
    const int code = sqlite3_extended_errcode(db_);
    if (IsCorruption(code)) {
      LogError("Preferences file ", path, " is damaged (", sqlite3_errmsg(db_), ") while ", doing);
      return OpenResult::Corrupt;
    }
    LogError("Can't use preferences ", path, " while ", doing, ": ", sqlite3_errmsg(db_));
    return OpenResult::Failed;
  };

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
    LogError("Preferences file ", path, " is read-only; changes won't be saved");
    return OpenResult::Failed;
  }
  constexpr unsigned kKeep = SQLITE_PREPARE_PERSISTENT;
  if (sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, kKeep, &setStmt_,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, kKeep, &deleteStmt_, nullptr) != SQLITE_OK)
    return fail("preparing");
  return OpenResult::Ok;
}

bool PrefStore::Rebuild(const std::string& path) {
  CloseDb();
  if (!MoveAside(path)) return false;
  const size_t recovered = values_.size();
  if (OpenFile(path) != OpenResult::Ok) {
    CloseDb();
    return false;
  }
  if (recovered > 0 && !WriteAll()) unsaved_ = true;  // still persistent; Flush retries
  LogInfo("Started a new preferences file ", path, " with the ", recovered, " values that could be read");
  return true;
}

bool PrefStore::MoveAside(const std::string& path) {
  // Never overwrite an earlier damaged copy: it may hold the only record of someone's progress.
  const std::string stem = Str(path, ".corrupt-", static_cast<long long>(std::time(nullptr)));
  std::string aside = stem;
  for (int n = 1; Exists(aside) || Exists(aside + "-wal"); ++n) aside = Str(stem, "-", n);
  // The WAL travels with its file: left behind, it could be replayed onto the new store, and
  // with the matching name SQLite still finds it when someone opens the kept copy.
  if (!RenameIfPresent(path, aside)) return false;
  if (!RenameIfPresent(path + "-wal", aside + "-wal")) return false;
  if (!RenameIfPresent(path + "-shm", aside + "-shm")) return false;
  LogError("Moved the damaged preferences file ", path, " aside to ", aside);
  return true;
}

bool PrefStore::WriteAll() {
  if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
  bool ok = Exec("DELETE FROM prefs") == SQLITE_OK;
  for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
    sqlite3_bind_text64(setStmt_, 1, BindableText(it->first), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(setStmt_, 2, it->second);
    ok = sqlite3_step(setStmt_) == SQLITE_DONE;
    sqlite3_reset(setStmt_);
  }
  if (ok && Exec("COMMIT") == SQLITE_OK) {
    unsaved_ = false;
    return true;
  }
  LogError("Can't rewrite preferences ", path_, ": ", sqlite3_errmsg(db_));
  Exec("ROLLBACK");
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

void PrefStore::WriteFailed(const char* doing, std::string_view key, int rc) {
  unsaved_ = true;
  if (failuresLogged_ < kMaxLoggedFailures) {
    ++failuresLogged_;
    LogError("Can't ", doing, " preference '", key, "' in ", path_, ": ", sqlite3_errmsg(db_),
             "; the value is kept for this session and saved again on Flush");
  }
  if (!IsCorruption(rc)) return;
  // The file went bad during play, but memory still has every value: keep the bad file and
  // write a new one from memory rather than carry on against a broken database.
  const std::string path = path_;
  if (!Rebuild(path)) {
    CloseDb();
    LogError("Preferences are kept in memory only this session: can't replace ", path);
  }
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

void PrefStore::SetInt(std::string_view key, int value) {
  const auto it = values_.find(key);
  if (it != values_.end()) {
    if (it->second == value) return;  // menus re-save unchanged settings every frame
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (!db_) return;
  sqlite3_bind_text64(setStmt_, 1, BindableText(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(setStmt_, 2, value);
  const int rc = sqlite3_step(setStmt_);
  sqlite3_reset(setStmt_);
  if (rc != SQLITE_DONE) WriteFailed("save", key, rc);
  else BoundWal();
}

void PrefStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  if (!db_) return;
  sqlite3_bind_text64(deleteStmt_, 1, BindableText(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  const int rc = sqlite3_step(deleteStmt_);
  sqlite3_reset(deleteStmt_);
  if (rc != SQLITE_DONE) WriteFailed("delete", key, rc);
  else BoundWal();
}

void PrefStore::DeleteAll() {
  values_.clear();
  if (!db_) return;
  const int rc = Exec("DELETE FROM prefs");
  if (rc != SQLITE_OK) WriteFailed("delete", "(all)", rc);
  else BoundWal();
}

bool PrefStore::Flush() {
  if (!db_) {
    LogWarning("Preferences are in memory only; nothing can be flushed");
    return false;
  }
  if (unsaved_ && !WriteAll()) return false;
  int frames = 0;
  int copied = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, &frames, &copied);
  if (rc != SQLITE_OK) {
    LogError("Can't flush preferences ", path_, ": ", sqlite3_errmsg(db_));
    return false;
  }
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
