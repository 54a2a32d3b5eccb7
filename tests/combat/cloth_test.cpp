// Clothing pieces hang their parts on the body's bones of the same names, and give them back.
#include "game/combat/cloth.h"
#include "combat/models_fixture.h"

namespace models_test {
namespace {

struct ClothTest : ModelsTest {
  GameObject* body = nullptr;
  GameObject* head = nullptr;       // Body/Hips/Spine/Head: the first Head depth first
  GameObject* spareHead = nullptr;  // Body/Props/Head: a later namesake that must lose
  GameObject* piece = nullptr;
  GameObject* pieceHead = nullptr;
  GameObject* hatMesh = nullptr;
  GameObject* feather = nullptr;    // a second part of the same bone, after the hat
  GameObject* tailMesh = nullptr;   // on a piece bone the body does not have
  Cloth* cloth = nullptr;

  GameObject* Part(const std::string& name, GameObject* parent, Vec3 local) {
    GameObject* p = GameObject::Create(name, &parent->transform);
    p->transform.localPosition = local;
    p->AddComponent<MeshRenderer>()->mesh = mesh::Box(Vec3{0.2f});
    return p;
  }

  void SetUp() override {
    ModelsTest::SetUp();
    body = GameObject::Create("Body");
    GameObject* hips = GameObject::Create("Hips", &body->transform);
    hips->transform.localPosition = {0, 1, 0};
    GameObject* spine = GameObject::Create("Spine", &hips->transform);
    head = GameObject::Create("Head", &spine->transform);
    head->transform.localPosition = {0, 0.6f, 0};
    GameObject* props = GameObject::Create("Props", &body->transform);
    spareHead = GameObject::Create("Head", &props->transform);
    spareHead->transform.localPosition = {5, 0, 0};

    piece = GameObject::Create("Hat");
    piece->SetActive(false);
    pieceHead = GameObject::Create("Head", &piece->transform);
    pieceHead->transform.localPosition = {0, 1.6f, 0};
    hatMesh = Part("Hat Mesh", pieceHead, {0, 0.2f, 0.01f});
    feather = Part("Feather", pieceHead, {0.1f, 0.3f, 0});
    GameObject* tail = GameObject::Create("Tail", &piece->transform);
    tailMesh = Part("Tail Mesh", tail, {0, 0, -0.3f});
    cloth = piece->AddComponent<Cloth>();
    cloth->target = body;
  }
};

TEST_F(ClothTest, PartsFollowTheFirstNamesakeAndKeepTheirLocalPose) {
  piece->SetActive(true);
  EXPECT_TRUE(cloth->isBound());
  EXPECT_EQ(hatMesh->transform.parent(), &head->transform);
  EXPECT_EQ(feather->transform.parent(), &head->transform);
  EXPECT_EQ(hatMesh->transform.localPosition, (Vec3{0, 0.2f, 0.01f}));
  EXPECT_TRUE(hatMesh->activeInHierarchy());
  EXPECT_EQ(spareHead->transform.childCount(), 0u);
  // No namesake: the tail stays on its own bone.
  EXPECT_EQ(tailMesh->transform.parent()->gameObject()->name, "Tail");
  EXPECT_TRUE(tailMesh->transform.parent()->IsChildOf(&piece->transform));

  // The part follows the body's bone, and the bounds follow the part.
  head->transform.localPosition += Vec3{0, 0, 2};
  EXPECT_NEAR(hatMesh->transform.position().z, 2.01f, 1e-4f);
  const Bounds b = cloth->WorldBounds();
  EXPECT_GE(b.max.z, 2.1f);  // the hat, now far in front
  EXPECT_LE(b.min.z, -0.3f);  // and the tail left behind
}

TEST_F(ClothTest, DeactivatingBringsPartsHomeAndReactivatingBindsAgain) {
  piece->SetActive(true);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    piece->SetActive(false);
    EXPECT_FALSE(cloth->isBound());
    ASSERT_EQ(pieceHead->transform.childCount(), 2u);
    EXPECT_EQ(pieceHead->transform.GetChild(0), &hatMesh->transform);  // original order
    EXPECT_EQ(pieceHead->transform.GetChild(1), &feather->transform);
    EXPECT_FALSE(hatMesh->activeInHierarchy());  // hidden with its piece
    EXPECT_EQ(head->transform.childCount(), 0u);

    piece->SetActive(true);
    EXPECT_EQ(cloth->bindings().size(), 2u);
    EXPECT_EQ(head->transform.childCount(), 2u);
    EXPECT_TRUE(feather->activeInHierarchy());
  }
  cloth->Rebind();  // rebinding a bound piece does not pile parts up
  EXPECT_EQ(cloth->bindings().size(), 2u);
  EXPECT_EQ(head->transform.childCount(), 2u);
}

TEST_F(ClothTest, AnEmptyTargetBindsNothing) {
  cloth->target.Reset();
  piece->SetActive(true);
  EXPECT_FALSE(cloth->isBound());
  EXPECT_EQ(hatMesh->transform.parent(), &pieceHead->transform);
}

TEST_F(ClothTest, DestroyingThePieceTakesItsPartsOffTheBody) {
  piece->SetActive(true);
  Ref<GameObject> part = hatMesh;
  Destroy(piece);
  world.Step(1 / 60.0f);
  world.Step(1 / 60.0f);
  EXPECT_FALSE(part);
  EXPECT_EQ(head->transform.childCount(), 0u);
}

TEST_F(ClothTest, DestroyingTheBodyFirstIsSafe) {
  piece->SetActive(true);
  Destroy(body);
  world.Step(1 / 60.0f);
  EXPECT_FALSE(cloth->isBound() && cloth->bindings().front().part);  // the parts went with the body
  piece->SetActive(false);
  piece->SetActive(true);  // nothing to bind to any more
  EXPECT_FALSE(cloth->isBound());
  EXPECT_EQ(tailMesh->transform.parent()->gameObject()->name, "Tail");
}

}  // namespace
}  // namespace models_test
