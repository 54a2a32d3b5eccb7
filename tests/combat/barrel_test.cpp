// Exploding barrels: damage by distance, the push on loose bodies, and the chain reaction that
// always goes through a later frame.
#include "engine/platform/platform.h"
#include "engine/core/json.h"
#include "combat/props_fixture.h"

namespace props_test {
namespace {

constexpr Vec3 kBarrel{0, 0, 20};

Json LooseBox(const std::string& name, Vec3 p, bool kinematic) {
  return Json{{"name", name},
              {"position", {p.x, p.y, p.z}},
              {"components",
               {{{"type", "BoxCollider"}, {"size", {0.4, 0.4, 0.4}}},
                {{"type", "Rigidbody"}, {"mass", 2}, {"isKinematic", kinematic}, {"useGravity", false}}}}};
}

/// Runs `fn` inside a frame's routine pass, the way the sniper's shot routine sets a barrel off.
Routine CallInRoutine(std::function<void()> fn) {
  co_await NextFrame();
  fn();
}

TEST(Barrel, BlastDamageFallsOffFromCentreToEdgeAndStopsOutside) {
  struct Case { const char* what; float distance; Vec3 direction; int damageTaken; };
  // The shipped tuning: radius 6, damage 300 at the centre and 40 at the edge. Each enemy stands
  // in its own direction, along an axis so that the distances are exact.
  const Case cases[] = {
      {"at the centre", 0, {1, 0, 0}, 300},
      {"halfway", 3, {1, 0, 0}, 170},
      {"a sixth of the way: 256.67 truncates", 1, {-1, 0, 0}, 256},
      {"exactly at the edge", 6, {0, 0, 1}, 40},
      {"just outside", 6.05f, {0, 0, -1}, 0},
  };
  PropsLevel level;
  Json enemies = Json::array();
  for (const Case& c : cases) enemies.push_back(EnemyAt(kBarrel + c.distance * c.direction));
  level.Load(enemies, Json{At("Barrel", "Barrel", kBarrel)});
  ASSERT_EQ(level.data->BarrelRadius, 6);
  ASSERT_EQ(level.data->BarrelDamage, glm::ivec2(300, 40));
  level.Get<Barrel>("Barrel")->Explode();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    Entity* e = level.Enemy(int(i));
    ASSERT_NE(e->hp, nullptr);
    EXPECT_EQ(e->hp->curHP, 1000 - cases[i].damageTaken);
    if (cases[i].damageTaken > 0 && cases[i].distance > 0) {
      // Pushed straight away from the barrel.
      EXPECT_NEAR(glm::length(e->lastImpact), 1, 1e-4f);
      EXPECT_GT(glm::dot(e->lastImpact, e->position() - kBarrel), 0);
    }
  }
  EXPECT_EQ(level.Enemy(0)->lastImpact, Vec3(0));  // on the barrel: no direction to push in
}

TEST(Barrel, KillsEnemiesButNeverHurtsTheSquad) {
  PropsLevel level;
  Assets().AddTemplate("WeakEnemy", EntityTemplate("WeakEnemy", "Human", Settings(100, 0, 1)));
  level.Load(Json{EnemyAt(kBarrel + Vec3{1, 0, 0}, "WeakEnemy"), EnemyAt({0, 0, 60})},
             Json{At("Barrel", "Barrel", kBarrel), At("Unit", "UnitFixture", kBarrel + Vec3{0, 0, 1})});
  Entity* unit = level.Get<Entity>("Unit");
  ASSERT_NE(unit, nullptr);
  level.Get<Barrel>("Barrel")->Explode();
  EXPECT_TRUE(level.Enemy(0)->death);
  EXPECT_FALSE(level.Enemy(1)->death);  // far away
  EXPECT_EQ(unit->hp->curHP, 1000);
  EXPECT_FALSE(unit->death);
}

TEST(Barrel, PushesLooseBodiesInReachOnly) {
  PropsLevel level;
  level.Load(Json::array(), Json{At("Barrel", "Barrel", kBarrel), LooseBox("Near", kBarrel + Vec3{2, 0.5f, 0}, false),
                                 LooseBox("Fixed", kBarrel + Vec3{-2, 0.5f, 0}, true),
                                 LooseBox("Far", kBarrel + Vec3{0, 0.5f, 8}, false)});
  level.Get<Barrel>("Barrel")->Explode();
  level.Frames(3);
  const Vec3 near = level.Get<Rigidbody>("Near")->velocity();
  EXPECT_GT(near.x, 0.5f);  // away from the barrel...
  EXPECT_GT(near.y, 0.0f);  // ...and lifted by the upward modifier
  EXPECT_EQ(level.Find("Fixed")->transform.position(), kBarrel + Vec3(-2, 0.5f, 0));
  EXPECT_NEAR(glm::length(level.Get<Rigidbody>("Far")->velocity()), 0, 1e-4f);
}

TEST(Barrel, ExplodesOnceShowsTheBlastShakesHardAndGoes) {
  PropsLevel level;
  level.Load(Json::array(), Json{At("Barrel", "Barrel", kBarrel)});
  Barrel* barrel = level.Get<Barrel>("Barrel");
  Ref<GameObject> object = barrel->gameObject();
  const int pulses = Vibration::PulseCount();
  barrel->Explode();
  barrel->Explode();  // the second call finds it exploded
  EXPECT_TRUE(barrel->exploded);
  EXPECT_EQ(Vibration::PulseCount(), pulses + 1);
  EXPECT_EQ(Vibration::LastImpact(), Vibration::Impact::Heavy);
  GameObject* blast = level.Find("BarrelExplosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_EQ(blast->transform.position(), kBarrel);
  level.Frames(1);
  EXPECT_FALSE(object);
}

TEST(Barrel, ANeighbourInTheBlastBurnsAndExplodesLaterNeverInTheSameFrame) {
  struct Case { const char* what; Vec2 fireDuration; float distance; float expectedDelay; };
  const Case cases[] = {
      {"shipped tuning, halfway out", {0.4f, 1.6f}, 3, 1.0f},
      {"shipped tuning, right beside", {0.4f, 1.6f}, 0.6f, 0.52f},
      {"no burning time at all still waits a frame", {0, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsLevel level;
    level.data->BarrelFireDuration = c.fireDuration;
    level.Load(Json::array(), Json{At("A", "Barrel", kBarrel), At("B", "Barrel", kBarrel + Vec3{c.distance, 0, 0}),
                                   At("Far", "Barrel", kBarrel + Vec3{0, 0, 7})});
    // An exploded barrel is gone at the end of its frame: between frames "gone" means "exploded".
    Ref<Barrel> a = level.Get<Barrel>("A");
    Ref<Barrel> b = level.Get<Barrel>("B");
    Ref<Barrel> far = level.Get<Barrel>("Far");
    bool litNotSetOff = false;
    level.gm->StartCoroutine(CallInRoutine([&] {
      a->Explode();
      litNotSetOff = !b->exploded && b->gameObject()->transform.Find("BarrelFire");
    }));
    level.Frames(1);
    ASSERT_FALSE(a);
    EXPECT_TRUE(litNotSetOff);
    ASSERT_TRUE(b) << "exploded in the frame of the blast that lit it";
    EXPECT_FALSE(b->exploded);
    const double litAt = Time::time();
    int frames = 0;
    while (b && frames < 600) {
      level.Frames(1);
      ++frames;
    }
    ASSERT_FALSE(b);
    EXPECT_GE(frames, 1);
    EXPECT_NEAR(Time::time() - litAt, c.expectedDelay, 1.5 / 60);
    ASSERT_TRUE(far);  // 7 m away: out of reach
    EXPECT_FALSE(far->exploded);
  }
}

TEST(Barrel, LitTwiceItExplodesAtTheEarlierTime) {
  PropsLevel level;
  level.Load(Json::array(), Json{At("Barrel", "Barrel", kBarrel)});
  Barrel* barrel = level.Get<Barrel>("Barrel");
  barrel->CatchOnFire(2.0f);
  barrel->CatchOnFire(0.5f);
  int fires = 0;
  for (Transform* t : barrel->transform().Children()) fires += t->gameObject()->name == "BarrelFire";
  EXPECT_EQ(fires, 2);  // burns twice
  Ref<Barrel> alive = barrel;
  level.Seconds(0.45f);
  ASSERT_TRUE(alive);
  EXPECT_FALSE(barrel->exploded);
  level.Seconds(0.1f);
  EXPECT_FALSE(alive);  // exploded and gone
  level.Seconds(2);  // the later timer went with the barrel: nothing left to go off
  EXPECT_EQ(level.Find("Barrel"), nullptr);
}

TEST(Barrel, AnExplodedBarrelCatchesNoFire) {
  PropsLevel level;
  level.Load(Json::array(), Json{At("Barrel", "Barrel", kBarrel)});
  Barrel* barrel = level.Get<Barrel>("Barrel");
  barrel->exploded = true;
  barrel->CatchOnFire(0.1f);
  EXPECT_EQ(barrel->transform().Find("BarrelFire"), nullptr);
  level.Seconds(0.5f);
  EXPECT_NE(level.Find("Barrel"), nullptr);
}

}  // namespace
}  // namespace props_test
