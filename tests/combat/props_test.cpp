// Money cases, the scenery animation of a group, camera-facing objects and floating icons.
#include "engine/platform/platform.h"
#include "engine/core/json.h"
#include "combat/props_fixture.h"

namespace props_test {
namespace {

// The override is keyed by component type, so only the reward differs from what the MoneyCase
// template holds.
Json Case(const std::string& name, Vec3 p, int reward) {
  Json c = At(name, "MoneyCase", p);
  c["overrides"] = {{"MoneyCase", {{"MoneyReward", reward}}}};
  return c;
}

// Two ways off the list are told apart: a destroyed case is gone after the next step, while
// Collect takes its case off within the call, so no step comes before that check.
TEST(MoneyCase, ListsItselfInSceneOrderAndLeavesTheListWhenGone) {
  PropsLevel level;
  level.Load(Json::array(), Json{Case("First", {0, 0, 5}, 10), Case("Second", {1, 0, 5}, 20), Case("Third", {2, 0, 5}, 30)});
  auto* first = level.Get<MoneyCase>("First");
  auto* second = level.Get<MoneyCase>("Second");
  auto* third = level.Get<MoneyCase>("Third");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(MoneyCase::AllCases(), (std::vector<MoneyCase*>{first, second, third}));
  Destroy(level.Find("Second"));
  level.Frames(1);
  EXPECT_EQ(MoneyCase::AllCases(), (std::vector<MoneyCase*>{first, third}));
  third->Collect();
  EXPECT_EQ(MoneyCase::AllCases(), (std::vector<MoneyCase*>{first}));
  Destroy(level.Find("Third"));  // collected: gone from the list already
  level.Frames(1);
  EXPECT_EQ(MoneyCase::AllCases(), (std::vector<MoneyCase*>{first}));
}

TEST(MoneyCase, OpensAndClosesWithTheSniperLookUntilCollected) {
  PropsLevel level;
  level.Load(Json::array(), Json{Case("Case", {0, 0, 5}, 10)});
  auto* c = level.Get<MoneyCase>("Case");
  ASSERT_TRUE(c->Animator);
  c->Open();
  EXPECT_TRUE(c->Animator->GetBool("Opened"));
  c->Close();
  EXPECT_FALSE(c->Animator->GetBool("Opened"));
  // The Close above left "Opened" false, so the true read next can only come from Collect itself.
  // The later Close must then have no effect.
  c->Collect();
  EXPECT_TRUE(c->Animator->GetBool("Opened"));  // a collected case stays open
  c->Close();
  EXPECT_TRUE(c->Animator->GetBool("Opened"));
}

TEST(MoneyCase, CollectPaysIntoTheLevelRewardsOnceAndShrinksAway) {
  PropsLevel level;
  // A known balance, so the check further down can show that Collect leaves the player's money
  // alone and only adds to the level's rewards.
  GameData::SetPlayerMoney(500);
  level.Load(Json::array(), Json{Case("Case", {0, 0, 5}, 75)});
  auto* c = level.Get<MoneyCase>("Case");
  // The animated model is a separate object from the one that carries MoneyCase. Only the model
  // shrinks, which is why both scales are checked at the end.
  GameObject* visible = c->Animator->gameObject();
  // The counter is static and may already hold pulses from earlier, so the test compares with this
  // starting value and not with zero.
  const int pulses = Vibration::PulseCount();

  c->Collect();
  EXPECT_TRUE(c->collected);
  EXPECT_EQ(level.gm->MoneyCaseRewards, std::vector<int>{75});
  EXPECT_TRUE(c->MoneyParticles->isEmitting());
  EXPECT_TRUE(c->ExplosionParticles->isEmitting());
  EXPECT_FALSE(c->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(Vibration::PulseCount(), pulses + 1);
  EXPECT_EQ(Vibration::LastImpact(), Vibration::Impact::Medium);
  // The stored money is paid only at the end of the level, with the other rewards.
  EXPECT_EQ(GameData::GetPlayerMoney(), 500);

  c->Collect();  // shot again: nothing
  EXPECT_EQ(level.gm->MoneyCaseRewards, std::vector<int>{75});
  EXPECT_EQ(Vibration::PulseCount(), pulses + 1);

  // 0.15 s comes to 9 frames, within which the shrink has to be complete.
  level.Seconds(0.15f);
  EXPECT_NEAR(visible->transform.localScale.x, 0, 1e-4f);
  EXPECT_EQ(c->transform().localScale, Vec3(1));  // the bursts beside the case are not shrunk
  EXPECT_GT(c->MoneyParticles->particleCount(), 0);
}

// ---- EnemyGroupAnimator ----

TEST(EnemyGroupAnimator, PlaysDuringItsOwnGroupOnceAUnitIsAttacking) {
  // GroupNum counts from 1 while currentGroup counts from 0: with currentGroup at 0, the row with
  // GroupNum 1 plays and the row with 2 keeps waiting.
  struct Case { const char* what; int groupNum; bool attacking; bool plays; };
  const Case cases[] = {
      {"its group, a unit attacking", 1, true, true},
      {"its group, nobody attacking", 1, false, false},
      {"another group's animation", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsLevel level;
    Json door = {{"name", "Door"},
                 {"components", {{{"type", "Animator"}, {"controller", "SceneryAnim"}}}},
                 {"children", {{{"name", "Door"}}}}};
    Json trigger = {{"name", "Trigger"},
                    {"components", {{{"type", "EnemyGroupAnimator"}, {"target", "Door"}, {"GroupNum", c.groupNum}}}}};
    level.Load(Json::array(), Json{door, trigger, At("Unit", "UnitFixture", {0, 0, 0})});
    Entity* unit = level.Get<Entity>("Unit");
    auto* door_ = level.Get<Animator>("Door");
    ASSERT_EQ(level.gm->currentGroup, 0);
    // The unit is an ordinary root object of the scene, so the test puts it into the controller's
    // list by hand.
    level.gm->curPlayerUnits = {unit};
    for (int i = 0; i < 10; ++i) {
      // Set again before each frame, so a change the unit's own logic makes during one step can't
      // carry over into the next.
      unit->state = c.attacking ? Entity::State::Attack : Entity::State::Idle;
      level.Frames(1);
    }
    EXPECT_EQ(door_->CurrentStateName(), c.plays ? "DoAnim" : "Waiting");
  }
}

// ---- Billboard ----

TEST(Billboard, FacesTheCameraOnTheAxesItFollows) {
  // `space` works as a mask on the direction from the sign, which stands at the origin, to the
  // camera. A camera at (3, 4, 5) with space (1, 0, 1) leaves (3, 0, 5), which is then normalized.
  struct Case { const char* what; Vec3 space; Vec3 cameraAt; Vec3 forward; };
  const Case cases[] = {
      {"every axis", {1, 1, 1}, {3, 4, 5}, glm::normalize(Vec3{3, 4, 5})},
      {"about the vertical only", {1, 0, 1}, {3, 4, 5}, glm::normalize(Vec3{3, 0, 5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PropsLevel level;
    Json cam = {{"name", "Camera"}, {"tag", "MainCamera"}, {"position", {c.cameraAt.x, c.cameraAt.y, c.cameraAt.z}},
                {"components", {{{"type", "Camera"}}}}};
    Json sign = {{"name", "Sign"}, {"components", {{{"type", "Billboard"}, {"space", {c.space.x, c.space.y, c.space.z}}}}}};
    level.Load(Json::array(), Json{cam, sign});
    Transform& t = level.Find("Sign")->transform;
    // No extra step is needed here, because Load has already run two frames with the camera in
    // place.
    EXPECT_LT(glm::length(t.forward() - c.forward), 1e-4f);
    if (c.space.y == 0) {
      EXPECT_LT(glm::length(t.up() - Vec3(0, 1, 0)), 1e-4f);
    }
    // It keeps following the camera.
    level.Find("Camera")->transform.SetPosition({-c.cameraAt.x, c.cameraAt.y, c.cameraAt.z});
    level.Frames(1);
    // Only the camera's x changed sign, so the distance is the same and the expected direction is
    // the old one with x mirrored.
    EXPECT_LT(glm::length(t.forward() - c.forward * Vec3(-1, 1, 1)), 1e-4f);
  }
}

// ---- Emote ----

TEST(Emote, GrowsInHoversBesideItsParentAndShrinksAwayAfterItsTime) {
  PropsLevel level;
  level.Load(Json::array(), Json{{{"name", "Parent"}, {"position", {2, 0, 3}}}});
  GameObject* icon = World::Current().Instantiate(level.data->screamEmote.name);
  ASSERT_NE(icon, nullptr);
  // The raw pointer dangles once the icon has destroyed itself; this Ref turns empty instead, so
  // it is what the last check reads.
  Ref<GameObject> alive = icon;
  auto* emote = icon->GetComponent<Emote>();
  ASSERT_NE(emote, nullptr);
  emote->time = 1;
  // The distance from the parent's point: the icon's own radius times 1.33, plus the 0.5 passed to
  // Init as the parent's radius.
  const float r = emote->thisRadius * 1.33f + 0.5f;
  emote->Init(level.Find("Parent"), {0, 2, 0}, 0.5f);
  EXPECT_EQ(icon->transform.localScale, Vec3(0));

  level.Seconds(0.3f);
  EXPECT_NEAR(icon->transform.localScale.x, 1, 1e-4f);  // grown to its own size
  // Up and to the side of the parent's point by both radii, within the wobble.
  const Vec3 base = Vec3{2, 2, 3} + r * (Vec3{0, 1, 0} - icon->transform.right());
  EXPECT_LE(glm::distance(icon->transform.position(), base), 0.1f + 1e-4f);

  // 0.3 s and 0.8 s make 1.1 s, just past the time of 1 set above, so the icon is smaller but must
  // still exist to be read.
  level.Seconds(0.8f);  // its second is up: shrinking
  EXPECT_LT(icon->transform.localScale.x, 1);
  level.Seconds(0.25f);
  EXPECT_FALSE(alive);
}

// A negative time means no limit: after 5 s, or 300 frames, the icon is still at full size, and
// only EndShow starts its removal.
TEST(Emote, WithoutATimeItStaysUntilToldToEnd) {
  PropsLevel level;
  level.Load(Json::array(), Json{{{"name", "Parent"}}});
  GameObject* icon = World::Current().Instantiate(level.data->banEmote.name);
  ASSERT_NE(icon, nullptr);
  Ref<GameObject> alive = icon;
  auto* emote = icon->GetComponent<Emote>();
  EXPECT_LT(emote->time, 0);
  emote->Init(level.Find("Parent"), {0, 1, 0}, 0.3f);
  level.Seconds(5);
  ASSERT_TRUE(alive);
  EXPECT_NEAR(icon->transform.localScale.x, 1, 1e-4f);
  emote->EndShow();
  // The shrink takes no longer than showTime; the extra 0.1 s leaves a few frames for the object
  // to be freed.
  level.Seconds(emote->showTime + 0.1f);
  EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace props_test
