// Ray, sphere-cast and overlap queries: masks, lengths, shapes, triggers and freshness.
#include <cmath>

#include "physics/physics_fixture.h"

namespace physics_test {
namespace {

// Boxes of size 1 along +z: layer 9 nearest, then 0, then 7, then a far one on 0; and a trigger.
struct RayLevel : PhysicsTest {
  // The base SetUp must run first, because it loads the scene the boxes are made in. Each box is 1
  // deep, so a ray along +z meets it 0.5 before its centre: a box at z = 5 is hit at 4.5.
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("Nine", {0, 0, 5}, Vec3{1}, 9);
    Box("Near", {0, 0, 10}, Vec3{1}, 0);
    Box("Seven", {0, 0, 15}, Vec3{1}, 7);
    Box("Far", {0, 0, 60}, Vec3{1}, 0);
    // Nearest to the origin, with its front at 1.5, so a query that counted triggers by mistake
    // would report it ahead of the solid boxes.
    Box("Gate", {0, 0, 2}, Vec3{1}, 0)->isTrigger = true;
  }
};

// The level stays the same while origin, mask, length and trigger mode vary, so a wrong filter
// shows up as a different box's name or distance.
TEST_F(RayLevel, NearestHitHonoursMaskLengthAndTriggers) {
  struct Case {
    const char* label;
    Vec3 origin;
    // Bit n selects layer n: 129 is 128 + 1, so it takes layers 7 and 0 and passes over "Nine" on
    // layer 9.
    LayerMask mask;
    float maxDistance;
    QueryTriggers triggers;
    const char* expect;  // nullptr: no hit
    // Measured from the ray's origin. From z = 10, inside "Near", the expected hit is "Far" at
    // 59.5 - 10 = 49.5: a box that contains the start is not reported, and "Seven" is masked out.
    float distance;
  };
  const Case cases[] = {
      {"all layers", {0, 0, 0}, kAllLayers, kInfinity, QueryTriggers::Ignore, "Nine", 4.5f},
      {"mask 129 skips layer 9", {0, 0, 0}, 129, kInfinity, QueryTriggers::Ignore, "Near", 9.5f},
      {"layer 7 only", {0, 0, 0}, 1u << 7, kInfinity, QueryTriggers::Ignore, "Seven", 14.5f},
      {"hit beyond the ray's length", {0, 0, 0}, kAllLayers, 4.4f, QueryTriggers::Ignore, nullptr, 0},
      {"masked hit beyond the length", {0, 0, 0}, 129, 9.4f, QueryTriggers::Ignore, nullptr, 0},
      {"hit just within the length", {0, 0, 0}, 129, 9.6f, QueryTriggers::Ignore, "Near", 9.5f},
      {"from past the near ones", {0, 0, 11}, 1u, kInfinity, QueryTriggers::Ignore, "Far", 48.5f},
      {"a layer nothing is on", {0, 0, 0}, 1u << 3, kInfinity, QueryTriggers::Ignore, nullptr, 0},
      {"empty mask", {0, 0, 0}, 0, kInfinity, QueryTriggers::Ignore, nullptr, 0},
      {"triggers on request", {0, 0, 0}, kAllLayers, kInfinity, QueryTriggers::Collide, "Gate", 1.5f},
      {"starting inside a box", {0, 0, 10}, 1u, kInfinity, QueryTriggers::Ignore, "Far", 49.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RaycastHit hit;
    const bool got = physics().Raycast(c.origin, {0, 0, 1}, hit, c.maxDistance, c.mask, c.triggers);
    // ASSERT leaves the whole test on a mismatch, so the hit is not read after an unexpected miss,
    // and the remaining cases do not run.
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Ties the point to the distance for shifted origins too: 11 + 48.5 = 59.5, the front face of
    // "Far".
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-5f);
    EXPECT_EQ(hit.transform, &hit.collider->transform());
    // These boxes have no Rigidbody, on themselves or a parent, so the hit carries a null body.
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

TEST_F(RayLevel, AllHitsCarryTheirOwnDistancesNearestFirst) {
  struct Case {
    const char* label;
    LayerMask mask;
    float maxDistance;
    std::vector<std::pair<std::string, float>> expect;
  };
  const Case cases[] = {
      {"every layer", kAllLayers, kInfinity, {{"Nine", 4.5f}, {"Near", 9.5f}, {"Seven", 14.5f}, {"Far", 59.5f}}},
      {"cut at 20", kAllLayers, 20, {{"Nine", 4.5f}, {"Near", 9.5f}, {"Seven", 14.5f}}},
      {"mask 129", 129, kInfinity, {{"Near", 9.5f}, {"Seven", 14.5f}, {"Far", 59.5f}}},
  };
  // One vector serves all the cases, so a call has to replace what the last one left. The loop
  // below indexes the expected list by hits.size(), and the second case expects three hits after
  // the first case's four.
  std::vector<RaycastHit> hits;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The direction has length 2 on purpose: distances are still expected in world units (4.5, not
    // 2.25), so the ray has to be normalised. The trigger mode is left at its default, which must
    // keep "Gate" out.
    ASSERT_EQ(physics().RaycastAll({0, 0, 0}, {0, 0, 2}, hits, c.maxDistance, c.mask), int(c.expect.size()));
    for (size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].collider->name(), c.expect[i].first);
      EXPECT_NEAR(hits[i].distance, c.expect[i].second, 1e-4f);
    }
  }
}

// The expected distance is 10 less the shape's reach towards the ray: a box 2 deep reaches 1 and
// is hit at 9, a sphere of radius 2 at 8.
TEST_F(PhysicsTest, RaysMeetEveryShapeAtItsSurface) {
  // Each shape alone at the origin, a ray from z = -10 along +z.
  struct Case {
    const char* label;
    std::function<void(GameObject*)> make;
    float x;         // ray offset across
    float distance;  // negative: a miss
  };
  const Case cases[] = {
      {"box", [](GameObject* o) { o->AddComponent<BoxCollider>()->size = {1, 1, 2}; }, 0, 9},
      {"box off centre", [](GameObject* o) { auto* b = o->AddComponent<BoxCollider>(); b->center = {0, 0, 1}; }, 0, 10.5f},
      {"scaled and turned box", [](GameObject* o) {
         // The scale stretches the box to 4 along its own x, and the quarter turn about y lays
         // that side along the ray. Half of 4 is 2, hence a hit at 8; with the turn ignored it
         // would be 9.5.
         o->transform.localScale = {4, 1, 1};
         o->transform.localRotation = math::Euler(0, 90, 0);
         o->AddComponent<BoxCollider>();
       }, 0, 8},
      {"sphere", [](GameObject* o) { o->AddComponent<SphereCollider>()->radius = 2; }, 0, 8},
      {"sphere grazed", [](GameObject* o) { o->AddComponent<SphereCollider>()->radius = 2; }, 2.1f, -1},
      {"upright capsule side", [](GameObject* o) { o->AddComponent<CapsuleCollider>(); }, 0, 9.5f},
      {"capsule along z, cap", [](GameObject* o) { o->AddComponent<CapsuleCollider>()->direction = 2; }, 0, 9},
      {"capsule along z, beside", [](GameObject* o) { o->AddComponent<CapsuleCollider>()->direction = 2; }, 0.6f, -1},
      {"convex hull", [](GameObject* o) {
         // The points are the eight corners of a cube from -1 to 1, so the hull's near face is at
         // z = -1 and the hit at 9.
         auto* m = o->AddComponent<MeshCollider>();
         for (float x : {-1.0f, 1.0f})
           for (float y : {-1.0f, 1.0f})
             for (float z : {-1.0f, 1.0f}) m->points.push_back({x, y, z});
       }, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GameObject* o = Object("Shape", {0, 0, 0});
    c.make(o);
    RaycastHit hit;
    const bool got = physics().Raycast({c.x, 0, -10}, {0, 0, 1}, hit);
    // A negative distance in the table stands for a miss, so its sign alone decides whether a hit
    // is expected.
    ASSERT_EQ(got, c.distance >= 0);
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 0.02f);
      EXPECT_NEAR(hit.normal.z, -1, 0.02f);
    }
    // The shapes take turns at the origin. One left behind could catch the next case's ray, so it
    // is destroyed and a frame is run before the next is made.
    Destroy(o);
    world.Step(1 / 60.0f);
  }
}

TEST_F(PhysicsTest, SphereCastFindsTheGroundBelow) {
  Box("Ground", {0, 0, 0}, {20, 1, 20}, 0);  // top at y = 0.5
  // Spans x from 0.6 to 1.0. The cases starting at x = -5 stay well clear of it and test the
  // ground alone.
  Box("Pole", {0.8f, 2, 0}, Vec3{0.4f}, 4);  // beside the line straight down, top at 2.2

  struct Case {
    const char* label;
    Vec3 origin;
    float radius, maxDistance;
    LayerMask mask;
    const char* expect;
    // How far the sphere's centre travels, not the gap to the surface: from y = 5 with radius 0.5
    // it stops at y = 1, so 4. For the pole, the centre is sqrt(0.49 - 0.36) = 0.36 above the edge
    // at contact, giving about 2.44, before the ground at 3.8.
    float distance;
  };
  const Case cases[] = {
      {"lands on the ground", {-5, 5, 0}, 0.5f, 20, kAllLayers, "Ground", 4},
      {"ground out of reach", {-5, 5, 0}, 0.5f, 3.9f, kAllLayers, nullptr, 0},
      {"ground masked out", {-5, 5, 0}, 0.5f, 20, 1u << 4, nullptr, 0},
      // A ray down the middle misses the pole; the sphere touches its top edge at x = 0.6.
      {"fat sphere clips the pole", {0, 5, 0}, 0.7f, 20, kAllLayers, "Pole", 5 - 2.2f - std::sqrt(0.7f * 0.7f - 0.36f)},
      {"starting in the ground", {-5, 0.6f, 0}, 0.5f, 20, kAllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RaycastHit hit;
    const bool got = physics().SphereCast(c.origin, c.radius, {0, -1, 0}, hit, c.maxDistance, c.mask);
    ASSERT_EQ(got, c.expect != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.collider->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 0.035f);  // sweeps see box edges rounded by up to 4 cm
  }
  RaycastHit hit;
  ASSERT_TRUE(physics().SphereCast({-5, 5, 0}, 0.5f, {0, -1, 0}, hit, 20));
  // The reported point lies on the ground's surface, while the sphere's centre is at y = 1 by
  // then.
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1, 0.01f);
}

// The gaps to the surfaces decide the cases. The box ends at x = 0.5 and the ball starts at 2.5,
// both 1 away from x = 1.5, so radius 1.1 touches them and 0.9 does not.
TEST_F(PhysicsTest, OverlapSphereFindsTouchingColliders) {
  Box("Box", {0, 0, 0}, Vec3{1}, 0);
  Object("Ball", {3, 0, 0}, 2)->AddComponent<SphereCollider>();
  // Direction 0 lays the capsule along x, with its ends at x = -1 and 1. A sphere of 0.5 reaches
  // back to 0.9 from 1.4, but just to 1.1 from 1.6.
  Object("Capsule", {0, 0, 3})->AddComponent<CapsuleCollider>()->direction = 0;
  Box("Trigger", {1.5f, 1, 0}, Vec3{0.5f}, 0)->isTrigger = true;

  struct Case {
    const char* label;
    Vec3 center;
    // The corner cases need true distance, not a test per axis: from (1, 1, 1) the corner at 0.5
    // is 0.87 away, beyond 0.8, though it is within 0.5 on each axis.
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    std::vector<std::string> expect;  // sorted
  };
  const Case cases[] = {
      {"between box and ball", {1.5f, 0, 0}, 1.1f, kAllLayers, QueryTriggers::Ignore, {"Ball", "Box"}},
      {"just short of both", {1.5f, 0, 0}, 0.9f, kAllLayers, QueryTriggers::Ignore, {}},
      {"ball masked out", {1.5f, 0, 0}, 1.1f, 1u, QueryTriggers::Ignore, {"Box"}},
      {"with triggers", {1.5f, 0, 0}, 1.1f, kAllLayers, QueryTriggers::Collide, {"Ball", "Box", "Trigger"}},
      {"capsule end", {1.4f, 0, 3}, 0.5f, kAllLayers, QueryTriggers::Ignore, {"Capsule"}},
      {"past the capsule end", {1.6f, 0, 3}, 0.5f, kAllLayers, QueryTriggers::Ignore, {}},
      {"box corner", {0.9f, 0.9f, 0.9f}, 0.7f, kAllLayers, QueryTriggers::Ignore, {"Box"}},
      {"off the box corner", {1.0f, 1.0f, 1.0f}, 0.8f, kAllLayers, QueryTriggers::Ignore, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> names;
    for (Collider* col : physics().OverlapSphere(c.center, c.radius, c.mask, c.triggers)) names.push_back(col->name());
    // Sorting makes the comparison independent of the order in which colliders are returned, while
    // a collider listed twice would still fail it.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.expect);
    // CheckSphere has to agree with OverlapSphere for the same arguments, empty results included.
    EXPECT_EQ(physics().CheckSphere(c.center, c.radius, c.mask, c.triggers), !c.expect.empty());
  }
}

TEST_F(PhysicsTest, QueriesSeeCollidersMadeOrMovedThisFrame) {
  BoxCollider* box = Box("Crate", {0, 0, 5}, Vec3{1});
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));  // made this frame, no step yet
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);

  world.Step(1 / 60.0f);
  box->transform().SetPosition({0, 0, 8});  // moved in a later frame, after its fixed steps
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);

  // Moved again after a query of the same frame: seen after SyncTransforms, or always with
  // autoSyncTransforms.
  box->transform().SetPosition({0, 0, 3});
  // Carries the new position into the physics side by hand, since a query has already run in this
  // frame.
  physics().SyncTransforms();
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  // Stays on for the rest of the test, so the move below and the layer change after it need no
  // call to SyncTransforms.
  physics().autoSyncTransforms = true;
  box->transform().SetPosition({0, 0, 6});
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);

  // A layer change moves it out of a mask.
  box->gameObject()->layer = 9;
  // The mask takes all layers but 9. The crate still stands on the ray at z = 6, so just its new
  // layer can explain the miss.
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, ~(1u << 9)));
  Destroy(box->gameObject());
  world.Step(1 / 60.0f);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, ChildCollidersReportTheirBodyAndOwnLayer) {
  // A crate body with its own box and a lid on a child object on layer 5.
  GameObject* crate = Object("Crate", {0, 0, 5});
  crate->AddComponent<BoxCollider>();
  // The lid gets no body of its own, so its collider belongs to this one, found through the
  // parent.
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  // Without gravity or angular drag the centre of mass stays put and the spin keeps its rate,
  // which the half turn below relies on.
  body->SetAngularDrag(0);
  GameObject* lid = Object("Lid", {0, 1, 0}, 5, &crate->transform);
  // Object placed the lid at (0, 1, 0) in the world; this puts it 1 above the crate instead, at
  // (0, 1, 5).
  lid->transform.localPosition = {0, 1, 0};
  lid->AddComponent<SphereCollider>()->radius = 0.5f;

  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 1, 0}, {0, 0, 1}, hit, kInfinity, 1u << 5));
  EXPECT_EQ(hit.collider->name(), "Lid");
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(hit.transform, &lid->transform);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_FALSE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, 1u << 5));  // the crate's box is on 0
  ASSERT_TRUE(physics().Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, 1u));
  EXPECT_EQ(hit.collider->name(), "Crate");
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_EQ(lid->GetComponent<SphereCollider>()->attachedRigidbody(), body);

  // The compound turns as one about its centre of mass, which the lid's volume lifts above the
  // crate's middle: half a turn about x takes the lid below it.
  const float lidVolume = 4.0f / 3.0f * math::kPi * 0.125f;
  // Weights the two centres by volume, the crate's 1 at height 0 and the lid's 0.524 at height 1:
  // 0.524 / 1.524 = 0.344.
  const float com = lidVolume / (1 + lidVolume);
  body->SetAngularVelocity({math::kPi, 0, 0});
  // 50 steps of 0.02 s make 1 s, which at pi radians per second is half a turn. Calling Simulate
  // directly keeps the count exact, free of frame lengths.
  for (int i = 0; i < 50; ++i) physics().Simulate(0.02f);
  body->SetAngularVelocity({0, 0, 0});
  // Half a turn takes height y to 2 * com - y: the lid goes from 1 to about -0.31 and the crate
  // from 0 to 0.69.
  EXPECT_NEAR(lid->transform.position().y, 2 * com - 1, 0.03f);
  EXPECT_NEAR(crate->transform.position().y, 2 * com, 0.03f);
  // Aims at the lid's new height, so the query has to follow the pose the simulation produced, not
  // the one the lid was built with.
  ASSERT_TRUE(physics().Raycast({0, 2 * com - 1, 0}, {0, 0, 1}, hit, kInfinity, 1u << 5));
  EXPECT_EQ(hit.collider->name(), "Lid");
}

}  // namespace
}  // namespace physics_test
