// The combatant templates the levels and the unit cards name: each is the humanoid model with an
// Entity that dresses, arms and shows its hit points as designed, and dies into a ragdoll that
// drops its weapon and sheds the clothes meant to fall.
#include <set>

#include "game/combat/cloth.h"
#include "game/combat/entity.h"
#include "game/combat/model_parts.h"
#include "engine/ui/ui.h"
#include "game/combat/hp.h"
#include "game/data/game_data.h"
#include "combat/models_fixture.h"

namespace models_test {
namespace {

struct CombatantsTest : ModelsTest {
  void SetUp() override {
    ModelsTest::SetUp();
    data = Assets().Find<GameData>("GameData");
    ASSERT_NE(data, nullptr);
    data->Init();
    ground = GameObject::Create("Ground");
    ground->transform.localPosition = {0, -0.5f, 0};
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  }
  GameData* data = nullptr;
  GameObject* ground = nullptr;
};

WeaponType HeldType(const Ref<Weapon>& w) { return w ? w->type : WeaponType::None; }

TEST_F(CombatantsTest, EveryCombatantTemplateArmsDressesAndShowsItsHitPoints) {
  struct Case {
    const char* name;
    EntityType type;
    WeaponType weapon, offhand;
    const char* hpDisplay;  // nullptr: none wanted (menus)
    bool healthBar;         // carries the camera-facing HPBar
  };
  const Case cases[] = {
      {"EnemyBandit", EntityType::Human, WeaponType::Rifle, WeaponType::None, "HPBar", true},
      {"EnemyMafia", EntityType::Human, WeaponType::Gun, WeaponType::None, "HPBar", true},
      {"EnemyThug", EntityType::Human, WeaponType::Bat, WeaponType::None, "HPBar", true},
      {"EnemyBrute", EntityType::Human, WeaponType::Gun, WeaponType::Shield, "HPBar", true},
      {"EnemySniper", EntityType::Human, WeaponType::SniperGun, WeaponType::None, "HPBar", true},
      {"EnemyHostageTaker", EntityType::Human, WeaponType::Gun, WeaponType::None, "HPBar", true},
      {"EnemyDocker", EntityType::Human, WeaponType::Smg, WeaponType::None, "HPBar", true},
      {"EnemyForeman", EntityType::Human, WeaponType::Shotgun, WeaponType::None, "HPBar", true},
      {"EnemyMilitia", EntityType::Human, WeaponType::Rifle, WeaponType::None, "HPBar", true},
      {"EnemyMilitiaGunner", EntityType::Human, WeaponType::Smg, WeaponType::None, "HPBar", true},
      {"EnemySnowTrooper", EntityType::Human, WeaponType::Rifle, WeaponType::None, "HPBar", true},
      {"EnemySnowMarksman", EntityType::Human, WeaponType::SniperGun, WeaponType::None, "HPBar", true},
      {"EnemyRooftopAgent", EntityType::Human, WeaponType::Smg, WeaponType::None, "HPBar", true},
      {"EnemyRooftopHood", EntityType::Human, WeaponType::Shotgun, WeaponType::None, "HPBar", true},
      {"EnemyHeavy", EntityType::Human, WeaponType::Rifle, WeaponType::None, "HPBar", true},
      {"EnemyShieldBearer", EntityType::Human, WeaponType::Shotgun, WeaponType::Shield, "HPBar", true},
      {"UnitRifleman", EntityType::PlayerUnit, WeaponType::Rifle, WeaponType::None, "HPBarUnit", false},
      {"UnitGunner", EntityType::PlayerUnit, WeaponType::Gun, WeaponType::None, "HPBarUnit", false},
      {"UnitBruiser", EntityType::PlayerUnit, WeaponType::Bat, WeaponType::None, "HPBarUnit", false},
      {"UnitGuardian", EntityType::PlayerUnit, WeaponType::Gun, WeaponType::Shield, "HPBarUnit", false},
      {"Hostage", EntityType::Hostage, WeaponType::None, WeaponType::None, "HPBarUnit", false},
      {"HostageMan", EntityType::Hostage, WeaponType::None, WeaponType::None, "HPBarUnit", false},
      {"PreviewRifleman", EntityType::Preview, WeaponType::Rifle, WeaponType::None, nullptr, false},
      {"PreviewGunner", EntityType::Preview, WeaponType::Gun, WeaponType::None, nullptr, false},
      {"PreviewBruiser", EntityType::Preview, WeaponType::Bat, WeaponType::None, nullptr, false},
      {"PreviewGuardian", EntityType::Preview, WeaponType::Gun, WeaponType::Shield, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log::Clear();
    GameObject* o = world.Instantiate(c.name, Vec3{0, 0.3f, 0}, math::kIdentity);
    ASSERT_NE(o, nullptr);
    world.Step(1 / 60.0f);
    for (const LogLine& l : Log::Lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
    auto* e = o->GetComponent<Entity>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, c.type);
    EXPECT_EQ(e->Bullet.name, "EnemyBullet");
    EXPECT_GT(e->humanSettings.hp, 0);

    // Armed from the game data's list: the preview copies for menus, the real ones otherwise.
    EXPECT_EQ(HeldType(e->weapon), c.weapon);
    EXPECT_EQ(HeldType(e->offhand), c.offhand);
    if (e->weapon) {
      EXPECT_EQ(e->weapon->transform().parent(), &e->weaponTransform->transform);
      EXPECT_EQ(bool(e->weapon->particles), c.type != EntityType::Preview && c.weapon != WeaponType::Bat);
    }
    if (e->offhand) {
      EXPECT_EQ(e->offhand->transform().parent(), &e->offhandTransform->transform);
    }

    // Dressed: the worn piece of every non-empty slot is active and is the option of its value.
    const std::pair<const Ref<GameObject>*, int> slots[] = {
        {&e->cloths.curHat, int(e->hat)}, {&e->cloths.curBody, int(e->body)}, {&e->cloths.curPants, int(e->pants)},
        {&e->cloths.curShoes, int(e->shoes)}};
    for (auto [worn, value] : slots) {
      if (value == 0) continue;
      ASSERT_TRUE(*worn);
      EXPECT_TRUE((*worn)->activeInHierarchy());
    }
    EXPECT_EQ(e->cloths.curHat.Get(), e->cloths.hat[size_t(e->hat) - 1].Get());

    // Hit points above the head, from the settings' display template.
    ASSERT_TRUE(e->hp);
    EXPECT_EQ(e->hp->maxHP, e->humanSettings.hp);
    EXPECT_EQ(e->hp->transform().parent(), &o->transform);
    if (c.hpDisplay) {
      EXPECT_EQ(e->humanSettings.hpTemplate.name, c.hpDisplay);
      ASSERT_TRUE(e->hp->txt);
      EXPECT_EQ(e->hp->txt->text, std::to_string(e->humanSettings.hp));
      EXPECT_TRUE(e->hp->slider && e->hp->oldHPSlider && e->hp->deductibleHP);
    }
    auto* bar = o->GetComponentInChildren<HPBar>(true);
    EXPECT_EQ(bar != nullptr, c.healthBar);
    if (bar) {
      EXPECT_EQ(bar->Target.Get(), e);
    }

    // Enemies and units wear their own copy of the skin; hostages and previews keep the model's.
    auto* skin = o->GetComponent<BodySkin>();
    ASSERT_NE(skin, nullptr);
    const bool ownSkin = c.type == EntityType::Human || c.type == EntityType::PlayerUnit;
    EXPECT_EQ(bool(e->thisMaterial), ownSkin);
    if (ownSkin) {
      for (Renderer* r : skin->Renderers()) EXPECT_EQ(r->sharedMaterialPtr(), e->thisMaterial);
    }
    // Menus show the detailed body.
    EXPECT_EQ(e->thisBody->activeSelf(), c.type != EntityType::Preview);
    EXPECT_EQ(e->thisBodyHighpoly->activeSelf(), c.type == EntityType::Preview);
    Destroy(o);
    world.Step(1 / 60.0f);
  }
}

TEST_F(CombatantsTest, TheHitPointDisplaysFillEdgeSlidesAlongItsBar) {
  for (const char* name : {"HPBar", "HPBarUnit"}) {
    SCOPED_TRACE(name);
    GameObject* o = world.Instantiate(name);
    ASSERT_NE(o, nullptr);
    auto* points = o->GetComponent<HP>();
    ASSERT_NE(points, nullptr);
    points->Init(100, [] {});
    world.Step(1 / 60.0f);
    const Vec3 full = points->slider->transform.position();
    const Vec3 left = Find(o, "Bar/Track")->GetComponent<RectTransform>()->GetWorldCorners()[0];
    const Vec3 right = Find(o, "Bar/Track")->GetComponent<RectTransform>()->GetWorldCorners()[3];
    points->TakeDamage(50);
    world.Step(1 / 60.0f);
    const Vec3 half = points->slider->transform.position();
    // Full sits at the right end, half way is half way along the bar, the number says 50.
    EXPECT_LT(glm::distance(full, right), glm::distance(full, left));
    EXPECT_NEAR(glm::distance(half, (left + right) * 0.5f), 0, 0.1f * glm::distance(left, right));
    EXPECT_EQ(points->txt->text, "50");
    Run(1.0f);  // the trailing edge catches up
    EXPECT_NEAR(glm::distance(points->oldHPSlider->transform.position(), half), 0, 1e-3f);
    Destroy(o);
  }
}

TEST_F(CombatantsTest, EveryUnitCardSpawnsItsOwnPlayerUnit) {
  ASSERT_FALSE(data->AllCards.empty());
  std::set<std::string> templates;
  for (const auto& card : data->AllCards) {
    ASSERT_TRUE(card);
    SCOPED_TRACE(card->name);
    const std::string t = card->Template.name;
    EXPECT_TRUE(templates.insert(t).second) << t << " is used twice";
    GameObject* o = world.Instantiate(t);
    ASSERT_NE(o, nullptr);
    auto* e = o->GetComponent<Entity>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, EntityType::PlayerUnit);
    Destroy(o);
  }
}

TEST_F(CombatantsTest, DeathThrowsTheRagdollDropsTheWeaponAndShedsWhatFallsOff) {
  GameObject* scenery = GameObject::Create("Group");
  GameObject* o = world.Instantiate("EnemyMafia", &scenery->transform);  // mafia hat and sunglasses fall off
  ASSERT_NE(o, nullptr);
  Run(0.2f);
  auto* e = o->GetComponent<Entity>();
  ASSERT_TRUE(e->weapon);
  Ref<GameObject> hat = e->cloths.curHat, glasses = e->cloths.curFace, suit = e->cloths.curBody;
  Ref<Weapon> gun = e->weapon;
  ASSERT_TRUE(hat && glasses && suit);
  const Vec3 hatWasAt = hat->GetComponent<Cloth>()->WorldCenter();

  e->TakeDamage(e->hp->curHP, {0, 0, 1}, nullptr, e->position() + Vec3{0, 1.5f, 0}, 1);
  ASSERT_TRUE(e->death);
  const Vec3 hatFellFrom = hat->transform.position();
  world.Step(1 / 60.0f);  // the living body's physics and the clothes' bindings go at the frame's end
  EXPECT_EQ(e->state, Entity::State::None);
  EXPECT_FALSE(o->GetComponent<Animator>()->enabled());

  // The ragdoll leaves the body and falls freely.
  ASSERT_TRUE(e->rootx);
  EXPECT_EQ(e->rootx->transform.parent(), &scenery->transform);
  EXPECT_FALSE(e->rootx->GetComponent<Rigidbody>()->isKinematic());
  // The weapon drops as a prop of its own.
  EXPECT_EQ(gun->transform().parent(), &scenery->transform);
  ASSERT_NE(gun->gameObject()->GetComponent<Rigidbody>(), nullptr);
  EXPECT_FLOAT_EQ(gun->gameObject()->GetComponent<Rigidbody>()->mass(), 10);
  EXPECT_NE(gun->gameObject()->GetComponentInChildren<MeshCollider>(), nullptr);
  // Hat and glasses fall off as rigid props carrying their parts; the suit stays on the body.
  for (const Ref<GameObject>& piece : {hat, glasses}) {
    SCOPED_TRACE(piece->name);
    EXPECT_EQ(piece->transform.parent(), &scenery->transform);
    EXPECT_EQ(piece->GetComponent<Cloth>(), nullptr);
    ASSERT_NE(piece->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(piece->GetComponent<Rigidbody>()->mass(), 0.5f);
    auto* hull = piece->GetComponent<MeshCollider>();
    ASSERT_NE(hull, nullptr);
    EXPECT_FALSE(hull->points.empty());
    EXPECT_FALSE(piece->GetComponentsInChildren<MeshRenderer>().empty());
  }
  EXPECT_NEAR(glm::distance(hatFellFrom, hatWasAt + Vec3{0, 0.05f, 0}), 0, 0.02f);
  EXPECT_NE(suit->GetComponent<Cloth>(), nullptr);
  EXPECT_EQ(suit->transform.parent(), &o->transform.Find("Bodies")->gameObject()->transform);

  Run(2.5f);
  ASSERT_TRUE(hat);
  EXPECT_LT(hat->transform.position().y, 0.6f);  // on the ground, not hanging in the air
  EXPECT_GT(hat->transform.position().y, -0.2f);
  EXPECT_LT(e->rootx->transform.position().y, 0.6f);
}

}  // namespace
}  // namespace models_test
