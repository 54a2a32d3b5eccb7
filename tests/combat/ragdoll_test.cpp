// The humanoid's ragdoll: what the combat code finds on it, and that it falls and settles.
#include "engine/anim/anim.h"
#include "game/combat/entity_ref.h"
#include "combat/models_fixture.h"

namespace models_test {
namespace {

TEST_F(ModelsTest, EveryBodyPartColliderLeadsToItsEntityAndTheHeadSaysSo) {
  GameObject* holder = GameObject::Create("Enemy");
  auto* entity = holder->AddComponent<Component>();
  SetComponentTypeName(*entity, "Entity");
  GameObject* m = world.Instantiate("HumanModel", &holder->transform);
  ASSERT_NE(m, nullptr);

  int heads = 0, parts = 0;
  for (Collider* c : m->GetComponentsInChildren<Collider>(true)) {
    SCOPED_TRACE(c->name());
    auto* ref = c->GetComponent<EntityRef>();
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->As<Component>(), entity);
    if (c->gameObject() == m) {
      EXPECT_EQ(c->gameObject()->layer, 10);  // the living body: outside the sniper's aim
      continue;
    }
    EXPECT_EQ(c->gameObject()->layer, 8);
    ++parts;
    EXPECT_NE(c->attachedRigidbody(), nullptr);
    EXPECT_TRUE(c->attachedRigidbody()->isKinematic());  // alive: the animation drives it
    if (c->name().find("head") != std::string::npos) {  // the sniper's test is case-sensitive
      ++heads;
      EXPECT_NEAR(ref->center().y, 1.70f, 0.02f);  // the middle of the head, in world space
    }
  }
  EXPECT_EQ(heads, 1);
  EXPECT_GE(parts, 10);
  EXPECT_NE(m->GetComponent<CapsuleCollider>(), nullptr);
  ASSERT_NE(m->GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(m->GetComponent<Rigidbody>()->isKinematic());
}

TEST_F(ModelsTest, AnEntityRefWithoutAnEntityStaysEmpty) {
  GameObject* m = world.Instantiate("HumanModel");
  ASSERT_NE(m, nullptr);
  auto* ref = m->transform.Find("Hips")->gameObject()->GetComponent<EntityRef>();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->As<Component>(), nullptr);
}

TEST_F(ModelsTest, FreedRagdollFallsAndComesToRestOnTheGround) {
  GameObject* ground = GameObject::Create("Ground");
  ground->transform.localPosition = {0, -0.5f, 0};
  ground->AddComponent<BoxCollider>()->size = {30, 1, 30};
  GameObject* m = world.Instantiate("HumanModel");
  ASSERT_NE(m, nullptr);
  Run(0.3f);  // alive for a moment, animated

  // Death as the combat code does it: the animation and the living capsule let go of the body.
  m->GetComponent<Animator>()->SetEnabled(false);
  m->GetComponent<CapsuleCollider>()->SetEnabled(false);
  GameObject* hips = m->transform.Find("Hips")->gameObject();
  std::vector<Rigidbody*> bodies = hips->GetComponentsInChildren<Rigidbody>();
  ASSERT_GE(bodies.size(), 10u);
  for (Rigidbody* b : bodies) b->SetKinematic(false);
  world.Step(1 / 60.0f);
  m->transform.Find("Hips/Spine/Chest")->gameObject()->GetComponent<Rigidbody>()->AddForce({0, 0, 6}, ForceMode::Impulse);

  Run(4.0f);
  Transform* head = m->transform.Find("Hips/Spine/Chest/Neck/Head");
  EXPECT_LT(hips->transform.position().y, 0.5f);  // down
  for (Rigidbody* b : bodies) {
    SCOPED_TRACE(b->name());
    EXPECT_GT(b->transform().position().y, -0.05f);  // on the ground, not through it
    EXPECT_LT(glm::length(b->velocity()), 0.3f);     // and still
  }
  EXPECT_GT(head->position().y, 0.0f);
  EXPECT_LT(head->position().y, 0.6f);
}

}  // namespace
}  // namespace models_test
