// Every shipped model template builds, and the weapons and the humanoid keep the shape the
// combat code relies on (types, muzzles, mounts, clothing order).
#include "support/paths.h"
#include <algorithm>
#include <filesystem>

#include "engine/anim/anim.h"
#include "game/combat/cloth.h"
#include "game/combat/entity.h"
#include "game/combat/model_parts.h"
#include "game/combat/weapon.h"
#include "combat/models_fixture.h"

namespace models_test {
namespace {

// Builds each template from the data folder, runs it for one step and requires that nothing at
// warning level or above was logged. A new template file is picked up without a change here.
TEST_F(ModelsTest, EveryTemplateInstantiatesWithoutErrors) {
  int count = 0;
  // In name order: the folder's own order changes with every file added.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DataDir() + "/templates"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Cleared before the template is built, so that messages from building and from the first step
    // both count. It also discards what the previous template logged while it was being destroyed.
    Log::Clear();
    GameObject* o = world.Instantiate(name);
    ASSERT_NE(o, nullptr);
    world.Step(1 / 60.0f);
    for (const LogLine& l : Log::Lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
    // Each template on its own: what one left running must not be blamed on the next.
    Destroy(o);
    world.Step(1 / 60.0f);
    ++count;
  }
  // An empty folder would skip the loop and pass without testing anything.
  EXPECT_GT(count, 0);
}

// Each weapon comes as two templates, such as Weapon Rifle and Weapon Rifle UI. Both must carry
// the same type, but only the first may have a muzzle effect, and only if the weapon fires.
TEST_F(ModelsTest, WeaponTemplatesCarryTheirTypeAndAMuzzleWhenTheyFire) {
  struct Case { const char* name; WeaponType type; bool fires; };
  const Case cases[] = {{"Gun", WeaponType::Gun, true},          {"Rifle", WeaponType::Rifle, true},
                        {"Bat", WeaponType::Bat, false},         {"SniperGun", WeaponType::SniperGun, true},
                        {"Shield", WeaponType::Shield, false},   {"Smg", WeaponType::Smg, true},
                        {"Shotgun", WeaponType::Shotgun, true}};
  for (const Case& c : cases) {
    for (const std::string& name : {std::string("Weapon ") + c.name, std::string("Weapon ") + c.name + " UI"}) {
      SCOPED_TRACE(name);
      GameObject* o = world.Instantiate(name);
      ASSERT_NE(o, nullptr);
      auto* w = o->GetComponent<Weapon>();
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->type, c.type);
      const bool preview = name.ends_with(" UI");
      EXPECT_EQ(bool(w->particles), c.fires && !preview);
      // Looks through the object's children as well as at the weapon's own reference, so a preview
      // cannot carry an effect that the reference does not mention.
      EXPECT_EQ(o->GetComponentInChildren<ParticleSystem>(true) != nullptr, c.fires && !preview);
    }
  }
}

TEST_F(ModelsTest, AttackRestartsTheMuzzleBurst) {
  GameObject* o = world.Instantiate("Weapon Rifle");
  ASSERT_NE(o, nullptr);
  auto* w = o->GetComponent<Weapon>();
  ParticleSystem* flash = w->particles.Get();
  ASSERT_NE(flash, nullptr);
  // Time has to pass before the check, or an effect that starts by itself might not have shown
  // yet.
  Run(0.2f);
  EXPECT_FALSE(flash->isPlaying());  // not on awake
  w->Attack();
  EXPECT_TRUE(flash->isEmitting());
  // Read before any step, so Attack itself must emit the burst. The number serves as the measure
  // for the second shot.
  const int first = flash->particleCount();
  EXPECT_GT(first, 0);
  world.Step(1 / 60.0f);
  w->Attack();  // the next shot comes before the last flash died out: a fresh burst, not a pile-up
  // If the second shot merely added its particles to those still alive, the count would be higher
  // than after the first.
  EXPECT_EQ(flash->particleCount(), first);
  Run(1.0f);
  EXPECT_FALSE(flash->isPlaying());

  Weapon bare;  // a melee weapon has no muzzle: nothing to play, nothing to crash
  bare.Attack();
}

TEST_F(ModelsTest, HumanModelHasTheRigMountsAndClothingInEnumOrder) {
  GameObject* m = world.Instantiate("HumanModel");
  ASSERT_NE(m, nullptr);
  auto* animator = m->GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->Controller(), nullptr);
  EXPECT_EQ(animator->Controller()->name, "Humanoid");
  for (const char* bone : kHumanoidBones) {
    SCOPED_TRACE(bone);
    Transform* b = animator->FindBone(bone);
    ASSERT_NE(b, nullptr);
    // Clothing may bring bones with the same names, so it is not enough that a bone is found: it
    // must be Hips or hang below it.
    EXPECT_TRUE(b->IsChildOf(&Find(m, "Hips")->transform) || b == &Find(m, "Hips")->transform);  // the body's, not a piece's
  }
  EXPECT_NEAR(animator->FindBone("Head")->position().y, 1.60f, 1e-3f);
  EXPECT_NE(Find(m, "Hips/Spine/Chest/UpperArm.R/LowerArm.R/Hand.R/Weapon Mount"), nullptr);
  EXPECT_NE(Find(m, "Hips/Spine/Chest/UpperArm.L/LowerArm.L/Hand.L/Offhand Mount"), nullptr);

  // The pieces follow the Entity's enums, whose values the templates and the levels store.
  struct Group { const char* name; std::vector<std::string> pieces; };
  // Skips the first name of each enum, which has no piece in the model. Child i therefore belongs
  // to names[i + 1]: Cap is piece 17 and names[18]. Inserting a name in the middle of an enum
  // would shift the pieces after it.
  const auto piecesOf = [](const auto& names) { return std::vector<std::string>(std::begin(names) + 1, std::end(names)); };
  const Group groups[] = {{"Hats", piecesOf(EnumNames<Entity::Hat>::names)},
                          {"Bodies", piecesOf(EnumNames<Entity::Body>::names)},
                          {"Pants", piecesOf(EnumNames<Entity::Pants>::names)},
                          {"Shoes", piecesOf(EnumNames<Entity::Shoes>::names)}};
  // The values the shipped data was first written with keep their places.
  EXPECT_EQ(groups[0].pieces[17], "Cap");
  EXPECT_EQ(groups[1].pieces[13], "Costume");
  EXPECT_EQ(groups[2].pieces[4], "SkirtLong");
  EXPECT_EQ(groups[3].pieces[1], "Black");
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    GameObject* group = Find(m, g.name);
    ASSERT_NE(group, nullptr);
    // Must stop the test on a mismatch, because the loop below fetches one child for each expected
    // name.
    ASSERT_EQ(group->transform.childCount(), g.pieces.size());
    for (size_t i = 0; i < g.pieces.size(); ++i) {
      GameObject* p = group->transform.GetChild(i)->gameObject();
      EXPECT_EQ(p->name, g.pieces[i]);
      // The base model wears nothing; a variant switches on the pieces it needs. That is why the
      // renderer search below has to include inactive objects.
      EXPECT_FALSE(p->activeSelf());
      EXPECT_NE(p->GetComponent<Cloth>(), nullptr);
      EXPECT_NE(p->GetComponentInChildren<MeshRenderer>(true), nullptr);
    }
  }
  EXPECT_TRUE(Find(m, "Body Low")->activeSelf());
  EXPECT_FALSE(Find(m, "Body High")->activeSelf());
}

// Checks that the pieces of a dressed variant are visible and bound to the skeleton, then moves a
// bone to see one of them follow.
TEST_F(ModelsTest, DressedVariantsWearTheirPiecesOnTheBones) {
  GameObject* m = world.Instantiate("Policeman");
  ASSERT_NE(m, nullptr);
  for (const char* path : {"Hats/Police", "Bodies/Police", "Pants/Police", "Shoes/Black"}) {
    SCOPED_TRACE(path);
    GameObject* piece = Find(m, path);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->activeInHierarchy());
    EXPECT_TRUE(piece->GetComponent<Cloth>()->isBound());
  }
  // The cap hangs on the head: it goes where the head goes.
  Transform* head = m->GetComponent<Animator>()->FindBone("Head");
  Cloth* cap = Find(m, "Hats/Police")->GetComponent<Cloth>();
  const Vec3 before = cap->WorldCenter();
  EXPECT_NEAR(before.y, 1.8f, 0.1f);
  // No step runs between moving the head and reading the cap, so WorldCenter has to work from the
  // bone's present pose and not from one stored earlier.
  head->localPosition += Vec3{0.5f, 0, 0};
  EXPECT_NEAR(cap->WorldCenter().x - before.x, 0.5f, 1e-3f);
}

// The body parts hang on separate bones, so a new skin has to reach each of them, and also the
// detailed body that is switched off.
TEST_F(ModelsTest, SkinReachesTheBodyPartsHangingOnTheBones) {
  GameObject* m = world.Instantiate("Hostage");
  ASSERT_NE(m, nullptr);
  auto* skin = m->GetComponent<BodySkin>();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->skin()->color, skin->color);  // the variant's own skin, set on waking
  // A clone is a separate object even though it looks the same, so the pointer comparisons below
  // prove that the material was really replaced.
  MaterialPtr later = Material::Default().Clone();
  skin->ApplyMaterial(later);
  int onBones = 0;
  for (MeshRenderer* r : Find(m, "Hips")->GetComponentsInChildren<MeshRenderer>()) {
    if (!r->name().starts_with("Body Low")) continue;  // clothes keep their own colours
    ++onBones;
    EXPECT_EQ(r->sharedMaterialPtr(), later) << r->transform().parent()->gameObject()->name;
  }
  // The count also guards the loop above: if the parts were renamed, the filter would skip them
  // all and no material would be compared.
  EXPECT_EQ(onBones, 17);  // one part per bone
  for (MeshRenderer* r : Find(m, "Body High")->GetComponentsInChildren<MeshRenderer>(true))
    EXPECT_EQ(r->sharedMaterialPtr(), later);  // the unworn detail body too
}

// The effects are made together and looked at twice: shortly after the start, when each must show
// particles, and about four seconds later, when only the looping fire may still exist.
TEST_F(ModelsTest, OneShotEffectsGoAwayWhenDoneAndLoopingFireStays) {
  struct Case { const char* name; bool lasts; };
  const Case cases[] = {{"BarrelExplosion", false}, {"MoneyBurst", false}, {"CaseBurst", false},
                        {"BloodEffect", false},     {"HeadshotEffect", false}, {"BarrelFire", true}};
  // A Ref turns false once its object is destroyed, which is what the last loop reads. A plain
  // pointer would be left dangling there.
  std::vector<Ref<GameObject>> made;
  for (const Case& c : cases) {
    GameObject* o = world.Instantiate(c.name);
    ASSERT_NE(o, nullptr) << c.name;
    made.push_back(o);
  }
  Run(0.1f);
  for (size_t i = 0; i < made.size(); ++i) {
    ASSERT_TRUE(made[i]) << cases[i].name;
    int alive = 0;
    // Summed over the whole effect, since a single system in it may have nothing alive at this
    // moment.
    for (ParticleSystem* p : made[i]->GetComponentsInChildren<ParticleSystem>()) alive += p->particleCount();
    EXPECT_GT(alive, 0) << cases[i].name;  // plays on its own as soon as it is made
  }
  Run(4.0f);
  for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(bool(made[i]), cases[i].lasts) << cases[i].name;
}

// The names are paths below the prop's root, so renaming or moving a part in a template breaks the
// lookup even if the prop looks the same.
TEST_F(ModelsTest, PropsHaveThePartsTheGameLooksUpByPath) {
  struct Case { const char* name; std::vector<std::string> paths; };
  const Case cases[] = {
      {"Helicopter", {"Rotor Top", "Rotor Tail", "Player Pos", "Glass"}},
      {"MoneyCase", {"Case/Lid"}},
      {"HPBar", {"Bar/Track", "Bar/Edges/Trail", "Bar/Edges/Fill", "Number"}},
      {"HPBarUnit", {"Bar/Track", "Bar/Edges/Trail", "Bar/Edges/Fill", "Number"}},
      {"SniperBullet", {"Trail Wide"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* o = world.Instantiate(c.name);
    ASSERT_NE(o, nullptr);
    for (const std::string& p : c.paths) EXPECT_NE(Find(o, p), nullptr) << p;
  }
  GameObject* bullet = world.Instantiate("SniperBullet");
  EXPECT_EQ(bullet->GetComponentsInChildren<TrailRenderer>().size(), 2u);
  ASSERT_NE(bullet->GetComponent<Rigidbody>(), nullptr);
  // A fast bullet can cover more than a collider's thickness in one step, and without continuous
  // collision it could pass through unnoticed.
  EXPECT_TRUE(bullet->GetComponent<Rigidbody>()->continuousCollision());
  EXPECT_NE(bullet->GetComponent<Collider>(), nullptr);
  GameObject* barrel = world.Instantiate("Barrel");
  // A kinematic body is not moved by gravity or pushes, so a barrel stays where the level puts it.
  EXPECT_TRUE(barrel->GetComponent<Rigidbody>()->isKinematic());
  EXPECT_NE(barrel->GetComponent<Collider>(), nullptr);
}

}  // namespace
}  // namespace models_test
