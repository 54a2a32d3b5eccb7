// A combatant's bullet flies to its end whatever becomes of the shooter or its group meanwhile.
#include <fstream>

#include "combat/battle_fixture.h"
#include "engine/core/json.h"
#include "game/combat/enemy_bullet.h"
#include "support/paths.h"

using namespace battle;

namespace {

constexpr int kDamage = 7;

// The enemy fires the shipped bullet template. Its shot is slow to repeat (one bullet in the
// test), and the unit has no range to answer from where it stands.
void AddTemplates() {
  Assets().AddTemplate("UnitFixture", EntityTemplate("UnitFixture", "PlayerUnit", Settings(100, 0, 1, 0)));
  Json enemy = EntityTemplate("EnemyFixture", "Human", Settings(50, kDamage, 60, 0, 30));
  enemy["components"][2]["Bullet"] = "EnemyBullet";
  Assets().AddTemplate("EnemyFixture", enemy);
  std::ifstream in(DataDir() + "/templates/EnemyBullet.json");
  Assets().AddTemplate("EnemyBullet", Json::parse(in));
}

EnemyBullet* BulletInFlight() {
  const auto bullets = FindObjectsOfType<EnemyBullet>();
  return bullets.empty() ? nullptr : bullets.front();
}

}  // namespace

TEST(EnemyBullet, LandsAndDealsItsDamageWhateverHappensToTheShooterMeanwhile) {
  enum Meanwhile { Nothing, GroupHidden, ShooterKilled, ShooterGone, TargetKilled };
  struct Case {
    const char* what;
    Meanwhile meanwhile;
    int unitHPAfter;
  };
  const Case cases[] = {
      {"nothing happens", Nothing, 100 - kDamage},
      {"the shooter's group is hidden (the next group comes up)", GroupHidden, 100 - kDamage},
      {"the shooter dies", ShooterKilled, 100 - kDamage},
      {"the shooter is taken out of the scene", ShooterGone, 100 - kDamage},
      {"the target dies first: the hit changes nothing", TargetKilled, -900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    AddTemplates();
    b.AddCard("UnitFixture");
    // Without a weapon the bullet starts at its parent's origin: the enemy stands at the origin of
    // a post 40 units from the unit, so the bullet needs about 0.8 s to arrive.
    const Json post = {{"name", "Post"}, {"position", {0, 0, 40}}, {"children", {EnemyAt({0, 0, 0})}}};
    b.LoadLevel({Json{post}, Json{EnemyAt({30, 0, 80})}});
    b.Start();
    ASSERT_TRUE(b.RunUntil([] { return BulletInFlight() != nullptr; }, 2));
    EnemyBullet* bullet = BulletInFlight();
    Entity* shooter = bullet->shooter();
    Entity* unit = bullet->target();
    ASSERT_NE(shooter, nullptr);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->type, EntityType::PlayerUnit);
    EXPECT_EQ(bullet->transform().parent(), nullptr) << "the bullet belongs to no object";
    EXPECT_EQ(unit->hp->curHP, 100);
    const Vec3 fired = bullet->transform().position();
    b.Frames(5);  // well under way
    ASSERT_EQ(BulletInFlight(), bullet);
    EXPECT_GT(glm::distance(bullet->transform().position(), fired), 3.0f);

    switch (c.meanwhile) {
      case Nothing: break;
      case GroupHidden:
        b.gm->NextGroup();
        b.Group(0)->SetActive(false);  // the helicopter's move on hides it two groups on; here at once
        ASSERT_FALSE(shooter->gameObject()->activeInHierarchy());
        break;
      case ShooterKilled: shooter->TakeDamage(1000, {0, 0, 1}, nullptr, shooter->position(), 1); break;
      case ShooterGone: Destroy(shooter->gameObject()); break;
      case TargetKilled: unit->TakeDamage(1000, {0, 0, 1}, nullptr, unit->position(), 1); break;
    }
    ASSERT_TRUE(b.RunUntil([] { return BulletInFlight() == nullptr; }, 3)) << "the bullet never landed";
    EXPECT_EQ(unit->lastCurHP(), c.unitHPAfter);
  }
}
