// The player's "skip the bullet camera" setting: every shot that would ride the slow-motion
// bullet camera flies and hits as it would, while the camera stays in the scope and time runs on;
// the final kill still ends the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "game/data/progress.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

/// One shot seen from outside, until the sniper has control back or `seconds` have passed.
struct Outcome {
  bool bulletCamera = false;  // a scripted camera owned the camera during the flight
  float minTimeScale = 1;
  float farthest = 0;         // the bullet's largest distance from the eye
  float cameraMoved = 0;      // the camera's largest distance from where it fired
  bool controlBack = false;
  int alive = 0;
  std::vector<int> hitPoints;  // of every enemy afterwards, left to right
  std::vector<bool> ended;     // the level's results, in order
};

/// `o` lives on past the call: the level's end may come later.
void Fire(Range& r, Vec3 at, float seconds, Outcome& o) {
  r.gm->onGameEnded.Add([&o](bool won) { o.ended.push_back(won); });
  r.Frames(30);
  r.ShootAt(at);
  const Vec3 eye = r.cam->transform().position();
  r.RunUntil(
      [&] {
        o.minTimeScale = std::min(o.minTimeScale, Time::timeScale());
        o.bulletCamera = o.bulletCamera || r.pc->failAnim;
        o.cameraMoved = std::max(o.cameraMoved, glm::distance(r.cam->transform().position(), eye));
        for (Bullet* b : FindObjectsOfType<Bullet>()) o.farthest = std::max(o.farthest, glm::distance(b->transform().position(), eye));
        return r.pc->canControll;
      },
      seconds);
  o.controlBack = r.pc->canControll;
  std::vector<Entity*> enemies = r.Enemies();
  std::sort(enemies.begin(), enemies.end(), [](Entity* a, Entity* b) { return a->position().x < b->position().x; });
  for (Entity* e : enemies) {
    o.alive += !e->death;
    o.hitPoints.push_back(e->lastCurHP());
  }
}

}  // namespace

TEST(SkipBulletCamera, EveryBulletCameraShotHitsTheSameWithTheCameraLeftInTheScope) {
  struct Case {
    const char* what;
    std::vector<std::vector<Vec3>> groups;
    Json lvlFlags;
    bool firstShotPreview;
    bool superRound;  // one bought and chambered
    int hp;
    Vec3 at;
  };
  const Json none = Json::object();
  const Case cases[] = {
      {"the final kill", {{Vec3{0}}}, none, false, false, 100, Range::HeadOf(Vec3{0})},
      {"a forced bullet time that leaves one standing", {{Vec3{0}, Vec3{6, 0, 0}}}, {{"ForceBulletTime", true}},
       false, false, 100, Range::HeadOf(Vec3{0})},
      {"the first shot's preview", {{Vec3{0}, Vec3{6, 0, 0}}}, none, true, false, 100, Range::ChestOf(Vec3{0})},
      {"a super round into a tough enemy", {{Vec3{0}, Vec3{6, 0, 0}}}, none, false, true, 100000,
       Range::ChestOf(Vec3{0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome seen[2];
    for (int skip : {0, 1}) {
      Range r;
      progress::Set(Stored::SkipBulletCamera, skip);
      r.data->bulletCamFirstShot = c.firstShotPreview;
      if (c.superRound) {
        r.data->bulletCost = {10, 20};
        GameData::SetPlayerMoney(20);
        r.data->UpdateUIMoney();
      }
      r.Load(c.groups, c.hp, Json::array(), c.lvlFlags);
      if (c.superRound) {
        r.gm->Upgrade(1);
        ASSERT_EQ(r.pc->SuperBulletCount, 1);
      }
      r.Start();
      Fire(r, c.at, 3, seen[skip]);
    }
    const Outcome &off = seen[0], &on = seen[1];
    EXPECT_TRUE(off.bulletCamera);
    EXPECT_FALSE(on.bulletCamera);
    EXPECT_FLOAT_EQ(on.minTimeScale, 1) << "no slow motion";
    EXPECT_LT(off.minTimeScale, 1);
    EXPECT_LT(on.cameraMoved, 0.5f) << "the camera stays with the scope (a kick at most)";
    EXPECT_GT(off.cameraMoved, 5.0f);
    // The same bullet: as far, with the same damage and kills, the same end of the level.
    EXPECT_NEAR(on.farthest, off.farthest, 200.0f / 60 + 0.5f);
    EXPECT_EQ(on.alive, off.alive);
    EXPECT_EQ(on.hitPoints, off.hitPoints);
    EXPECT_EQ(on.ended, off.ended);
    EXPECT_EQ(on.controlBack, off.controlBack);
  }
}

TEST(SkipBulletCamera, TheFinalKillStillWinsTheLevel) {
  for (int skip : {0, 1}) {
    SCOPED_TRACE(skip ? "skipped" : "ridden");
    Range r;
    progress::Set(Stored::SkipBulletCamera, skip);
    r.Load({{Vec3{0}}});
    r.Start();
    Outcome o;
    Fire(r, Range::HeadOf(Vec3{0}), 2, o);
    EXPECT_EQ(o.alive, 0);
    EXPECT_EQ(o.ended, std::vector<bool>{true});
    EXPECT_TRUE(r.gm->endGame);
    EXPECT_FALSE(o.controlBack) << "no reload once the fighting is over";
    // The win sequence runs its course on game time, which runs on: nothing hands the rifle back.
    r.Frames(240);
    EXPECT_FALSE(r.pc->canControll);
    EXPECT_FALSE(r.gm->gameActive);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  }
}

TEST(SkipBulletCamera, SlowMotionHeadshotsRunAtFullSpeed) {
  // Two enemies, so that the kill does not end the fight; the same draws with and without the
  // setting, so the same shots would have slowed.
  int slowedWhenRidden = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    bool killed[2] = {};
    for (int skip : {0, 1}) {
      Range r;
      progress::Set(Stored::SkipBulletCamera, skip);
      r.Load({{Vec3{0}, Vec3{6, 0, 0}}});
      r.Start();
      Random::Seed(seed);
      Outcome o;
      Fire(r, Range::HeadOf(Vec3{0}), 3, o);
      killed[skip] = o.alive == 1;
      if (skip) {
        EXPECT_FLOAT_EQ(o.minTimeScale, 1) << "seed " << seed;
      } else {
        slowedWhenRidden += o.minTimeScale < 1;
      }
      EXPECT_TRUE(o.controlBack);
    }
    EXPECT_EQ(killed[0], killed[1]) << "seed " << seed;
  }
  EXPECT_GT(slowedWhenRidden, 0) << "no seed drew a slow-motion headshot";
}

TEST(Vibration, TheSettingDecidesWhetherAnythingIsFelt) {
  // Each haptic the shot asks for: a hit on the enemy (the shot's own), a barrel's blast (the
  // prop's own).
  struct Case {
    const char* what;
    Vec3 at;
    Vibration::Impact impact;
  };
  const Case cases[] = {{"a hit", Range::ChestOf(Vec3{0}), Vibration::Impact::Light},
                        {"a barrel", {-4, 0, 10}, Vibration::Impact::Heavy}};
  const Json barrel = {{"name", "Barrel"}, {"template", "Barrel"}, {"position", {-4, -0.45, 10}}};
  for (const Case& c : cases)
    for (int vibration : {1, 0}) {
      SCOPED_TRACE(std::string(c.what) + (vibration ? ", on" : ", off"));
      Range r;
      progress::Set(Stored::Vibration, vibration);
      r.Load({{Vec3{0}, Vec3{6, 0, 0}}}, 100000, Json::array(), Json::object(), Json::array({barrel}));
      r.Start();
      const int pulses = Vibration::PulseCount();
      Outcome o;
      Fire(r, c.at, 3, o);
      EXPECT_EQ(Vibration::PulseCount(), pulses + vibration);
      if (vibration) {
        EXPECT_EQ(Vibration::LastImpact(), c.impact);
      }
    }
}
