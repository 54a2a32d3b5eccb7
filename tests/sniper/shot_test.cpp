#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/json.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

/// What one shot looked like from the outside, frame by frame until the sniper has control
/// again (or `seconds` have passed).
struct ShotRecord {
  float minTimeScale = 1;
  float farthest = 0;         // largest distance of the bullet from the camera
  bool bulletCamera = false;  // a scripted camera owned the camera during the flight
  bool controlBack = false;
};

ShotRecord Fire(Range& r, Vec3 at, float seconds = 3) {
  ShotRecord rec;
  r.Frames(30);  // the kick of an earlier shot has settled
  r.ShootAt(at);
  const Vec3 eye = r.cam->transform().position();
  r.RunUntil(
      [&] {
        rec.minTimeScale = std::min(rec.minTimeScale, Time::timeScale());
        rec.bulletCamera = rec.bulletCamera || r.pc->failAnim;
        for (Bullet* b : FindObjectsOfType<Bullet>()) rec.farthest = std::max(rec.farthest, glm::distance(b->transform().position(), eye));
        return r.pc->canControll;
      },
      seconds);
  rec.controlBack = r.pc->canControll;
  return rec;
}

int Alive(const Range& r) {
  int n = 0;
  for (Entity* e : r.Enemies()) n += !e->death;
  return n;
}

/// Live copies of the bullet's hit effect.
int HitEffects() {
  int n = 0;
  for (ParticleSystem* p : FindObjectsOfType<ParticleSystem>()) n += p->gameObject()->name == "HeadshotEffect";
  return n;
}

}  // namespace

TEST(Shot, TheGamesBulletFliesAfterItsVictimAtOneAndAHalfItsSize) {
  Range r;
  r.Load({{Vec3{0}, Vec3{6, 0, 0}}});
  r.Start();
  r.ShootAt(Range::HeadOf(Vec3{0}));
  std::vector<Bullet*> flying = FindObjectsOfType<Bullet>();
  ASSERT_EQ(flying.size(), 1u);
  Bullet* b = flying[0];
  EXPECT_EQ(b->gameObject()->name, "SniperBullet");
  EXPECT_FLOAT_EQ(b->transform().localScale.x, 1.5f);  // the template's own scale is 1
  ASSERT_TRUE(b->victim);
  EXPECT_NEAR(b->victim->position().x, 0, 0.01f);
  ASSERT_TRUE(b->leftTrail && b->rightTrail);
  EXPECT_TRUE(b->leftTrail->emitting);
  EXPECT_TRUE(b->rightTrail->emitting);
  Rigidbody* body = b->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->isKinematic());  // moved by the shot, not thrown by the physics
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 2));
  EXPECT_EQ(Alive(r), 1);  // 100 × 2 for the head against 100 hit points
}

TEST(Shot, IntoEmptySkyFliesAHundredUnitsThenReloads) {
  Range r;
  r.Load({{Vec3{0}}});
  r.Start();
  const Vec3 sky{0, 60, 40};
  ShotRecord first = Fire(r, sky);
  // Sampled once a frame at 200 units per second: the last sample is within a frame's flight.
  EXPECT_GT(first.farthest, 100 - 200.0f / 60 - 0.5f);
  EXPECT_LT(first.farthest, 100.5f);
  EXPECT_TRUE(first.controlBack);  // bullets left: the fast reload gives control back at once
  EXPECT_EQ(r.pc->BulletCount, 2);
  EXPECT_TRUE(FindObjectsOfType<Bullet>().empty());
  EXPECT_FALSE(r.Shown("Scope"));
  EXPECT_TRUE(r.Shown("Stick"));
  EXPECT_TRUE(r.Shown("Aim"));
  EXPECT_EQ(Alive(r), 1);
  Fire(r, sky);
  // The last bullet: the full reload takes 1 / rate = 0.5 s of game time.
  r.ShootAt(sky);
  ASSERT_TRUE(r.RunUntil([&] { return FindObjectsOfType<Bullet>().empty(); }, 2));
  EXPECT_EQ(r.pc->BulletCount, 0);
  EXPECT_FALSE(r.pc->canControll);
  EXPECT_FALSE(r.Shown("Stick"));
  r.Frames(24);
  EXPECT_FALSE(r.pc->canControll);
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 0.2f));
  EXPECT_EQ(r.pc->BulletCount, 3);
  EXPECT_TRUE(r.Shown("Stick"));
}

TEST(Shot, DamageIsTruncatedBeforeItIsComparedWithTheHitPoints) {
  Range r;
  r.data->Damages = {37.9f, 200};
  r.Load({{Vec3{0}}}, 38);
  r.Start();
  ShotRecord rec = Fire(r, Range::ChestOf(Vec3{0}));
  Entity* enemy = r.Enemies().front();
  EXPECT_FALSE(enemy->death);
  EXPECT_EQ(enemy->lastCurHP(), 1);  // 37 taken, not 37.9
  EXPECT_FALSE(rec.bulletCamera);    // the shot was not counted as the last kill
  EXPECT_TRUE(rec.controlBack);
}

TEST(Shot, HeadshotMultipliesDamageAndCounts) {
  Range r;
  r.Load({{Vec3{0}, Vec3{5, 0, 0}}}, 1000);
  r.Start();
  Fire(r, Range::HeadOf(Vec3{0}));
  Fire(r, Range::ChestOf(Vec3{5, 0, 0}));
  std::vector<Entity*> enemies = r.Enemies();
  ASSERT_EQ(enemies.size(), 2u);
  std::sort(enemies.begin(), enemies.end(), [](Entity* a, Entity* b) { return a->position().x < b->position().x; });
  EXPECT_EQ(enemies[0]->lastCurHP(), 1000 - 200);  // 100 × suppressor 1 × zoom 2
  EXPECT_EQ(enemies[1]->lastCurHP(), 1000 - 100);
  EXPECT_EQ(r.pc->HeadshotCount, 1);
}

TEST(Shot, SlowMotionComesOnlyWithKillingHeadshotsNowAndThen) {
  // Two enemies, so that one kill does not end the fight (that would ride the bullet camera).
  int slowed = 0, trials = 0, slowedWithoutKill = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (int hp : {100, 100000}) {
      Range r;
      r.Load({{Vec3{0}, Vec3{6, 0, 0}}}, hp);
      r.Start();
      Random::Seed(seed);
      ShotRecord rec = Fire(r, Range::HeadOf(Vec3{0}));
      const bool slow = rec.minTimeScale < 0.3f;
      if (hp == 100) {
        ++trials;
        slowed += slow;
        if (slow) {
          EXPECT_FLOAT_EQ(rec.minTimeScale, 0.25f);
        }
      } else {
        slowedWithoutKill += slow;
      }
      EXPECT_FLOAT_EQ(Time::timeScale(), 1);  // always back to normal after the shot
    }
  }
  EXPECT_EQ(slowedWithoutKill, 0);
  // One killing headshot in five, over 40 draws.
  EXPECT_GE(slowed, 3);
  EXPECT_LE(slowed, 16);
  (void)trials;
}

TEST(Shot, BarrelHitAlwaysSlowsTimeAndBlowsItUp) {
  Range r;
  // The game's barrel stands on the ground; its middle is at eye height here.
  Json barrel = {{"name", "Barrel"}, {"template", "Barrel"}, {"position", {-4, -0.45, 10}}};
  r.Load({{Vec3{0}}}, 100, Json::array(), Json::object(), Json::array({barrel}));
  r.Start();
  ShotRecord rec = Fire(r, {-4, 0, 10});
  EXPECT_FLOAT_EQ(rec.minTimeScale, 0.25f);
  EXPECT_FALSE(rec.bulletCamera);
  EXPECT_TRUE(rec.controlBack);
  EXPECT_EQ(r.world->ActiveScene()->Find("Barrel"), nullptr);
}

TEST(Shot, FinalKillRidesTheBulletCameraUnlessAWalkFollows) {
  for (bool walkLast : {false, true}) {
    Range r;
    Json flags = walkLast ? Json::array({Json::object(), {{"Waypoint", true}}}) : Json::array();
    std::vector<std::vector<Vec3>> groups = {{Vec3{0}}};
    if (walkLast) groups.push_back({});
    r.Load(groups, 100, flags);
    r.Start();
    const Vec3 head = Range::HeadOf(Vec3{0});
    ShotRecord rec = Fire(r, head, 2);
    EXPECT_EQ(Alive(r), 0) << walkLast;
    EXPECT_EQ(rec.bulletCamera, !walkLast) << walkLast;
    EXPECT_EQ(rec.controlBack, walkLast) << walkLast;  // no reload after the final bullet camera
    if (!walkLast) {
      EXPECT_TRUE(r.pc->failAnim);
      // The camera stayed where the bullet ended: behind and above the head, looking at it.
      EXPECT_LT(glm::distance(r.cam->transform().position(), head), 4.0f);
      EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    }
  }
}

TEST(Shot, FirstShotPreviewReturnsTheCamera) {
  Range r;
  r.data->bulletCamFirstShot = true;
  r.Load({{Vec3{0}, Vec3{6, 0, 0}}});
  r.Start();
  r.Press(r.StickCentre());
  r.AimAt(Range::HeadOf(Vec3{0}));
  r.Frames(1);
  const Vec3 pos = r.cam->transform().localPosition;
  const Quat rot = r.cam->transform().localRotation;
  r.Release(r.StickCentre());
  EXPECT_TRUE(r.pc->failAnim);
  ASSERT_TRUE(r.RunUntil([&] { return r.pc->canControll; }, 3));
  EXPECT_FALSE(r.pc->failAnim);
  EXPECT_NEAR(glm::distance(r.cam->transform().localPosition, pos), 0, 1e-4f);
  EXPECT_NEAR(math::Angle(r.cam->transform().localRotation, rot), 0, 0.01f);
  EXPECT_EQ(Alive(r), 1);
  // Later shots ride it only as final kills.
  ShotRecord second = Fire(r, {0, 60, 40});
  EXPECT_FALSE(second.bulletCamera);
}

TEST(Shot, ForceBulletTimeLosesWhenAnEnemySurvives) {
  Range r;
  r.Load({{Vec3{0}, Vec3{6, 0, 0}}}, 100, Json::array(), {{"ForceBulletTime", true}});
  r.Start();
  std::vector<bool> ended;
  r.gm->onGameEnded.Add([&](bool won) { ended.push_back(won); });
  ShotRecord rec = Fire(r, Range::HeadOf(Vec3{0}), 2);
  EXPECT_TRUE(rec.bulletCamera);
  EXPECT_FALSE(rec.controlBack);  // the level is decided by this one shot
  EXPECT_EQ(Alive(r), 1);
  EXPECT_EQ(ended, std::vector<bool>{false});
}

TEST(Shot, MultipleKillsFlyOnToTheLastChosenEnemy) {
  Range r;
  r.data->allowMultipleKills = true;
  r.data->multipleKillCount = 2;
  // Three enemies in a line along the view, and one aside that must survive.
  r.Load({{Vec3{0, 0, 0}, Vec3{0, 0, 4}, Vec3{0, 0, 8}, Vec3{8, 0, 0}}});
  r.Start();
  r.ShootAt(Range::ChestOf(Vec3{0}));
  std::vector<Bullet*> flying = FindObjectsOfType<Bullet>();
  ASSERT_EQ(flying.size(), 1u);
  ASSERT_TRUE(flying[0]->victim);
  EXPECT_NEAR(flying[0]->victim->position().z, Range::kDistance + 8, 0.01f);
  r.RunUntil([&] { return FindObjectsOfType<Bullet>().empty(); }, 2);
  r.Frames(2);
  EXPECT_EQ(Alive(r), 1);
  // The two it passed through were hit by the bullet itself, each with its hit effect.
  EXPECT_EQ(HitEffects(), 2);
}
