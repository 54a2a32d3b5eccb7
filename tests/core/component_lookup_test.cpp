// Component lookups must answer exactly what a dynamic_cast walk over the components answers:
// first match in component order, base classes and interfaces included, inactive objects only on
// request. The lookups remember answers per concrete class, so these cases mix classes whose
// bases sit at different places (an interface ahead of the Component part, a virtual Component
// base, an interface reached twice) and ask about the same types on many objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {
class Hittable {
 public:
  virtual ~Hittable() = default;
  int hits = 0;
};
class LeftHand : public Hittable {};
class RightHand : public Hittable {};

class Plain : public Component {};
class Weapon : public Component {
 public:
  int rounds = 0;
};
class Rifle : public Weapon, public Hittable {};
class Pistol : public Weapon {};
// The interface comes first, so the Component part is not at the start of the object.
class Shield : public Hittable, public Component {};
// Hittable twice: the cast is ambiguous and finds nothing.
class Twin : public Component, public LeftHand, public RightHand {};
class Sensor : public virtual Component, public Hittable {};
class Missing : public Component {};

// ---- what a dynamic_cast walk answers ----

template <typename T>
T* FirstByCast(const GameObject& o) {
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> AllByCast(const GameObject& o) {
  std::vector<T*> out;
  for (const auto& c : o.Components())
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
void CollectByCast(const GameObject& o, bool inactive, std::vector<T*>& out) {
  if (!inactive && !o.activeInHierarchy()) return;
  for (T* t : AllByCast<T>(o)) out.push_back(t);
  for (Transform* child : o.transform.Children()) CollectByCast(*child->gameObject(), inactive, out);
}

template <typename T>
T* InParentByCast(const GameObject& o, bool inactive) {
  for (const Transform* t = &o.transform; t; t = t->parent()) {
    if (!inactive && !t->gameObject()->activeInHierarchy()) continue;
    if (T* c = FirstByCast<T>(*t->gameObject())) return c;
  }
  return nullptr;
}

template <typename T>
void ExpectSameAsCasts(const GameObject& o) {
  SCOPED_TRACE(std::string("object ") + o.name + ", looking for " + typeid(T).name());
  EXPECT_EQ(o.GetComponent<T>(), FirstByCast<T>(o));
  EXPECT_EQ(o.GetComponents<T>(), AllByCast<T>(o));
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(inactive ? "inactive included" : "active only");
    std::vector<T*> below;
    CollectByCast(o, inactive, below);
    EXPECT_EQ(o.GetComponentsInChildren<T>(inactive), below);
    EXPECT_EQ(o.GetComponentInChildren<T>(inactive), below.empty() ? nullptr : below.front());
    EXPECT_EQ(o.GetComponentInParent<T>(inactive), InParentByCast<T>(o, inactive));
  }
  for (Transform* child : o.transform.Children()) ExpectSameAsCasts<T>(*child->gameObject());
}

template <typename T>
void ExpectFindSameAsCasts(bool inactive) {
  std::vector<T*> want;
  World::Current().ForEachObject([&](GameObject* o) {
    for (T* t : AllByCast<T>(*o)) want.push_back(t);
  }, inactive);
  EXPECT_EQ(FindObjectsOfType<T>(inactive), want) << typeid(T).name();
}

// Every type the cases ask about, const included.
void ExpectEveryLookupSameAsCasts(const GameObject& root) {
  ExpectSameAsCasts<Component>(root);
  ExpectSameAsCasts<Plain>(root);
  ExpectSameAsCasts<Weapon>(root);
  ExpectSameAsCasts<const Weapon>(root);
  ExpectSameAsCasts<Rifle>(root);
  ExpectSameAsCasts<Pistol>(root);
  ExpectSameAsCasts<Hittable>(root);
  ExpectSameAsCasts<LeftHand>(root);
  ExpectSameAsCasts<Shield>(root);
  ExpectSameAsCasts<Twin>(root);
  ExpectSameAsCasts<Sensor>(root);
  ExpectSameAsCasts<Missing>(root);
  for (bool inactive : {false, true}) {
    ExpectFindSameAsCasts<Weapon>(inactive);
    ExpectFindSameAsCasts<Hittable>(inactive);
    ExpectFindSameAsCasts<Missing>(inactive);
  }
}

struct ComponentLookupTest : testing::Test {
  void SetUp() override {
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
  }
  World world;
};

using Build = std::function<void(GameObject&)>;
template <typename... Ts>
Build With() {
  return [](GameObject& o) { (o.AddComponent<Ts>(), ...); };
}

TEST_F(ComponentLookupTest, EveryArrangementAnswersAsTheCastDoes) {
  struct Case {
    const char* name;
    Build build;
  };
  const Case cases[] = {
      {"nothing", With<>()},
      {"exact type alone", With<Pistol>()},
      {"wanted one behind others", With<Plain, Plain, Missing, Rifle>()},
      {"two of a base: the first wins", With<Pistol, Rifle, Pistol>()},
      {"interface ahead of the Component part", With<Shield, Rifle>()},
      {"ambiguous interface, then a plain one", With<Twin, Shield>()},
      {"virtual Component base", With<Plain, Sensor, Weapon>()},
      {"every class", With<Twin, Sensor, Shield, Pistol, Rifle, Plain, Weapon>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Twice, so the second object's answers come from what the first one's taught.
    for (int round = 0; round < 2; ++round) {
      GameObject* o = GameObject::Create(c.name);
      c.build(*o);
      ExpectEveryLookupSameAsCasts(*o);
    }
  }
}

TEST_F(ComponentLookupTest, TreeStaysInStepWithTheCastThroughChanges) {
  GameObject* root = GameObject::Create("Squad");
  root->AddComponent<Plain>();
  GameObject* unit = GameObject::Create("Unit", &root->transform);
  auto* rifle = unit->AddComponent<Rifle>();
  unit->AddComponent<Shield>();
  GameObject* spare = GameObject::Create("Spare", &root->transform);
  spare->AddComponent<Pistol>();
  GameObject* pack = GameObject::Create("Pack", &unit->transform);
  pack->AddComponent<Sensor>();

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"as built", [] {}},
      {"components added later", [&] {
         unit->AddComponent<Pistol>();
         root->AddComponent<Twin>();
       }},
      {"a component destroyed", [&] {
         Destroy(rifle);
         world.Step(1 / 60.f);
       }},
      {"an object made inactive", [&] { spare->SetActive(false); }},
      {"a parent made inactive", [&] { unit->SetActive(false); }},
      {"an object destroyed", [&] {
         Destroy(spare);
         world.Step(1 / 60.f);
       }},
      {"active again", [&] { unit->SetActive(true); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    ExpectEveryLookupSameAsCasts(*root);
  }
}

// While an object is torn down its components are marked one after another; a component's
// OnDestroy no longer finds the ones marked before it, and still finds those after it.
class Prober : public Component {
 public:
  std::function<void(Prober&)> onDestroy;
  void OnDestroy() override { onDestroy(*this); }
};

TEST_F(ComponentLookupTest, ComponentsBeingDestroyedAreNotFound) {
  GameObject* o = GameObject::Create("Doomed");
  o->AddComponent<Pistol>();
  auto* probe = o->AddComponent<Prober>();
  auto* rifle = o->AddComponent<Rifle>();
  Weapon* firstWeapon = rifle;  // the pistol is already marked by the time the probe runs
  std::vector<Hittable*> hittables;
  bool ran = false;
  probe->onDestroy = [&](Prober& self) {
    ran = true;
    EXPECT_EQ(self.GetComponent<Weapon>(), firstWeapon);
    EXPECT_EQ(self.GetComponent<Prober>(), nullptr);
    hittables = self.gameObject()->GetComponents<Hittable>();
  };
  Destroy(o);
  world.Step(1 / 60.f);
  EXPECT_TRUE(ran);
  EXPECT_EQ(hittables, std::vector<Hittable*>{rifle});
}

TEST(ComponentAs, MatchesTheCastOnAndOffAnObject) {
  World world;
  world.RegisterSceneJson("Empty", Json::object());
  world.LoadSceneNow("Empty");
  Shield loose;  // never added: answered by the cast itself
  EXPECT_EQ(loose.As<Hittable>(), static_cast<Hittable*>(&loose));
  EXPECT_EQ(loose.As<Weapon>(), nullptr);

  GameObject* o = GameObject::Create("O");
  Component* shield = o->AddComponent<Shield>();
  Component* twin = o->AddComponent<Twin>();
  for (int round = 0; round < 2; ++round) {  // the first asks, the second remembers
    EXPECT_EQ(shield->As<Hittable>(), dynamic_cast<Hittable*>(shield));
    EXPECT_EQ(shield->As<Shield>(), dynamic_cast<Shield*>(shield));
    EXPECT_EQ(twin->As<Hittable>(), nullptr);
    EXPECT_EQ(twin->As<LeftHand>(), dynamic_cast<LeftHand*>(twin));
    EXPECT_EQ(twin->As<const RightHand>(), dynamic_cast<const RightHand*>(twin));
    EXPECT_EQ(twin->As<Shield>(), nullptr);
  }
}
}  // namespace
