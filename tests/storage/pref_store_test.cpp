/*
 * Exercises PrefStore, an integer key-value store kept in a SQLite file, through plain use,
 * damage, a foreign lock and folders it can't use. One group runs the same checks on disk and in
 * memory. The on-disk tests mostly write, close the store by leaving its scope, and open the
 * folder again to see what was really saved. The damage tests change prefs.sqlite while no store
 * has it open, then expect the next open to keep the bad file aside and start a sound one. The log
 * is shared by the whole process, so it is cleared wherever a check must see new messages only.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "storage/temp_folder.h"

using namespace eng;
using storage_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// A failed read is reported without stopping the test, because ASSERT macros can't be used in a
// function that returns a value.
std::string ReadAll(const std::string& path) {
  std::string text, error;
  EXPECT_TRUE(ReadTextFile(path, text, error)) << error;
  return text;
}

// A failed ASSERT returns from this helper only; the calling test is marked as failed but carries
// on.
void WriteAll(const std::string& path, const std::string& text) {
  std::string error;
  ASSERT_TRUE(WriteTextFile(path, text, error)) << error;
}

// The files a damaged store was moved to, main file only.
std::vector<std::string> CorruptCopies(const TempFolder& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    // SQLite's side files can carry the same prefix, so they are left out and one damaged store
    // counts as one entry. The order of the result is unspecified, as directory_iterator promises
    // none.
    if (name.rfind("prefs.sqlite.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm"))
      found.push_back(entry.path().string());
  }
  return found;
}

// The behaviour callers see must not depend on whether the store reached the disk.
class PrefStoreModes : public testing::TestWithParam<bool> {
 protected:
  PrefStoreModes() : store_(GetParam() ? std::make_unique<PrefStore>(dir_.Path()) : std::make_unique<PrefStore>()) {}
  // Without this check a store that silently fell back to memory would make the OnDisk run repeat
  // the InMemory one. A failed ASSERT here skips the test body.
  void SetUp() override { ASSERT_EQ(store_->IsPersistent(), GetParam()); }
  // Must stay declared above store_: the folder has to exist before the store opens in it, and the
  // store closes before the folder object is destroyed.
  TempFolder dir_;
  std::unique_ptr<PrefStore> store_;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Store, PrefStoreModes, testing::Bool(),
                         [](const auto& info) { return info.param ? "OnDisk" : "InMemory"; });

TEST_P(PrefStoreModes, MissingKeysGiveTheDefault) {
  PrefStore& s = *store_;
  EXPECT_EQ(s.GetInt("Money"), 0);
  EXPECT_EQ(s.GetInt("Money", 42), 42);
  EXPECT_FALSE(s.HasKey("Money"));
}

TEST_P(PrefStoreModes, SetGetOverwriteAndDelete) {
  PrefStore& s = *store_;
  s.SetInt("Money", 100);
  EXPECT_TRUE(s.HasKey("Money"));
  EXPECT_EQ(s.GetInt("Money", 7), 100);
  // Zero has to stay last, as the HasKey check after the loop relies on it being the stored value.
  for (int value : {-5, INT_MIN, INT_MAX, 0}) {
    s.SetInt("Money", value);
    EXPECT_EQ(s.GetInt("Money", 7), value);
  }
  // A stored zero is a value, not an absence.
  EXPECT_TRUE(s.HasKey("Money"));

  s.SetInt("Level", 3);
  s.DeleteKey("Money");
  s.DeleteKey("NeverSet");
  EXPECT_FALSE(s.HasKey("Money"));
  EXPECT_EQ(s.GetInt("Level"), 3);

  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("Level"));
  EXPECT_EQ(s.Size(), 0u);
}

class PrefStoreTest : public testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  TempFolder dir_;
};

TEST_F(PrefStoreTest, ReopenReadsBackTheLastState) {
  {
    PrefStore s(dir_.Path());
    ASSERT_TRUE(s.IsPersistent());
    EXPECT_EQ(s.FilePath(), dir_ / "prefs.sqlite");
    s.SetInt("Money", 1);
    s.SetInt("Money", 2500);
    s.SetInt("Level", 4);
    s.SetInt("Gone", 9);
    s.DeleteKey("Gone");
  }
  {
    PrefStore s(dir_.Path());
    EXPECT_EQ(s.GetInt("Money"), 2500);
    EXPECT_EQ(s.GetInt("Level"), 4);
    EXPECT_FALSE(s.HasKey("Gone"));
    // Two entries remain: Money counts once despite two saves, and Gone was deleted.
    EXPECT_EQ(s.Size(), 2u);
    s.DeleteAll();
  }
  PrefStore s(dir_.Path());
  EXPECT_EQ(s.Size(), 0u);
}

TEST_F(PrefStoreTest, AnyTextIsAKey) {
  const std::vector<std::string> keys = {
      "",
      "'; DROP TABLE prefs; --",
      "Robert'); DELETE FROM prefs WHERE ('1'='1",
      "?1",
      "key with spaces",
      "Ünïcødé ключ 鍵",
      std::string("nul\0inside", 10),
      "nul",  // must stay distinct from the key above
      std::string(10'000, 'k'),
  };
  {
    PrefStore s(dir_.Path());
    // Values start at 1, so a lost key, which reads as the default 0, can't pass for a stored one.
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int>(i) + 1);
    // Such a view has a null data(), which SQLite's text binding would take as NULL instead of as
    // text.
    s.SetInt(std::string_view(), 100);  // a view without storage is the empty key
  }
  PrefStore s(dir_.Path());
  EXPECT_EQ(s.Size(), keys.size());
  EXPECT_EQ(s.GetInt(""), 100);
  for (size_t i = 1; i < keys.size(); ++i) EXPECT_EQ(s.GetInt(keys[i]), static_cast<int>(i) + 1) << i;
}

TEST_F(PrefStoreTest, FlushLeavesEverythingInTheMainFile) {
  // Until a checkpoint the values live only in prefs.sqlite-wal; copying the main file alone
  // shows whether Flush really moved them there.
  PrefStore s(dir_.Path());
  s.SetInt("Money", 77);
  s.SetInt("Level", 5);
  ASSERT_TRUE(s.Flush());
  TempFolder copy;
  // Copied while s is still open: closing it would checkpoint the WAL as well and hide a Flush
  // that did nothing.
  fs::copy_file(dir_ / "prefs.sqlite", copy / "prefs.sqlite");
  PrefStore fromCopy(copy.Path());
  EXPECT_EQ(fromCopy.GetInt("Money"), 77);
  EXPECT_EQ(fromCopy.GetInt("Level"), 5);

  PrefStore memory;
  EXPECT_FALSE(memory.Flush());
}

TEST_F(PrefStoreTest, WalStaysBoundedWhenTheGameNeverFlushes) {
  PrefStore s(dir_.Path());
  // One key is saved over and over, so the database stays tiny and any growth of the WAL comes
  // from the number of saves alone.
  for (int i = 1; i <= 12'000; ++i) s.SetInt("Money", i);
  // Each save appends a 4 KB page: unchecked, 12000 saves leave a WAL of about 48 MB.
  EXPECT_LT(fs::file_size(dir_ / "prefs.sqlite-wal"), 20u << 20);
  EXPECT_EQ(s.GetInt("Money"), 12'000);
}

TEST_F(PrefStoreTest, DamagedFileIsKeptAsideAndAFreshStoreStarts) {
  // A real store to damage, with enough rows to span several pages.
  auto makeStore = [&] {
    // The store closes when the lambda returns, so nothing holds the file open while its bytes are
    // changed.
    PrefStore s(dir_.Path());
    for (int i = 0; i < 500; ++i) s.SetInt(Str("Weapon", i, "Unlocked"), i);
    s.Flush();
  };
  auto damage = [&](size_t from, size_t count) {
    std::string bytes = ReadAll(dir_ / "prefs.sqlite");
    ASSERT_LT(from, bytes.size());
    // The pattern changes from byte to byte (0xA5, 0xA4, 0xA7 from offset 0), and the range is cut
    // off at the end of the file.
    for (size_t i = from; i < std::min(bytes.size(), from + count); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
    WriteAll(dir_ / "prefs.sqlite", bytes);
  };
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // A SQLite file starts with a 100-byte header, and the schema fills the rest of page 1. With
  // 4096-byte pages, damage(100, 4000) hits bytes 100 to 4099, which is the rest of page 1 and
  // four bytes of page 2. The last row runs from page 2 to the end of the file.
  const Case cases[] = {
      {"not a database at all", [&] { WriteAll(dir_ / "prefs.sqlite", "money=1000\nlevel=3\n"); }},
      {"header overwritten", [&] { makeStore(); damage(0, 100); }},
      {"schema page overwritten", [&] { makeStore(); damage(100, 4000); }},
      {"table pages overwritten", [&] { makeStore(); damage(4096, 1 << 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also removes the copy kept in the previous row, which would break the count of exactly one
    // below.
    fs::remove_all(dir_.Path());
    fs::create_directory(dir_.Path());
    c.make();
    // Taken before the store opens, because opening puts a new file in this place.
    const std::string damaged = ReadAll(dir_ / "prefs.sqlite");
    Log::Clear();
    {
      PrefStore s(dir_.Path());
      EXPECT_TRUE(s.IsPersistent());
      EXPECT_TRUE(Log::Contains(dir_ / "prefs.sqlite"));
      const auto copies = CorruptCopies(dir_);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(ReadAll(copies[0]), damaged) << "the damaged file must be kept as it was";
      // Whatever was salvaged must be right, not invented.
      for (int i = 0; i < 500; ++i) {
        const std::string key = Str("Weapon", i, "Unlocked");
        // Losing rows is acceptable here, so a missing key is skipped; a key that is present must
        // have its own value.
        if (s.HasKey(key)) {
          EXPECT_EQ(s.GetInt(key), i) << key;
        }
      }
      s.SetInt("Money", 31);
    }
    Log::Clear();
    PrefStore s(dir_.Path());
    EXPECT_EQ(s.GetInt("Money"), 31);
    EXPECT_FALSE(Log::Contains("damaged")) << "the new file must be sound";
  }
}

TEST_F(PrefStoreTest, ReadableValuesOfADamagedFileAreCarriedOver) {
  // Damage only the last page: the rows in front of it are still the player's progress.
  constexpr int kKeys = 2000;
  {
    PrefStore s(dir_.Path());
    for (int i = 0; i < kKeys; ++i) s.SetInt(Str("Key", 10000 + i), i);
    ASSERT_TRUE(s.Flush());
  }
  std::string bytes = ReadAll(dir_ / "prefs.sqlite");
  // More than two 4096-byte pages, so wrecking the last one leaves page 1 and at least one other
  // intact.
  ASSERT_GT(bytes.size(), 8192u);
  for (size_t i = bytes.size() - 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xFF);
  WriteAll(dir_ / "prefs.sqlite", bytes);

  size_t recovered = 0;
  {
    PrefStore s(dir_.Path());
    ASSERT_TRUE(s.IsPersistent());
    ASSERT_EQ(CorruptCopies(dir_).size(), 1u);
    recovered = s.Size();
    EXPECT_GT(recovered, 0u);
    // Fewer than all 2000 proves that the damage really hit rows and not just unused space.
    EXPECT_LT(recovered, static_cast<size_t>(kKeys));
  }
  PrefStore s(dir_.Path());
  EXPECT_EQ(s.Size(), recovered) << "salvaged values must be written to the new file";
}

TEST_F(PrefStoreTest, DamageOutsideTheRowsIsRepairedWithNothingLost) {
  // A broken free-page list reads fine but would fail the next save that needs a page.
  {
    PrefStore s(dir_.Path());
    for (int i = 0; i < 1000; ++i) s.SetInt(Str("Key", 10000 + i), i);
    // Removes 900 of the 1000 rows, which empties whole pages and puts them on the free list. Keys
    // 10000 to 10099 remain.
    for (int i = 100; i < 1000; ++i) s.DeleteKey(Str("Key", 10000 + i));
    ASSERT_TRUE(s.Flush());
  }
  std::string bytes = ReadAll(dir_ / "prefs.sqlite");
  ASSERT_GT(bytes.size(), 100u);
  const auto byteAt = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])); };
  // The SQLite header stores numbers with the high byte first: the page size at offset 16 and the
  // first free-list page at offset 32. Bytes 0x10 0x00 give 4096.
  const size_t pageSize = byteAt(16) << 8 | byteAt(17);
  const size_t freeTrunk = byteAt(32) << 24 | byteAt(33) << 16 | byteAt(34) << 8 | byteAt(35);
  ASSERT_GT(freeTrunk, 1u) << "the deletes should have freed pages";
  // SQLite counts pages from 1, so with 4096-byte pages, page 3 covers bytes 8192 to 12287.
  for (size_t i = (freeTrunk - 1) * pageSize; i < freeTrunk * pageSize; ++i) bytes[i] = static_cast<char>(0xEE);
  WriteAll(dir_ / "prefs.sqlite", bytes);

  {
    PrefStore s(dir_.Path());
    EXPECT_EQ(CorruptCopies(dir_).size(), 1u);
    EXPECT_EQ(s.Size(), 100u);
  }
  PrefStore s(dir_.Path());
  EXPECT_EQ(s.Size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(s.GetInt(Str("Key", 10000 + i), -1), i);
}

TEST_F(PrefStoreTest, RepeatedDamageNeverOverwritesAnEarlierKeptCopy) {
  for (const char* text : {"first bad file", "second bad file"}) {
    // The second round overwrites the fresh store that the first one left, which was closed at the
    // end of the loop body.
    WriteAll(dir_ / "prefs.sqlite", text);
    PrefStore s(dir_.Path());
    ASSERT_TRUE(s.IsPersistent());
  }
  const auto copies = CorruptCopies(dir_);
  ASSERT_EQ(copies.size(), 2u);
  // The copies come in no fixed order, so they are only compared with each other.
  EXPECT_NE(ReadAll(copies[0]), ReadAll(copies[1]));
}

TEST_F(PrefStoreTest, UnusablePlaceFallsBackToMemory) {
  WriteAll(dir_ / "file", "x");
  // Here the folder itself is usable, but a directory sits where the database file should go.
  fs::create_directories(dir_ / "taken/prefs.sqlite");
  struct Case {
    const char* what;
    std::string folder;
    std::string named;  // what the log must point at
  };
  const Case cases[] = {
      {"folder under a regular file", dir_ / "file/profile", dir_ / "file/profile"},
      {"store name taken by a folder", dir_ / "taken", dir_ / "taken/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::Clear();
    PrefStore s(c.folder);
    EXPECT_FALSE(s.IsPersistent());
    EXPECT_TRUE(s.FilePath().empty());
    EXPECT_TRUE(Log::Contains(c.named));
    s.SetInt("Money", 5);
    EXPECT_EQ(s.GetInt("Money"), 5);
    s.DeleteKey("Money");
    EXPECT_FALSE(s.HasKey("Money"));
    EXPECT_FALSE(s.Flush());
  }
}

TEST_F(PrefStoreTest, WritesRefusedByALockAreSavedOnFlush) {
  // Another copy of the game holding the write lock makes saves fail for a while.
  PrefStore s(dir_.Path());
  s.SetInt("Money", 1);
  s.SetInt("Doomed", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite").c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without writing anything. Until the ROLLBACK, writes from other
  // connections fail as busy.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("Money", 900);
  s.SetInt("Level", 6);
  // A refused delete must be remembered too: the file still holds Doomed = 1, and it would return
  // on the next open.
  s.DeleteKey("Doomed");
  EXPECT_TRUE(Log::Contains("Money"));
  EXPECT_EQ(s.GetInt("Money"), 900) << "the session keeps the value";
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(s.Flush());
  // Opened while s is still alive, so the values must have been saved by Flush and not by closing
  // s.
  PrefStore reopened(dir_.Path());
  EXPECT_EQ(reopened.GetInt("Money"), 900);
  EXPECT_EQ(reopened.GetInt("Level"), 6);
  EXPECT_FALSE(reopened.HasKey("Doomed"));
}

TEST_F(PrefStoreTest, GameStoreIsOneInstanceThatOpensAndCloses) {
  // Starts from a closed store, whatever an earlier test in this process left open.
  ClosePrefs();
  PrefStore& before = Prefs();
  EXPECT_FALSE(before.IsPersistent());

  PrefStore& opened = OpenPrefs(dir_.Path());
  EXPECT_EQ(&opened, &before) << "references taken early must stay valid";
  EXPECT_TRUE(Prefs().IsPersistent());
  Prefs().SetInt("Money", 64);

  ClosePrefs();
  EXPECT_FALSE(Prefs().IsPersistent());
  // Closing must drop the values from memory; they come back only by opening the folder again.
  EXPECT_FALSE(Prefs().HasKey("Money"));

  OpenPrefs(dir_.Path());
  EXPECT_EQ(Prefs().GetInt("Money"), 64);
  ClosePrefs();
}
