// The table of stored progress: the names every key has in the store and what a fresh install
// reads, which every screen relies on (slot 0 holds card 0, card 0 is owned and unlocked).
#include "engine/storage/storage.h"
#include "game/data/progress.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <iterator>

#include "engine/core/log.h"

namespace progress_test {
namespace {

using namespace game;

// One row per key: n is the slot, card or cell number, and is 0 for keys that carry no number.
struct FreshCase {
  Stored what;
  int n;
  const char* key;
  int value;
};

class Progress : public testing::Test {
 protected:
  void SetUp() override { eng::OpenPrefs(dir.path()); }
  // The store is closed here while its folder still exists; dir is destroyed later, with the
  // fixture.
  void TearDown() override { eng::ClosePrefs(); }
  TempDir dir;
};

TEST_F(Progress, AFreshInstallReadsTheDefaultsUnderTheirKeys) {
  // The keys are written out as literals so that a changed name fails here; a renamed key would no
  // longer find progress already saved. The patterns differ: "Add Bullets1" appends the number
  // directly, "PlayerCard_3" after an underscore.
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
  // Slot 0 reads 0 when absent, so -1 can come back only if the stored value wins over the
  // default.
  progress::Set(Stored::PlayerCard, 0, -1);
  progress::Set(Stored::WeaponCell, 4, 7);
  progress::Set(Stored::Money, 250);
  ASSERT_TRUE(progress::Flush());
  eng::OpenPrefs(dir.path());
  // The fallback 99 tells a missing key from a stored -1.
  EXPECT_EQ(eng::Prefs().GetInt("PlayerCard_0", 99), -1);
  EXPECT_EQ(progress::Get(Stored::PlayerCard, 0), -1) << "an emptied slot 0 stays empty";
  EXPECT_EQ(progress::Get(Stored::WeaponCell, 4), 7);
  EXPECT_EQ(progress::Get(Stored::Money), 250);
}

struct RangeCase {
  const char* key;
  int stored;
  int after;  // what the store holds once checked
};

TEST_F(Progress, StoredValuesOutsideTheirRangeAreClampedOrResetWithTheKeyNamed) {
  progress::Limits limits;
  // Counts, so the valid numbers end one below: cards 0 to 3 and parts 0 to 11. The rows below try
  // both sides, with card 4 and part 12 refused, card 3 and part 11 kept.
  limits.cards = 4;
  limits.boardParts = 12;
  limits.partLevels[0] = 3;  // magazine levels 0..2
  limits.partLevels[2] = 5;  // body levels 0..4
  // Amounts and levels move to the nearest bound, as 9000 becomes 400. Switches and card or part
  // numbers go back to their absent value, since the nearest one would mean something else: card 4
  // in slot 0 becomes 0, not 3, and vibration at -3 becomes 1, not 0.
  const RangeCase cases[] = {
      {"Money", -50, 0},
      {"TutorialStage", 99, 7},
      {"Settings_MusicVolume", 250, 100},
      {"Settings_EffectsVolume", -1, 0},
      {"Settings_AimSensitivity", 10, 25},
      {"Settings_LookSensitivity", 9000, 400},
      {"Settings_InvertAim", 2, 0},             // a switch: back to its absent value
      {"Settings_Vibration", -3, 1},
      {"PlayerCard_0", 4, 0},                   // not a card: slot 0's absent card
      {"PlayerCard_3", -2, -1},
      {"WeaponCell_5", 12, -1},
      {"Unit_Level_2", -1, 0},
      {"Unit_Owned_7", 5, 0},
      {"MagazinLevel", 3, 2},
      {"BodyLevel", 7, 4},
      {"Add Bullets2", -4, 0},
  };
  // Written straight to the store by key name, as a damaged save would hold them.
  for (const RangeCase& c : cases) eng::Prefs().SetInt(c.key, c.stored);
  // In range at the ends of the lists, and keys that are not the game's: untouched.
  const RangeCase kept[] = {{"PlayerCard_1", 3, 3}, {"WeaponCell_0", 11, 11}, {"ZoomLevel", 900, 900},
                            {"Unrelated", -7, -7}, {"PlayerCard_x", 99, 99}};
  for (const RangeCase& c : kept) eng::Prefs().SetInt(c.key, c.stored);
  eng::Log::Clear();
  // The return value counts the corrected keys, so it also shows that none of the kept ones was
  // touched.
  EXPECT_EQ(progress::CheckStored(limits), int(std::size(cases)));
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(eng::Prefs().GetInt(c.key), c.after);
    // The log line must give the value as it was before the correction, for example Stored "Money"
    // = -50.
    EXPECT_TRUE(eng::Log::Contains(std::string("Stored \"") + c.key + "\" = " + std::to_string(c.stored)));
  }
  for (const RangeCase& c : kept) EXPECT_EQ(eng::Prefs().GetInt(c.key), c.after) << c.key << " (zoom levels not known)";
  // The fixes are on disk, and a second check finds nothing.
  eng::OpenPrefs(dir.path());
  EXPECT_EQ(progress::Get(Stored::TutorialStage), 7);
  // Every replacement has to be in range itself, or the same key would be reported again at the
  // next check.
  EXPECT_EQ(progress::CheckStored(limits), 0);
}

TEST_F(Progress, WithoutTheDataOnlyTheFixedBoundsAreChecked) {
  eng::Prefs().SetInt("PlayerCard_2", 40);
  eng::Prefs().SetInt("BodyLevel", 30);
  eng::Prefs().SetInt("Settings_MusicVolume", 101);
  // Without game data the number of cards and of body levels is unknown, so 40 and 30 stay:
  // correcting them could discard valid progress. The volume has a fixed upper bound of 100, so
  // 101 is the one correction counted.
  EXPECT_EQ(progress::CheckStored(progress::LimitsOf(nullptr)), 1);
  EXPECT_EQ(progress::Get(Stored::PlayerCard, 2), 40);
  EXPECT_EQ(progress::Get(Stored::BodyLevel), 30);
  EXPECT_EQ(progress::Get(Stored::MusicVolume), 100);
}

}  // namespace
}  // namespace progress_test
