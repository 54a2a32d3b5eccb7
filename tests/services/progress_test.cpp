// The table of stored progress: the names every key has in the store and what a fresh install
// reads, which every screen relies on (slot 0 holds card 0, card 0 is owned and unlocked).
#include "engine/storage/storage.h"
#include "game/data/progress.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace progress_test {
namespace {

using namespace game;

struct FreshCase {
  Stored what;
  int n;
  const char* key;
  int value;
};

class Progress : public testing::Test {
 protected:
  void SetUp() override { eng::OpenPrefs(dir.path()); }
  void TearDown() override { eng::ClosePrefs(); }
  TempDir dir;
};

TEST_F(Progress, AFreshInstallReadsTheDefaultsUnderTheirKeys) {
  const FreshCase cases[] = {
      {Stored::Money, 0, "Money", 0},
      {Stored::TutorialStage, 0, "TutorialStage", 0},
      {Stored::LastLevelIndex, 0, "LastLevelIndex", 0},
      {Stored::CurrentLevelCount, 0, "CurrentLevelCount", 0},
      {Stored::CurAttempt, 0, "Cur Attempt", 0},
      {Stored::AddBullets, 1, "Add Bullets1", 0},
      {Stored::PlayerCard, 0, "PlayerCard_0", 0},
      {Stored::PlayerCard, 3, "PlayerCard_3", -1},
      {Stored::UnitLevel, 12, "Unit_Level_12", 0},
      {Stored::UnitOwned, 0, "Unit_Owned_0", 1},
      {Stored::UnitOwned, 1, "Unit_Owned_1", 0},
      {Stored::UnitUnlocked, 0, "Unit_Unlocked_0", 1},
      {Stored::UnitUnlocked, 2, "Unit_Unlocked_2", 0},
      {Stored::BodyLevel, 0, "BodyLevel", 0},
      {Stored::MagazinLevel, 0, "MagazinLevel", 0},
      {Stored::WeaponCell, 0, "WeaponCell_0", -1},
      {Stored::WeaponCell, 7, "WeaponCell_7", -1},
      {Stored::BoughtParts, 0, "BoughtParts", 0},
  };
  for (const FreshCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(progress::Key(c.what, c.n), c.key);
    EXPECT_EQ(progress::Get(c.what, c.n), c.value);
    EXPECT_FALSE(eng::Prefs().HasKey(c.key)) << "reading must not write";
  }
}

TEST_F(Progress, WritesLandUnderTheSameKeyAndSurviveReopening) {
  progress::Set(Stored::PlayerCard, 0, -1);
  progress::Set(Stored::WeaponCell, 4, 7);
  progress::Set(Stored::Money, 250);
  ASSERT_TRUE(progress::Flush());
  eng::OpenPrefs(dir.path());
  EXPECT_EQ(eng::Prefs().GetInt("PlayerCard_0", 99), -1);
  EXPECT_EQ(progress::Get(Stored::PlayerCard, 0), -1) << "an emptied slot 0 stays empty";
  EXPECT_EQ(progress::Get(Stored::WeaponCell, 4), 7);
  EXPECT_EQ(progress::Get(Stored::Money), 250);
}

}  // namespace
}  // namespace progress_test
