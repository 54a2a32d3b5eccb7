// The store against the player's own disk: files that are not ours, a disk that fills up and
// a profile folder that can't be written. Nothing the game wrote may be lost once the disk
// takes writes again, and the log must say which fault it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "storage/small_disk.h"
#include "storage/temp_folder.h"

using namespace eng;
using storage_test::SmallDisk;
using storage_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// sqlite3_open creates a missing file, so this can build a foreign database in an empty folder
// before a PrefStore sees it. A failed ASSERT returns from this helper only; the calling test runs
// on.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  // sqlite3_free accepts null, which is what error still holds when the statements succeed.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Lists the databases set aside in the folder. The -wal and -shm companions are skipped, so a copy
// such as prefs.sqlite.corrupt-1 with its prefs.sqlite.corrupt-1-wal counts once.
std::vector<std::string> CopiesAside(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path().string());
  }
  return found;
}

// Counts lines, not occurrences, so a test can tell one message from a repeated one, which
// Log::Contains can't.
int LinesWith(std::string_view text) {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the test running.
#define SKIP_WITHOUT(disk) \
  if (!(disk).Usable()) GTEST_SKIP() << "needs a small disk of its own: " << (disk).Why()

}  // namespace

TEST(PrefStoreSchema, AnotherProgramsDatabaseIsSetAsideAndANewStoreMade) {
  struct Case {
    const char* what;
    const char* sql;
  };
  // Each schema departs from the store's own in a different way. The second has a proper prefs
  // table, so the extra table alone must be enough to reject the file.
  const Case cases[] = {
      {"another table", "CREATE TABLE users(id INTEGER, name TEXT); INSERT INTO users VALUES(1, 'x');"},
      {"our table beside another", "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                                   "CREATE TABLE extra(a);"},
      {"other columns", "CREATE TABLE prefs(name TEXT, amount INTEGER); INSERT INTO prefs VALUES('Money', 5);"},
      {"no primary key", "CREATE TABLE prefs(key TEXT, value INTEGER); INSERT INTO prefs VALUES('Money', 5);"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    RunSql(dir / PrefStore::kFileName, c.sql);
    Log::Clear();
    {
      // The inner block destroys this store before the folder is listed and reopened, so the 42
      // read later comes from the file.
      PrefStore store(dir.Path());
      ASSERT_TRUE(store.IsPersistent());
      EXPECT_TRUE(Log::Contains("is not a preference store"));
      store.SetInt("Money", 42);
    }
    // The foreign file is kept as it was; the new one keeps what is written to it.
    const std::vector<std::string> aside = CopiesAside(dir.Path());
    // Must be an ASSERT, because the next line indexes aside[0].
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(Log::Contains("aside to " + aside[0]) || Log::Contains(aside[0]));
    PrefStore again(dir.Path());
    EXPECT_EQ(again.GetInt("Money"), 42);
    EXPECT_EQ(CopiesAside(dir.Path()).size(), 1u) << "the new store is ours";
  }
}

TEST(PrefStoreSchema, OurOwnEmptyAndFilledStoresAreKept) {
  TempFolder dir;
  { PrefStore(dir.Path()).SetInt("Money", 1); }
  // The temporary store above is gone by the end of its statement, so this one has to read the
  // value from disk.
  PrefStore store(dir.Path());
  EXPECT_EQ(store.GetInt("Money"), 1);
  EXPECT_TRUE(CopiesAside(dir.Path()).empty());
}

TEST(PrefStoreFaults, AFullDiskIsNamedOnceAndNothingIsLostWhenItClears) {
  SmallDisk disk(1 << 20);
  SKIP_WITHOUT(disk);
  PrefStore store(disk.Path());
  ASSERT_TRUE(store.IsPersistent());
  store.SetInt("Money", 1);
  ASSERT_TRUE(store.Flush());
  disk.Fill();
  Log::Clear();
  // Each new key needs room; the store first gives the WAL's room back, so it takes a while.
  int n = 0;
  // The increment runs before the fault is checked, so n includes the key whose save failed: if
  // Key7 hits the fault, n is 8 and the last loop checks Key0 to Key7. The 20000 limit ends the
  // loop on a disk that never fills.
  for (; n < 20000 && store.fault() == StoreFault::None; ++n) store.SetInt("Key" + std::to_string(n), n);
  ASSERT_EQ(store.fault(), StoreFault::DiskFull) << "the disk never filled";
  EXPECT_FALSE(store.AllStored());
  // The last of these saves is 100 + 49, the 149 expected from memory below.
  for (int more = 0; more < 50; ++more) store.SetInt("Money", 100 + more);
  EXPECT_FALSE(store.Flush());
  EXPECT_EQ(store.GetInt("Money"), 149) << "the session goes on in memory";
  EXPECT_EQ(LinesWith("the disk is full"), 1) << "one message for the fault, not one per save";

  disk.Empty();
  // One save after room returns must also bring in the keys that failed earlier, as AllStored
  // checks.
  store.SetInt("Money", 150);
  EXPECT_TRUE(store.AllStored());
  EXPECT_EQ(store.fault(), StoreFault::None);
  EXPECT_TRUE(Log::Contains("saved again"));
  ASSERT_TRUE(store.Flush());
  store.Close();
  PrefStore reread(disk.Path());
  EXPECT_EQ(reread.GetInt("Money"), 150);
  // The default of -1 can't equal any i, so a missing key fails here.
  for (int i = 0; i < n; ++i) ASSERT_EQ(reread.GetInt("Key" + std::to_string(i), -1), i) << i;
}

TEST(PrefStoreFaults, AStoreThatCantBeCreatedOnAFullDiskIsWrittenOnceThereIsRoom) {
  SmallDisk disk(256 << 10);
  SKIP_WITHOUT(disk);
  // Filled before the store opens, so that creating the file is what fails.
  disk.Fill();
  PrefStore store(disk.Path());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.fault(), StoreFault::DiskFull);
  store.SetInt("Money", 7);
  EXPECT_FALSE(store.Flush());
  disk.Empty();
  // No new save comes first: Flush alone must create the file and write the 7 held in memory.
  EXPECT_TRUE(store.Flush());
  EXPECT_TRUE(store.AllStored());
  store.Close();
  EXPECT_EQ(PrefStore(disk.Path()).GetInt("Money"), 7);
}

TEST(PrefStoreFaults, AReadOnlyFolderIsNamedPlayedFromAndWrittenOnceWritable) {
  SmallDisk disk(1 << 20);
  SKIP_WITHOUT(disk);
  {
    // Both values must reach the file, and this store must close, before the folder turns
    // read-only.
    PrefStore store(disk.Path());
    store.SetInt("Money", 5);
    store.SetInt("Level", 3);
    ASSERT_TRUE(store.Flush());
  }
  disk.SetReadOnly(true);
  Log::Clear();
  PrefStore store(disk.Path());
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.fault(), StoreFault::ReadOnlyFolder);
  EXPECT_TRUE(Log::Contains("the profile folder is read-only"));
  EXPECT_FALSE(Log::Contains("readonly database")) << "the folder is to blame, not the file";
  EXPECT_EQ(store.GetInt("Money"), 5) << "the stored progress is played from";
  store.SetInt("Money", 9);
  // The file still holds Level, so the store has to remember the deletion until it can write, not
  // just drop the key from memory.
  store.DeleteKey("Level");
  EXPECT_FALSE(store.Flush());
  EXPECT_FALSE(store.AllStored());

  disk.SetReadOnly(false);
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(store.fault(), StoreFault::None);
  store.Close();
  PrefStore reread(disk.Path());
  EXPECT_EQ(reread.GetInt("Money"), 9);
  EXPECT_FALSE(reread.HasKey("Level")) << "a deletion made in memory reaches the file too";
}

TEST(PrefStoreFaults, AProfileFolderThatCantBeCreatedIsNamed) {
  SmallDisk disk(64 << 10);
  SKIP_WITHOUT(disk);
  disk.SetReadOnly(true);
  PrefStore store(disk / "profile");
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_EQ(store.fault(), StoreFault::ReadOnlyFolder);
  store.SetInt("Money", 3);
  disk.SetReadOnly(false);
  // The profile folder doesn't exist yet, so this Flush must make it as well as the file.
  EXPECT_TRUE(store.Flush());
  store.Close();
  EXPECT_EQ(PrefStore(disk / "profile").GetInt("Money"), 3);
}
