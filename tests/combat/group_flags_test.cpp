// The stage flags the shipped levels use, each beside the same set-up without it: one unit, one
// enemy straight ahead and, where it matters, a hostage behind the unit.
#include "combat/battle_fixture.h"

#include "engine/core/json.h"

using namespace battle;

namespace {

using State = Entity::State;

// The unit shoots from 6 but sees from 30; the enemy stands its ground and shoots from 20.
// Their shots are weak, so nobody dies in the few seconds a case runs.
void AddTemplates() {
  const Json animator = {{"type", "Animator"}, {"controller", "Combatant"}};
  // 100 hit points, 1 damage and a range of 6. The checks below compare against these full hit
  // points, and against 50 and 30 for the other two, so change both together.
  Json unit = EntityTemplate("UnitFixture", "PlayerUnit", Settings(100, 1, 6, 3));
  // Index 2 must be the component that holds humanSettings in what EntityTemplate builds. The
  // animator is pushed to the end and so leaves that index alone.
  unit["components"][2]["humanSettings"]["detectionRange"] = 30;
  unit["components"].push_back(animator);
  Json enemy = EntityTemplate("EnemyFixture", "Human", Settings(50, 2, 20, 0, 0.3f));
  enemy["components"].push_back(animator);
  Json hostage = EntityTemplate("HostageFixture", "Hostage", Settings(30, 0, 2, 3));
  hostage["components"][2]["humanSettings"]["detectionRange"] = 30;
  Assets().AddTemplate("UnitFixture", unit);
  Assets().AddTemplate("EnemyFixture", enemy);
  Assets().AddTemplate("HostageFixture", hostage);
}

}  // namespace

// The distances select who can act: at 5 both sides reach each other, at 15 only the enemy with
// its range of 20 does, and at 60 neither shoots nor sees the other. Each flag row differs from
// its plain row only in the flag, so any changed column is the flag's doing.
TEST(GroupFlags, EachFlagChangesTheFightAsTheLevelsExpect) {
  struct Case {
    const char* what;
    Json groupFlags;
    bool shootHostage;  // the enemy's own flag
    float enemyAt;      // distance straight ahead of the unit
    bool combatPaused;  // combat not running while time runs (as during the opening camera)
    // after 2.5 s:
    State enemyState, unitState;
    bool unitHurt, enemyHurt, hostageHurt;
    bool unitWalked, hostageWalked;
    bool kneeling;  // the unit's "Kneeling" animation bool
  };
  const Json none = Json::object();
  const Case cases[] = {
      {"no flag: the enemy shoots, the unit walks into range, the hostage follows", none, false, 15, false,
       State::Attack, State::Walk, true, false, false, true, true, false},
      {"WaitForPlayer: both aim but nobody fires, the unit holds its place, the hostage stands still",
       {{"WaitForPlayer", true}}, false, 15, false, State::Attack, State::Idle, false, false, false, false, false, false},
      {"no flag, 60 apart: nobody is in anybody's range", none, false, 60, false,
       State::Idle, State::Idle, false, false, false, false, true, false},
      {"ShootOut, 60 apart: both take aim, only the enemy's shot carries that far", {{"ShootOut", true}}, false, 60, false,
       State::Attack, State::Attack, true, false, false, false, true, false},
      {"no flag, in range: the unit shoots standing", none, false, 5, false,
       State::Attack, State::Attack, true, true, false, false, true, false},
      {"ForceCrouch, in range: the unit kneels to shoot", {{"ForceCrouch", true}}, false, 5, false,
       State::Attack, State::Attack, true, true, false, false, true, true},
      {"no flag, combat not running: everyone idles", none, false, 5, true,
       State::Idle, State::Idle, false, false, false, false, false, false},
      {"ForceCrouch, combat not running: the unit holds its kneeling aim", {{"ForceCrouch", true}}, false, 5, true,
       State::Idle, State::Attack, false, false, false, false, false, true},
      {"shootHostage: the enemy shoots the hostage instead of the unit", none, true, 15, false,
       State::Attack, State::Walk, false, false, true, true, true, false},
  };
  // In the rows at 15 the unit has 9 to walk before its range of 6 is enough, and it is still
  // walking when the states are read.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Battle b;
    // The animators name the controller "Combatant", so the shipped animation is loaded before
    // anything is built from the templates.
    b.LoadShippedAnimation();
    AddTemplates();
    b.AddCard("UnitFixture");
    Json enemy = EnemyAt({0, 0, c.enemyAt});
    // This flag belongs to the single enemy and not to its group, so it goes in as an override of
    // its humanSettings.
    if (c.shootHostage) enemy["overrides"] = {{"Entity", {{"humanSettings", {{"shootHostage", true}}}}}};
    b.LoadLevel({Json{enemy}}, 1, Json{c.groupFlags},
                Json{{{"name", "Hostage"}, {"template", "HostageFixture"}, {"position", {3, 0, -3}}}});
    b.Start();
    // Cleared after Start and before the first frame, so that no combat frame runs in the paused
    // rows.
    if (c.combatPaused) b.gm->gameActive = false;
    b.Frames(1);
    Entity* unit = b.world->ActiveScene()->Find("Spawn/S0")->transform.GetChild(0)->gameObject()->GetComponent<Entity>();
    Entity* foe = b.Group(0)->transform.GetChild(0)->gameObject()->GetComponent<Entity>();
    Entity* hostage = b.world->ActiveScene()->Find("Hostage")->GetComponent<Entity>();
    ASSERT_TRUE(unit && foe && hostage);
    const Vec3 unitFrom = unit->position(), hostageFrom = hostage->position();

    // 150 frames at 60 a second are the 2.5 seconds that the table refers to.
    b.Frames(150);
    EXPECT_EQ(foe->state, c.enemyState);
    EXPECT_EQ(unit->state, c.unitState);
    EXPECT_EQ(unit->lastCurHP() < 100, c.unitHurt) << unit->lastCurHP();
    EXPECT_EQ(foe->lastCurHP() < 50, c.enemyHurt) << foe->lastCurHP();
    EXPECT_EQ(hostage->lastCurHP() < 30, c.hostageHurt) << hostage->lastCurHP();
    // More than 1 counts as walking; smaller shifts are ignored. The starting points were taken
    // after the first frame.
    EXPECT_EQ(math::HorizontalDistance(unit->position(), unitFrom) > 1, c.unitWalked);
    EXPECT_EQ(math::HorizontalDistance(hostage->position(), hostageFrom) > 1, c.hostageWalked);
    ASSERT_NE(unit->animator, nullptr);
    EXPECT_EQ(unit->animator->GetBool("Kneeling"), c.kneeling);
  }
}
