// A headless run on a profile that can't be written says so: every attempt line and the
// --autostart line carry "stored": false, stderr names the fault, and the exit code is 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/small_disk.h"
#include "support/run_binary.h"

using storage_test::SmallDisk;

namespace {

enum class Disk { Fine, Full, ReadOnly };

struct RunCase {
  const char* name;
  Disk disk;
  std::vector<std::string> args;
  bool stored;
  const char* said;  // on stderr when not stored
};

}  // namespace

TEST(StoredRun, TheRunSaysWhetherItsProgressWasStoredAndExitsOneWhenNot) {
  const std::vector<std::string> autoplay = {"--autoplay", "--headless", "--attempts", "1", "--seed", "5"};
  const std::vector<std::string> autostart = {"--autostart", "--headless", "--level", "0", "--max-seconds", "5"};
  const RunCase cases[] = {
      {"autoplay, writable", Disk::Fine, autoplay, true, ""},
      {"autoplay, full disk", Disk::Full, autoplay, false, "the disk is full"},
      {"autoplay, read-only profile", Disk::ReadOnly, autoplay, false, "the profile folder is read-only"},
      {"autostart, full disk", Disk::Full, autostart, false, "the disk is full"},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new disk for each case, so a filled or read-only one can't affect the next.
    SmallDisk disk(512 << 10);
    // GTEST_SKIP returns from the whole test, so the remaining cases are not run either.
    if (!disk.Usable()) GTEST_SKIP() << "needs a small disk of its own: " << disk.Why();
    if (c.disk == Disk::Full) disk.Fill();
    if (c.disk == Disk::ReadOnly) disk.SetReadOnly(true);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--profile", disk.Path()});
    const RunResult r = RunLongshot(args);
    const std::vector<std::string> lines = OutputLines(r.out);
    // With no output the loop below would check nothing and pass.
    ASSERT_FALSE(lines.empty()) << r.err;
    for (const std::string& line : lines) {
      // Exceptions are off, so a line that isn't JSON gives a discarded value; contains() is then
      // false and the assertion prints the line.
      const eng::Json j = eng::Json::parse(line, nullptr, false);
      ASSERT_TRUE(j.contains("stored")) << line;
      EXPECT_EQ(j["stored"], c.stored) << line;
    }
    // A full disk, for example, must give "stored": false on each line and exit code 1, while the
    // writable case gives true and 0.
    EXPECT_EQ(r.exitCode, c.stored ? 0 : 1);
    if (!c.stored) {
      // The prefix and the reason are searched as one string, so the reason must directly follow
      // "could not be stored: ".
      EXPECT_NE(r.err.find(std::string("could not be stored: ") + c.said), std::string::npos) << r.err;
    }
  }
}
