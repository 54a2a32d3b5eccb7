// What the in-level upgrades put into the rifle: ammunition for every magazine of the level's
// attempts, and super rounds that go first, kill what they hit and ride the bullet camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/storage/storage.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

/// Money enough for `buys` purchases of either upgrade, shown in the counters too.
void Afford(Range& r, int buys) {
  r.data->bulletCost = {10, 20};
  GameData::SetPlayerMoney(20 * buys);
  r.data->UpdateUIMoney();
}

std::string Label(Range& r, const char* hudPath) {
  return r.world->ActiveScene()->Find(std::string("HUD/") + hudPath)->GetComponent<Text>()->text;
}

float Scale(Range& r, const char* hudPath) {
  return r.world->ActiveScene()->Find(std::string("HUD/") + hudPath)->transform.localScale.x;
}

}  // namespace

TEST(BoughtRounds, AmmunitionFillsEveryMagazineOfTheLevelsAttempts) {
  Range r;
  Afford(r, 3);
  r.Load({{Vec3{0}}});
  EXPECT_EQ(r.pc->BulletCount, 3);
  for (int i = 0; i < 3; ++i) r.gm->Upgrade(0);
  EXPECT_EQ(Prefs().GetInt("Add Bullets0"), 3);
  EXPECT_EQ(r.pc->BulletCount, 6);  // in the rifle at once
  r.Start();
  EXPECT_TRUE(r.Shown("Counter"));
  EXPECT_EQ(Label(r, "Counter"), "6");
  EXPECT_FALSE(r.Shown("Super Counter"));  // nothing of that kind bought

  // Six shots, then the full reload fills the larger magazine again.
  const Vec3 sky{0, 60, 40};
  for (int i = 0; i < 6; ++i) {
    r.Frames(5);
    r.ShootAt(sky);
    ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 3)) << "shot " << i;
  }
  EXPECT_EQ(r.pc->BulletCount, 6);

  // The next attempt of the level (the main scene loads again) starts with them too.
  r.Load({{Vec3{0}}});
  EXPECT_EQ(r.pc->BulletCount, 6);
}

TEST(BoughtRounds, ASuperRoundGoesFirstKillsWhatItHitsAndRidesTheBulletCamera) {
  struct Case {
    const char* aim;
    bool atEnemy;
  };
  for (Case c : {Case{"a tough enemy's chest", true}, Case{"the sky", false}}) {
    SCOPED_TRACE(c.aim);
    Range r;
    Afford(r, 1);
    // Two enemies that an ordinary shot barely scratches.
    r.Load({{Vec3{0}, Vec3{6, 0, 0}}}, 100000);
    r.gm->Upgrade(1);
    EXPECT_EQ(Prefs().GetInt("Add Bullets1"), 1);
    EXPECT_EQ(r.pc->SuperBulletCount, 1);
    EXPECT_EQ(r.pc->BulletCount, 3);  // the magazine is as it was
    r.Start();
    r.Frames(15);
    // The super round is shown on a counter of its own, chosen (grown) over the ordinary one.
    EXPECT_TRUE(r.Shown("Super Counter"));
    EXPECT_EQ(Label(r, "Super Counter"), "1");
    EXPECT_EQ(Label(r, "Counter"), "3");
    EXPECT_GT(Scale(r, "Super Counter"), Scale(r, "Counter"));

    std::vector<Entity*> enemies = r.Enemies();
    std::sort(enemies.begin(), enemies.end(), [](Entity* a, Entity* b) { return a->position().x < b->position().x; });
    const Vec3 at = c.atEnemy ? Range::ChestOf(Vec3{0}) : Vec3{0, 60, 40};
    const Vec3 pose = r.cam->transform().localPosition;
    r.ShootAt(at);
    std::string fired;
    bool bulletCamera = false;
    ASSERT_TRUE(r.RunUntil(
        [&] {
          for (Bullet* b : FindObjectsOfType<Bullet>()) fired = b->gameObject()->name;
          bulletCamera = bulletCamera || r.pc->failAnim;
          return r.pc->canControll;
        },
        4));
    EXPECT_EQ(fired, "SuperBullet");
    EXPECT_TRUE(bulletCamera);
    EXPECT_EQ(enemies[0]->death, c.atEnemy);
    EXPECT_FALSE(enemies[1]->death);
    // Used up: the ordinary rounds are left, the super counter has gone, the camera is back.
    EXPECT_EQ(r.pc->SuperBulletCount, 0);
    EXPECT_EQ(r.pc->BulletCount, 3);
    EXPECT_FALSE(r.pc->failAnim);
    EXPECT_NEAR(glm::distance(r.cam->transform().localPosition, pose), 0, 1e-3f);
    r.Frames(15);
    EXPECT_FALSE(r.Shown("Super Counter"));
    EXPECT_GT(Scale(r, "Counter"), 1.0f);

    // The next round is an ordinary one again.
    r.ShootAt(Range::ChestOf(Vec3{6, 0, 0}));
    ASSERT_TRUE(r.RunUntil(
        [&] {
          for (Bullet* b : FindObjectsOfType<Bullet>()) fired = b->gameObject()->name;
          bulletCamera = r.pc->failAnim;
          return r.pc->canControll;
        },
        4));
    EXPECT_EQ(fired, "SniperBullet");
    EXPECT_FALSE(bulletCamera);
    EXPECT_FALSE(enemies[1]->death);
    EXPECT_EQ(r.pc->BulletCount, 2);
  }
}
