/*
 * Checks how the storage code picks the data folder, joins paths, creates folders, and reads and
 * writes whole text files. The data folder depends on process-wide state, two environment
 * variables and an override, so its fixture puts that state back after each test. The file and
 * folder tests work in a TempFolder and judge failures by the returned bool plus the error string
 * or the log. Table-driven checks add the row's label or path to the message, so a failing row can
 * be told from the others.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "storage/temp_folder.h"

using namespace eng;
using storage_test::TempFolder;

namespace {

// Sets or unsets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // Copies the text, because a later setenv may invalidate the pointer getenv returned. A
    // variable that was unset leaves old_ without a value, so the destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  void Set(const char* value) const {
    if (value)
      setenv(name_, value, 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the fixture passes string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

class DataFolderTest : public testing::Test {
 protected:
  // Runs before xdg_ and home_ are destroyed, so the override is cleared first and the environment
  // comes back after it.
  void TearDown() override { SetDataFolder(""); }
  ScopedEnv xdg_{"XDG_DATA_HOME"};
  ScopedEnv home_{"HOME"};
};

}  // namespace

TEST_F(DataFolderTest, ResolvesOverrideThenXdgThenHome) {
  struct Case {
    const char* what;
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* profile;  // the --profile override, nullptr: none
    const char* expected;
  };
  const Case cases[] = {
      {"XDG wins over HOME", "/x/data", "/home/p", nullptr, "/x/data/longshot"},
      {"HOME when XDG is unset", nullptr, "/home/p", nullptr, "/home/p/.local/share/longshot"},
      {"empty XDG is ignored", "", "/home/p", nullptr, "/home/p/.local/share/longshot"},
      {"relative XDG is ignored", "data", "/home/p", nullptr, "/home/p/.local/share/longshot"},
      {"trailing slashes don't double", "/x/data/", "/home/p/", nullptr, "/x/data/longshot"},
      {"override wins over both", "/x/data", "/home/p", "/sd/profile", "/sd/profile"},
      {"override with nothing set", nullptr, nullptr, "/sd/profile", "/sd/profile"},
      {"nothing set falls back to the current folder", nullptr, nullptr, nullptr, "longshot"},
  };
  for (const Case& c : cases) {
    // All three inputs are set for every row, since values left by an earlier row could otherwise
    // decide a later one.
    xdg_.Set(c.xdg);
    home_.Set(c.home);
    SetDataFolder(c.profile ? c.profile : "");
    EXPECT_EQ(DataFolder(), c.expected) << c.what;
  }
}

TEST_F(DataFolderTest, ClearingTheOverrideGoesBackToTheEnvironment) {
  xdg_.Set("/x/data");
  SetDataFolder("/sd/profile");
  SetDataFolder("");
  EXPECT_EQ(DataFolder(), "/x/data/longshot");
}

TEST(JoinPath, PutsExactlyOneSeparatorBetweenParts) {
  struct Case {
    const char* a;
    const char* b;
    const char* expected;
  };
  const Case cases[] = {
      {"a", "b", "a/b"},        {"a/", "b", "a/b"},   {"a", "/b", "a/b"},
      {"a//", "//b", "a/b"},    {"", "b", "b"},       {"a", "", "a"},
      {"/", "b", "/b"},         {"/x/y", "c/d", "/x/y/c/d"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(EnsureFolder, CreatesMissingParentsAndAcceptsExisting) {
  TempFolder dir;
  const std::string deep = dir / "a/b/c";
  EXPECT_TRUE(EnsureFolder(deep));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(EnsureFolder(deep));
}

TEST(EnsureFolder, FailsUnderARegularFileAndSaysWhere) {
  TempFolder dir;
  std::string error;
  ASSERT_TRUE(WriteTextFile(dir / "file", "x", error)) << error;
  Log::Clear();
  // The shorter path goes first: a message about file/sub also contains the path of file and would
  // satisfy its check.
  for (const std::string& path : {dir / "file", dir / "file/sub"}) {
    EXPECT_FALSE(EnsureFolder(path)) << path;
    EXPECT_TRUE(Log::Contains(path)) << path;
  }
  EXPECT_FALSE(EnsureFolder(""));
}

TEST(TextFile, RoundTripsAnyContent) {
  TempFolder dir;
  // The explicit length 10 (3 + 1 + 6) keeps the zero byte and the text behind it; without it the
  // string would end at "nul".
  const std::string cases[] = {"", "hello\n", std::string("nul\0inside", 10), std::string(200'000, 'x')};
  for (const std::string& text : cases) {
    std::string error;
    ASSERT_TRUE(WriteTextFile(dir / "t.txt", text, error)) << error;
    std::string back = "stale";
    ASSERT_TRUE(ReadTextFile(dir / "t.txt", back, error)) << error;
    EXPECT_EQ(back, text) << "size " << text.size();
  }
}

TEST(TextFile, WriteTruncatesLongerContent) {
  TempFolder dir;
  std::string error, back;
  ASSERT_TRUE(WriteTextFile(dir / "t.txt", "a much longer first version", error));
  // Without truncation the file would read "shorth longer first version": five new bytes, then the
  // old tail.
  ASSERT_TRUE(WriteTextFile(dir / "t.txt", "short", error));
  ASSERT_TRUE(ReadTextFile(dir / "t.txt", back, error));
  EXPECT_EQ(back, "short");
}

TEST(TextFile, ErrorsNameThePathAndTheReason) {
  TempFolder dir;
  const std::string missing = dir / "missing.txt";
  const std::string inMissingFolder = dir / "no/such/folder/t.txt";
  struct Case {
    const char* what;
    bool write;
    std::string path;
    const char* reason;
  };
  // On Linux a folder can be opened for reading and only the read itself fails, so that row needs
  // the read's error checked too.
  const Case cases[] = {
      {"read a missing file", false, missing, "No such file or directory"},
      {"read a folder", false, dir.Path(), "Is a directory"},
      {"write into a missing folder", true, inMissingFolder, "No such file or directory"},
      {"write over a folder", true, dir.Path(), "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::string out = "untouched";
    const bool ok = c.write ? WriteTextFile(c.path, "x", error) : ReadTextFile(c.path, out, error);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_NE(error.find(c.path), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out, "untouched") << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(missing));
}
