/*
 * Checks what a bullet sets off besides the enemies it hits: breakable parts, barrels and money
 * cases. The props are written as JSON and handed to the Range along with the enemies. Breaking is
 * first driven by direct calls to ProcessCollateralDamage and Demolish, then real shots are fired
 * after Start. Results are read back from the scene as objects gone, pieces counted by name, flags
 * and the money counter.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/json.h"
#include "game/combat/props.h"
#include "game/services/destruction.h"
#include "game/sniper/bullet.h"
#include "sniper/sniper_fixture.h"

using namespace sniper;

namespace {

/// A breakable part: a box with its own physics body and Destructible.
Json Part(const std::string& name, float x) {
  // The box is split 2 by 2 by 1, so one broken part leaves the 4 pieces the tests below count on.
  return {{"name", name},
          {"position", {x, 0, 10}},
          {"components",
           {{{"type", "MeshRenderer"}, {"primitive", "box"}, {"size", {1, 1, 1}}, {"color", "#a07040"}},
            {{"type", "BoxCollider"}},
            {{"type", "Rigidbody"}, {"isKinematic", true}},
            {{"type", "Destructible"}, {"pieces", {2, 2, 1}}}}}};
}

// Searches the whole scene by name, so no other rendered object may have "piece" in its name.
int Pieces() {
  int n = 0;
  for (MeshRenderer* r : FindObjectsOfType<MeshRenderer>())
    n += r->gameObject()->name.find("piece") != std::string::npos;
  return n;
}

}  // namespace

TEST(Collateral, ShotBreaksOnlyLoosePartsOfABreakableRoot) {
  for (bool underRoot : {true, false}) {
    Range r;
    Json crates = {{"name", "Crates"}, {"children", {Part("Crate A", -1), Part("Crate B", 1)}}};
    // Without this component on the parent, the parts still carry a Destructible of their own, yet
    // the same call must leave them whole.
    if (underRoot) crates["components"] = {{{"type", "Destructible"}, {"objectType", "Root"}}};
    r.Load({{Vec3{30, 0, 0}}}, 100, Json::array(), Json::object(), Json::array({crates}));
    r.Frames(1);
    GameObject* a = r.world->ActiveScene()->Find("Crates/Crate A");
    Bullet::ProcessCollateralDamage(a->GetComponent<Collider>(), a->GetComponent<Rigidbody>());
    r.Frames(1);
    // Crate A alone gives 2 * 2 * 1 = 4; had Crate B broken too, the count would be 8.
    EXPECT_EQ(Pieces(), underRoot ? 4 : 0) << underRoot;
    EXPECT_EQ(r.world->ActiveScene()->Find("Crates/Crate A") == nullptr, underRoot) << underRoot;
    EXPECT_NE(r.world->ActiveScene()->Find("Crates/Crate B"), nullptr) << underRoot;
    // Nothing to break, nothing given: no harm.
    Bullet::ProcessCollateralDamage(nullptr, nullptr);
  }
}

TEST(Collateral, PiecesFlyApartAndGoAfterTheirLifetime) {
  Range r;
  Json crates = {{"name", "Crates"},
                 {"components", {{{"type", "Destructible"}, {"objectType", "Root"}}}},
                 {"children", {Part("Crate A", 0)}}};
  r.Load({{Vec3{30, 0, 0}}}, 100, Json::array(), Json::object(), Json::array({crates}));
  r.Start();  // game time runs: the pieces fall and expire on it
  auto* root = r.world->ActiveScene()->Find("Crates")->GetComponent<Destructible>();
  // The root sets no pieces of its own: the 4 come from its one child part.
  EXPECT_EQ(root->Demolish(), 4);
  EXPECT_EQ(root->Demolish(), 0);  // once only
  r.Frames(30);
  float spread = 0;
  for (MeshRenderer* m : FindObjectsOfType<MeshRenderer>())
    if (m->gameObject()->name.find("piece") != std::string::npos)
      spread = std::max(spread, glm::distance(m->transform().position(), Vec3{0, 0, 10}));
  // An even 2 by 2 split of the unit box has its piece centres about 0.35 from the middle, so
  // beyond 0.6 the farthest one must have moved.
  EXPECT_GT(spread, 0.6f);
  r.Frames(60 * 4);
  EXPECT_EQ(Pieces(), 0);
}

TEST(Collateral, TheBulletSetsOffWhatItPassesOnItsWay) {
  // With multiple kills the bullet flies through the first enemy's chest on to the one further
  // down the line of the shot; what stands between the two goes off as the bullet passes, long
  // before it arrives. The line falls 0.03 a unit: 0.72 below the eye at the obstacle.
  struct Case {
    const char* what;
    Json obstacle;
    std::function<bool(Range&)> wentOff;
  };
  Json crate = Part("Crate A", 0);
  crate["position"] = {0, -0.72, 24};
  const Json crates = {{"name", "Crates"}, {"components", {{{"type", "Destructible"}, {"objectType", "Root"}}}}, {"children", {crate}}};
  const Json mcase = {{"name", "Case"}, {"position", {0, -0.72, 24}},
                      {"components", {{{"type", "BoxCollider"}, {"size", {0.6, 0.6, 0.4}}}, {{"type", "MoneyCase"}, {"MoneyReward", 70}}}}};
  // The barrel is placed 0.45 lower than the other two because its origin lies below its middle:
  // -1.17 + 0.45 = -0.72, on the line of the shot.
  const std::vector<Case> cases = {
      {"barrel", {{"name", "Barrel"}, {"template", "Barrel"}, {"position", {0, -1.17, 24}}},
       [](Range& r) { return r.world->ActiveScene()->Find("Barrel") == nullptr; }},
      {"money case", mcase,
       [](Range& r) { return r.world->ActiveScene()->Find("Case")->GetComponent<MoneyCase>()->collected; }},
      {"breakable part", crates, [](Range&) { return Pieces() == 4; }},
  };
  for (const Case& c : cases) {
    Range r;
    r.data->allowMultipleKills = true;
    r.data->multipleKillCount = 2;
    // The second enemy stands 0.9 lower at 30 units, which matches the fall of 30 * 0.03, so the
    // line through the first chest meets the second at the same height.
    r.Load({{Vec3{0}, Vec3{0, -0.9, 30}}}, 100, Json::array(), Json::object(), Json::array({c.obstacle}));
    r.Start();
    r.ShootAt(Range::ChestOf(Vec3{0}));
    ASSERT_TRUE(r.RunUntil([&] { return c.wentOff(r); }, 1)) << c.what;
    EXPECT_EQ(FindObjectsOfType<Bullet>().size(), 1u) << c.what << ": still on its way";
    r.RunUntil([&] { return r.pc->canControll; }, 2);
    // With both enemies dead, the obstacle has neither stopped the bullet nor used up one of its
    // two kills.
    int alive = 0;
    for (Entity* e : r.Enemies()) alive += !e->death;
    EXPECT_EQ(alive, 0) << c.what;
  }
}

TEST(Collateral, ShotThroughAMoneyCaseCollectsItAndShowsTheReward) {
  Range r;
  Json mcase = {{"name", "Case"}, {"position", {0, 0, 10}},
                {"components", {{{"type", "BoxCollider"}, {"size", {0.6, 0.4, 0.4}}}, {{"type", "MoneyCase"}, {"MoneyReward", 70}}}}};
  r.Load({{Vec3{30, 0, 0}}}, 100, Json::array(), Json::object(), Json::array({mcase}));
  r.Start();
  const int before = r.data->GetUIMoney();
  r.ShootAt({0, 0, 10});
  r.RunUntil([&] { return r.pc->canControll; }, 2);
  auto* c = r.world->ActiveScene()->Find("Case")->GetComponent<MoneyCase>();
  EXPECT_TRUE(c->collected);
  EXPECT_EQ(r.gm->MoneyCaseRewards, std::vector<int>{70});
  // The counter gets the reward when the banner has faded in (1 s delay + 0.25 s, real time).
  EXPECT_EQ(r.data->GetUIMoney(), before);
  // 90 frames are 1.5 s, past the 1.25 s the banner needs.
  r.Frames(90);
  EXPECT_EQ(r.data->GetUIMoney(), before + 70);
}
