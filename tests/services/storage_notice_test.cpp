// The strip that says progress can't be saved shows while the store has a fault and goes once
// the store has written what waited.
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/services/storage_notice.h"
#include "storage/small_disk.h"

using namespace game;
using storage_test::SmallDisk;

TEST(StorageNotice, ShowsTheStoresFaultUntilItClears) {
  SmallDisk disk(256 << 10);
  if (!disk.Usable()) GTEST_SKIP() << "needs a small disk of its own: " << disk.Why();
  World world;
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": []})"));
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  StorageNotice* notice = StorageNotice::Ensure();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(StorageNotice::Ensure(), notice) << "one notice";
  world.Step(1.0f / 60);
  EXPECT_FALSE(notice->shown());

  disk.SetReadOnly(true);
  OpenPrefs(disk / "profile");
  Prefs().SetInt("Money", 5);
  world.Step(1.0f / 60);
  EXPECT_TRUE(notice->shown());
  EXPECT_NE(notice->message().find("the profile folder is read-only"), std::string::npos) << notice->message();

  disk.SetReadOnly(false);
  EXPECT_TRUE(Prefs().Flush());
  world.Step(1.0f / 60);
  EXPECT_FALSE(notice->shown());
  ClosePrefs();
}
