// The desktop window opens where and as large as it was left, and a size asked for on the command
// line is not remembered over it.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/storage.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace {

struct Place {
  int x, y, width, height;
};

void Store(const std::string& profile, const Place& p) {
  eng::PrefStore& store = eng::OpenPrefs(profile);
  store.SetInt("Window_X", p.x);
  store.SetInt("Window_Y", p.y);
  store.SetInt("Window_Width", p.width);
  store.SetInt("Window_Height", p.height);
  store.Flush();
  eng::ClosePrefs();
}

Place Stored(const std::string& profile) {
  eng::PrefStore& store = eng::OpenPrefs(profile);
  const Place p{store.GetInt("Window_X"), store.GetInt("Window_Y"), store.GetInt("Window_Width"), store.GetInt("Window_Height")};
  eng::ClosePrefs();
  return p;
}

}  // namespace

TEST(WindowPlace, TheWindowComesBackAsItWasLeftUnlessASizeIsAsked) {
  TempDir dir;
  // In a window (no --headless, no --screenshot): the run leaves at the menu and closes the window.
  Store(dir.path(), {0, 0, 700, 400});
  RunResult r = RunLongshot({"--exit-at-menu", "--profile", dir.path()});
  if (r.err.find("could not open the window") != std::string::npos) GTEST_SKIP() << "no window here";
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Place p = Stored(dir.path());
  EXPECT_EQ(p.width, 700) << "the window did not open at the size it was left at";
  EXPECT_EQ(p.height, 400);

  // --size wins for this run and is not stored over the remembered place.
  r = RunLongshot({"--exit-at-menu", "--size", "500x300", "--profile", dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  p = Stored(dir.path());
  EXPECT_EQ(p.width, 700);
  EXPECT_EQ(p.height, 400);

  // A place off every display (a monitor unplugged since) opens centred, still at its size.
  Store(dir.path(), {90000, 90000, 640, 360});
  r = RunLongshot({"--exit-at-menu", "--profile", dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  p = Stored(dir.path());
  EXPECT_EQ(p.width, 640);
  EXPECT_LT(p.x, 90000) << "the window was placed out of sight";
  EXPECT_LT(p.y, 90000);
}
