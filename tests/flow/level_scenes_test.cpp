// The shipped level scenes: each loads cleanly with the real designer data and holds what its
// design promises (groups and their flags, markers, gates, ground under every combatant).
#include "support/paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/storage/storage.h"
#include "game/combat/cover.h"
#include "game/combat/entity.h"
#include "game/combat/hp.h"
#include "game/combat/props.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/data/lvl_data.h"
#include "game/services/destruction.h"
#include "game/sniper/player_controller.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

constexpr int kGateLayer = 9;
constexpr LayerMask kGroundMask = 1;

// What each level was designed to hold.
struct Design {
  const char* scene;
  int groups;            // enemy groups in play order
  bool endsOnWalk;       // the last group is a walk; otherwise the level ends on a fight
  int walkGroups;        // groups with Waypoint (a final walk, an elevator walk)
  bool openingCamera;
  bool spline;           // a group flies a spline path
  bool elevator;
  int hostages;
  bool forceBulletTime;
  const char* unlocks;   // the unit card a win unlocks, or nullptr
  int previewIndex;
};

const Design kDesigns[] = {
    {"Level1", 2, false, 0, true, false, false, 0, false, "Card Gunner", 0},
    {"Level2", 4, true, 1, false, true, false, 2, false, nullptr, 1},
    {"Level3", 2, true, 1, false, false, false, 1, true, "Card Bruiser", 0},
    {"Level4", 5, true, 2, true, false, true, 0, false, "Card Guardian", 0},
    {"Level5", 4, false, 0, false, true, false, 1, false, nullptr, 1},
    {"Level6", 4, true, 1, false, false, false, 0, false, nullptr, 0},
    {"Level7", 4, true, 1, true, false, false, 0, false, nullptr, 0},
    {"Level8", 4, true, 1, false, true, false, 0, false, nullptr, 0},
    {"Level9", 4, true, 1, false, false, false, 2, false, nullptr, 0},
    {"Level10", 5, false, 0, false, true, false, 0, false, nullptr, 0},
    {"Level11", 5, false, 0, false, true, false, 0, false, nullptr, 0},
    {"Level12", 3, false, 0, false, false, false, 0, false, nullptr, 0},
    {"Level13", 4, true, 1, false, false, false, 0, false, nullptr, 0},
    {"Level14", 4, true, 1, false, true, false, 2, false, nullptr, 0},
    {"Level15", 4, false, 0, false, false, false, 0, false, nullptr, 0},
    {"Level16", 5, true, 1, false, true, false, 1, false, nullptr, 0},
    {"Level17", 4, false, 0, false, false, false, 0, false, nullptr, 0},
    {"Level18", 4, true, 1, false, false, false, 0, false, nullptr, 0},
    {"Level19", 4, false, 0, true, false, false, 0, false, nullptr, 0},
    {"Level20", 5, true, 2, false, false, true, 0, false, nullptr, 0},
    {"Level21", 2, true, 1, false, false, false, 1, true, nullptr, 0},
    {"Level22", 5, true, 1, false, true, false, 2, false, nullptr, 0},
    {"Level23", 5, false, 0, true, true, false, 0, false, nullptr, 0},
    {"Level24", 3, false, 0, false, false, false, 0, false, nullptr, 0},
    {"Level25", 4, true, 1, false, false, false, 0, false, nullptr, 0},
    {"Level26", 4, false, 0, false, true, false, 2, false, nullptr, 0},
    {"Level27", 5, true, 2, false, false, true, 0, false, nullptr, 1},
    {"Level28", 4, false, 0, false, true, false, 1, false, nullptr, 0},
    {"Level29", 5, true, 1, false, false, false, 0, false, nullptr, 0},
    {"Level30", 6, false, 0, true, true, false, 1, false, nullptr, 1},
};

class LevelScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenPrefs(dir.path());
    Assets().Clear();
    std::vector<std::string> errors;
    ASSERT_TRUE(Assets().LoadFolder(DataDir(), errors)) << (errors.empty() ? "" : errors.front());
    world = std::make_unique<World>();
    world->dataRoot = DataDir();
  }
  void TearDown() override {
    world->Shutdown();
    world.reset();
    Assets().Clear();
    ClosePrefs();
  }

  /// Loads a level scene alone; the test fails when the loader refuses it.
  LvlData* Load(const std::string& scene) {
    if (!world->LoadSceneNow(scene)) return nullptr;
    return LvlData::Instance();
  }

  template <class T> std::vector<T*> All() { return FindObjectsOfType<T>(true); }

  TempDir dir;
  std::unique_ptr<World> world;
};

bool Under(const GameObject* o, const GameObject* ancestor) {
  for (const Transform* t = &o->transform; t; t = t->parent())
    if (t->gameObject() == ancestor) return true;
  return false;
}

}  // namespace

TEST_F(LevelScenes, MainSceneListsEveryLevelInPlayOrder) {
  ASSERT_TRUE(world->LoadSceneNow("Main"));
  LevelManager* lm = LevelManager::Default();
  ASSERT_NE(lm, nullptr);
  std::vector<std::string> names;
  for (const Level& l : lm->Levels) names.push_back(l.LevelScene.value_or("(none)"));
  std::vector<std::string> expected;
  for (const Design& d : kDesigns) expected.push_back(d.scene);
  EXPECT_EQ(names, expected);
}

TEST_F(LevelScenes, EachLevelHoldsItsDesign) {
  int previousReward = 0;
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.scene);
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr);
    EXPECT_EQ(All<LvlData>().size(), 1u);

    // groups, in play order; group 0 places the helicopter and is a fight; a walk that is not
    // the last group ends in an elevator (nothing else leaves it)
    ASSERT_EQ(int(lvl->EnemyGroups.size()), d.groups);
    for (size_t i = 0; i < lvl->EnemyGroups.size(); ++i) {
      const auto& g = lvl->EnemyGroups[i];
      ASSERT_TRUE(g);
      EXPECT_TRUE(g->gameObject()->activeSelf()) << g->gameObject()->name << " must be active when the level loads";
      EXPECT_TRUE(g->HeliPoint) << g->gameObject()->name;
      if (g->Waypoint && i + 1 < lvl->EnemyGroups.size()) {
        EXPECT_TRUE(g->TriggerElevator) << g->gameObject()->name;
      }
    }
    EXPECT_EQ(lvl->EnemyGroups.back()->Waypoint, d.endsOnWalk);
    EXPECT_FALSE(lvl->EnemyGroups.front()->Waypoint);
    int walks = 0;
    bool spline = false;
    ASSERT_TRUE(lvl->PlayerUnitParent);
    const size_t slots = lvl->PlayerUnitParent->transform.childCount();
    EXPECT_GE(slots, 3u);
    for (const auto& g : lvl->EnemyGroups) {
      if (g->Waypoint) {
        ++walks;
        EXPECT_GE(g->transform().childCount(), slots + 1) << g->gameObject()->name << ": a point per unit and one for hostages";
        EXPECT_TRUE(g->gameObject()->GetComponentsInChildren<Entity>(true).empty()) << g->gameObject()->name;
      } else {
        EXPECT_FALSE(g->gameObject()->GetComponentsInChildren<Entity>(true).empty()) << g->gameObject()->name << " has no enemy";
      }
      if (g->HeliSpline) {
        spline = true;
        EXPECT_NE(g->HeliSpline->GetComponent<SplinePath>(), nullptr);
      }
    }
    EXPECT_EQ(walks, d.walkGroups);
    EXPECT_EQ(spline, d.spline);
    EXPECT_EQ(bool(lvl->StartCameraRenderer), d.openingCamera);
    if (d.openingCamera) {
      EXPECT_FALSE(lvl->StartCameraAngles.empty());
      EXPECT_NE(lvl->StartCameraRenderer->GetComponent<Camera>(), nullptr);
      EXPECT_FALSE(lvl->StartCameraRenderer->activeSelf()) << "the opening camera shows itself";
    }
    EXPECT_EQ(lvl->ForceBulletTime, d.forceBulletTime);
    EXPECT_EQ(lvl->UnlockUnit ? lvl->UnlockUnit->name : "(none)", d.unlocks ? d.unlocks : "(none)");
    EXPECT_EQ(lvl->PreviewIndex, d.previewIndex);
    const bool elevatorWalk = std::any_of(lvl->EnemyGroups.begin(), lvl->EnemyGroups.end(),
                                          [](const auto& g) { return g->Waypoint && g->TriggerElevator; });
    EXPECT_EQ(elevatorWalk, d.elevator);
    EXPECT_EQ(lvl->Evelators.empty(), !d.elevator);

    // the helicopter carries the sniper's seat
    ASSERT_TRUE(lvl->Heli);
    EXPECT_NE(lvl->Heli->GetComponent<IHeli>(), nullptr);
    ASSERT_TRUE(lvl->playerPos);
    EXPECT_TRUE(Under(lvl->playerPos.Get(), lvl->Heli.Get()));

    // combatants: hostages outside the groups, enemies inside; an unreachable one up high
    int hostages = 0, rooftop = 0;
    for (Entity* e : All<Entity>()) {
      bool inGroup = false;
      for (const auto& g : lvl->EnemyGroups) inGroup |= Under(e->gameObject(), g->gameObject());
      if (e->type == EntityType::Hostage) {
        ++hostages;
        EXPECT_FALSE(inGroup) << e->gameObject()->name;
      } else {
        EXPECT_EQ(e->type, EntityType::Human) << e->gameObject()->name;
        EXPECT_TRUE(inGroup) << e->gameObject()->name;
      }
      if (e->humanSettings.unreachable && e->transform().position().y > 3) ++rooftop;
    }
    EXPECT_EQ(hostages, d.hostages);
    EXPECT_GE(rooftop, 1) << "an unreachable enemy on a rooftop";

    EXPECT_GT(lvl->moneyReward, previousReward) << "rewards rise with the levels";
    previousReward = lvl->moneyReward;
  }
}

TEST_F(LevelScenes, MarkersGatesAndGroundAreWellFormed) {
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.scene);
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr);
    const int groups = int(lvl->EnemyGroups.size());

    // every collider on the gate layer is a gate, and there is at least one doorway
    int gates = 0;
    for (Collider* c : All<Collider>()) {
      if (c->gameObject()->layer != kGateLayer) continue;
      ++gates;
      EXPECT_NE(c->GetComponent<EntityCoverExit>(), nullptr) << c->gameObject()->name;
    }
    EXPECT_GE(gates, 1);

    // cover spots name a fighting group (1-based) and leave through an exit
    std::set<int> spotGroups;
    for (EntityCoverSpot* s : All<EntityCoverSpot>()) {
      EXPECT_GE(s->Group, 1);
      EXPECT_LE(s->Group, groups);
      if (s->Group >= 1 && s->Group <= groups) {
        EXPECT_FALSE(lvl->EnemyGroups[s->Group - 1]->Waypoint) << s->gameObject()->name;
      }
      ASSERT_TRUE(s->Exit) << s->gameObject()->name;
      EXPECT_NE(s->Exit->GetComponent<EntityCoverExit>(), nullptr);
      spotGroups.insert(s->Group);
    }
    EXPECT_TRUE(spotGroups.count(1)) << "the first fight has cover";
    for (EntityCoverExit* e : All<EntityCoverExit>()) {
      EXPECT_GE(e->MinGroup, 0);
      EXPECT_LE(e->MinGroup, groups);
    }

    // everyone who stands somewhere stands on ground (layer 0) right under their feet, and the
    // squad spawn points too
    PhysicsWorld& physics = PhysicsWorld::Of(*world);
    std::vector<GameObject*> standing;
    for (Entity* e : All<Entity>()) standing.push_back(e->gameObject());
    for (Transform* s : lvl->PlayerUnitParent->transform.Children()) standing.push_back(s->gameObject());
    for (GameObject* o : standing) {
      RaycastHit hit;
      const Vec3 p = o->transform.position();
      ASSERT_TRUE(physics.Raycast(p + Vec3(0, 0.5f, 0), Vec3(0, -1, 0), hit, 1.0f, kGroundMask)) << o->name << " has no ground";
      EXPECT_LT(std::abs(hit.point.y - p.y), 0.05f) << o->name;
      EXPECT_EQ(hit.collider->GetComponentInParent<Entity>(), nullptr) << o->name << " stands on a combatant";
    }
  }
}

TEST_F(LevelScenes, FlagsOfTheStagesAppearAcrossTheLevels) {
  std::set<std::string> seen;
  int openings = 0, designedOpenings = 0;
  for (const Design& d : kDesigns) {
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr) << d.scene;
    openings += lvl->StartCameraRenderer ? 1 : 0;
    designedOpenings += d.openingCamera ? 1 : 0;
    for (const auto& g : lvl->EnemyGroups) {
      if (g->ShootOut) seen.insert("ShootOut");
      if (g->WaitForPlayer) seen.insert("WaitForPlayer");
      if (g->ForceCrouch) seen.insert("ForceCrouch");
    }
    if (lvl->ForceBulletTime) seen.insert("ForceBulletTime");
  }
  EXPECT_EQ(seen, (std::set<std::string>{"ShootOut", "WaitForPlayer", "ForceCrouch", "ForceBulletTime"}));
  EXPECT_EQ(openings, designedOpenings);
  EXPECT_GE(openings, 2) << "more than one level opens on a camera flight";
}

// What the levels offer beyond the fights: every card but the first (which a new player owns)
// is won in some level; the main menu shows more than one preview, with the upgrade preview (whose
// menu opens the upgrade screens and holds back the second-unit steps) on the level played right
// after the first win and a squad preview on some later level, once the second card is won, so
// those steps can run; and some levels end on a fight, so their last kill rides the bullet camera.
TEST_F(LevelScenes, LevelsUnlockEveryCardShowBothPreviewsAndSomeEndOnAFight) {
  auto* data = Assets().Find<GameData>("GameData");
  ASSERT_NE(data, nullptr);
  std::vector<int> unlockedBy(data->AllCards.size(), -1);
  std::vector<int> previews;  // per level, in play order
  int endOnFight = 0, secondCardAt = -1;
  for (const Design& d : kDesigns) {  // the main scene's level list, in play order (tested above)
    SCOPED_TRACE(d.scene);
    const int level = int(previews.size());
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr);
    previews.push_back(lvl->PreviewIndex);
    if (!lvl->EnemyGroups.back()->Waypoint) ++endOnFight;
    if (!lvl->UnlockUnit) continue;
    int card = -1;
    for (size_t c = 0; c < data->AllCards.size(); ++c)
      if (data->AllCards[c].Get() == lvl->UnlockUnit.Get()) card = int(c);
    ASSERT_GE(card, 0) << lvl->UnlockUnit->name << " is not in GameData.AllCards";
    EXPECT_EQ(unlockedBy[size_t(card)], -1) << lvl->UnlockUnit->name << " is unlocked twice";
    unlockedBy[size_t(card)] = level;
    if (card == 1) secondCardAt = level;
  }
  EXPECT_EQ(unlockedBy[0], -1) << "the first card is a new player's own";
  for (size_t c = 1; c < unlockedBy.size(); ++c) EXPECT_GE(unlockedBy[c], 0) << data->AllCards[c]->name << " is never unlocked";
  EXPECT_GE(std::set<int>(previews.begin(), previews.end()).size(), 2u);
  ASSERT_GE(previews.size(), 3u);
  EXPECT_EQ(previews[1], 1) << "the level after the first win shows the upgrade preview";
  ASSERT_GE(secondCardAt, 0);
  EXPECT_TRUE(std::any_of(previews.begin() + secondCardAt + 1, previews.end(), [](int p) { return p != 1; }))
      << "no level after the second card is won lets the second-unit steps run";
  EXPECT_GE(endOnFight, 2);
}

TEST_F(LevelScenes, BarrelsStandCloseEnoughToSetEachOtherOff) {
  auto* data = Assets().Find<GameData>("GameData");
  ASSERT_NE(data, nullptr);
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.scene);
    ASSERT_NE(Load(d.scene), nullptr);
    std::vector<Vec3> barrels;
    for (Barrel* b : All<Barrel>()) barrels.push_back(b->transform().position());
    EXPECT_GE(barrels.size(), d.forceBulletTime ? 0u : 2u);
    for (size_t i = 0; i < barrels.size(); ++i) {
      bool chained = false;
      for (size_t j = 0; j < barrels.size(); ++j)
        if (i != j && glm::distance(barrels[i], barrels[j]) < data->BarrelRadius) chained = true;
      EXPECT_TRUE(chained) << "barrel " << i << " stands alone";
    }
    EXPECT_GE(All<MoneyCase>().size(), 1u);
  }
}

// A unit in a cover spot shoots only along a clear line (from a metre above its feet towards the
// enemy's feet); a spot that sees none of its group's enemies holds the squad there for good.
TEST_F(LevelScenes, EveryCoverSpotSeesAnEnemyOfItsGroup) {
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.scene);
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr);
    PhysicsWorld& physics = PhysicsWorld::Of(*world);
    for (EntityCoverSpot* s : All<EntityCoverSpot>()) {
      if (s->Group < 1 || s->Group > int(lvl->EnemyGroups.size())) continue;
      const Vec3 ps = s->transform().position();
      int seen = 0;
      std::string blockers;
      for (Entity* e : lvl->EnemyGroups[s->Group - 1]->gameObject()->GetComponentsInChildren<Entity>(true)) {
        const Vec3 pt = e->transform().position();
        RaycastHit hit;
        if (e->humanSettings.unreachable ||
            !physics.Raycast(ps + Vec3(0, 1, 0), math::Normalize(pt - ps), hit, glm::length(pt - ps) - 1, kGroundMask))
          ++seen;
        else
          blockers += " " + hit.collider->gameObject()->name;
      }
      EXPECT_GT(seen, 0) << s->gameObject()->name << " is blocked by" << blockers;
    }
  }
}

// From each stop the helicopter flies straight to, the sniper's seat must have the group's
// enemies inside the scope's turning limits, or the fight cannot be aimed at.
TEST_F(LevelScenes, EveryStraightFlightStopSeesItsEnemiesWithinTheScopeLimits) {
  auto* data = Assets().Find<GameData>("GameData");
  ASSERT_NE(data, nullptr);
  const Vec2 clamp = data->camSnipeClamp;  // x: yaw, y: pitch, either side of straight ahead
  for (const Design& d : kDesigns) {
    SCOPED_TRACE(d.scene);
    LvlData* lvl = Load(d.scene);
    ASSERT_NE(lvl, nullptr);
    // the seat's pose relative to the helicopter
    const Transform& heli = lvl->Heli->transform;
    const Quat seatRot = math::Inverse(heli.rotation()) * lvl->playerPos->transform.rotation();
    const Vec3 seatPos = math::Inverse(heli.rotation()) * (lvl->playerPos->transform.position() - heli.position());
    for (const auto& g : lvl->EnemyGroups) {
      if (g->HeliSpline || !g->HeliPoint) continue;  // a path flight ends facing along the path
      const Transform& stop = g->HeliPoint->transform;
      const Quat seat = stop.rotation() * seatRot;
      const Vec3 eye = stop.position() + stop.rotation() * seatPos;
      for (Entity* e : g->gameObject()->GetComponentsInChildren<Entity>(true)) {
        const Vec3 dir = math::Inverse(seat) * math::Normalize(e->transform().position() + Vec3(0, 1.6f, 0) - eye);
        const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
        const float pitch = glm::degrees(std::atan2(-dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)));
        EXPECT_LT(std::abs(yaw), clamp.x) << g->gameObject()->name << ": " << e->gameObject()->name;
        EXPECT_LT(std::abs(pitch), clamp.y) << g->gameObject()->name << ": " << e->gameObject()->name;
      }
    }
  }
}

// The in-level screen shows the squad's health in one bar: hidden on the main menu, full once the
// squad stands in the level, falling as the squad is hurt.
TEST_F(LevelScenes, TheInLevelScreenShowsTheSquadsHealth) {
  ASSERT_TRUE(world->LoadSceneNow("Main"));
  for (int i = 0; i < 5 && !LvlData::Instance(); ++i) world->Step(1.0f / 60);
  world->Step(1.0f / 60);
  const auto bars = All<TotalHPBar>();
  ASSERT_EQ(bars.size(), 1u);
  TotalHPBar* bar = bars.front();
  ASSERT_TRUE(bar->SliderRT);
  ASSERT_TRUE(bar->Group);
  EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
  EXPECT_EQ(bar->Group->alpha, 0) << "no squad on the main menu";

  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  pc->StartGame();
  for (int i = 0; i < 3; ++i) world->Step(1.0f / 60);
  GameManager* gm = GameManager::Instance();
  ASSERT_FALSE(gm->curPlayerUnits.empty());
  EXPECT_EQ(bar->Group->alpha, 1);
  EXPECT_FLOAT_EQ(bar->SliderRT->fillAmount, 1);
  Entity* unit = gm->curPlayerUnits.front().Get();
  const int maxHP = unit->hp->maxHP;
  unit->hp->curHP = maxHP / 2;  // half of a squad of one
  for (int i = 0; i < 120; ++i) world->Step(1.0f / 60);
  EXPECT_NEAR(bar->SliderRT->fillAmount, float(unit->lastCurHP()) / float(maxHP), 0.02f);
  EXPECT_LT(bar->SliderRT->fillAmount, 0.6f);
}

// The breakable crates of the first level: every loose part can be hit by the sniper's aiming
// ray, carries its own body and breakable component (what a passing bullet demolishes), and the
// whole stack falls apart into pieces.
TEST_F(LevelScenes, BreakableCratesStandWhereTheSniperHitsAndFallApart) {
  ASSERT_TRUE(world->LoadSceneNow("Main"));
  for (int i = 0; i < 5 && !LvlData::Instance(); ++i) world->Step(1.0f / 60);
  ASSERT_NE(LvlData::Instance(), nullptr);
  PlayerController* pc = PlayerController::Instance();
  ASSERT_NE(pc, nullptr);
  std::vector<Destructible*> roots;
  for (Destructible* d : All<Destructible>())
    if (d->objectType == Destructible::ObjectType::Root) roots.push_back(d);
  ASSERT_FALSE(roots.empty());
  for (Destructible* root : roots) {
    SCOPED_TRACE(root->gameObject()->name);
    ASSERT_GT(root->transform().childCount(), 1u);
    for (Transform* part : root->transform().Children()) {
      SCOPED_TRACE(part->gameObject()->name);
      EXPECT_NE(part->gameObject()->GetComponent<Destructible>(), nullptr);
      auto* body = part->gameObject()->GetComponent<Rigidbody>();
      ASSERT_NE(body, nullptr);
      EXPECT_TRUE(body->isKinematic()) << "it stands still until shot";
      EXPECT_NE(part->gameObject()->GetComponent<Collider>(), nullptr);
      EXPECT_TRUE(pc->layerMask & (1u << part->gameObject()->layer)) << "the aiming ray reaches it";
    }
  }
  EXPECT_GT(roots.front()->Demolish(), int(roots.front()->transform().childCount()));
}
