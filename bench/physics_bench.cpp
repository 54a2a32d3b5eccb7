// Physics costs the game budgets for: a frame's worth of sniper and AI rays against a level,
// and a step with a field of fallen soldiers.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <random>

#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/physics/physics.h"

using namespace eng;

namespace {

constexpr int kLevelBoxes = 300;
constexpr int kRays = 200;
constexpr float kRayLength = 50;

struct BoxSpec {
  Vec3 position, size;
  float yaw;
  int layer;
};

// A 160 m square level: ground, then buildings, walls and crates of 0.5–12 m; a few on the
// cover-exit layer 9 and some on a "props" layer 3.
std::vector<BoxSpec> LevelBoxes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-80, 80), unit(0, 1);
  std::vector<BoxSpec> boxes;
  boxes.push_back({{0, -0.5f, 0}, {160, 1, 160}, 0, 0});
  while (int(boxes.size()) < kLevelBoxes) {
    const float kind = unit(rng);
    Vec3 size = kind < 0.2f ? Vec3{6 + 6 * unit(rng), 4 + 8 * unit(rng), 6 + 6 * unit(rng)}   // building
                : kind < 0.5f ? Vec3{4 + 6 * unit(rng), 1 + unit(rng), 0.3f}                  // wall
                              : Vec3{0.5f + unit(rng)};                                        // crate
    const int layer = kind > 0.97f ? 9 : kind > 0.8f ? 3 : 0;
    boxes.push_back({{pos(rng), size.y / 2, pos(rng)}, size, 360 * unit(rng), layer});
  }
  return boxes;
}

// Rays from above and inside the level towards points around it, as the sniper and the squad's
// line-of-sight checks cast them.
struct Ray {
  Vec3 origin, direction;
};
std::vector<Ray> LevelRays() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-70, 70), unit(0, 1);
  std::vector<Ray> rays;
  for (int i = 0; i < kRays; ++i) {
    const Vec3 from{pos(rng), 1 + 30 * unit(rng), pos(rng)};
    const Vec3 to{from.x + 60 * (unit(rng) - 0.5f), 1.5f * unit(rng), from.z + 60 * (unit(rng) - 0.5f)};
    rays.push_back({from, glm::normalize(to - from)});
  }
  return rays;
}

struct Level {
  World world;
  Level() {
    world.RegisterSceneJson("Level", Json::parse(R"({"objects": []})"));
    world.LoadSceneNow("Level");
    for (const BoxSpec& b : LevelBoxes()) {
      GameObject* o = GameObject::Create("Box");
      o->layer = b.layer;
      o->transform.SetPosition(b.position);
      o->transform.SetRotation(math::Euler(0, b.yaw, 0));
      o->AddComponent<BoxCollider>()->size = b.size;
    }
    world.Step(1 / 60.0f);
  }
};

void RunRays(benchmark::State& state, LayerMask mask) {
  Level level;
  const std::vector<Ray> rays = LevelRays();
  PhysicsWorld& physics = Physics();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays) {
      RaycastHit hit;
      hits += physics.Raycast(r.origin, r.direction, hit, kRayLength, mask);
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.counters["per_ray"] = benchmark::Counter(kRays, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Raycast200AllLayers(benchmark::State& state) { RunRays(state, kAllLayers); }
BENCHMARK(BM_Raycast200AllLayers)->Unit(benchmark::kMicrosecond);

void BM_Raycast200Masked(benchmark::State& state) { RunRays(state, ~((1u << 3) | (1u << 9))); }
BENCHMARK(BM_Raycast200Masked)->Unit(benchmark::kMicrosecond);

void BM_RaycastAll200(benchmark::State& state) {
  Level level;
  const std::vector<Ray> rays = LevelRays();
  std::vector<RaycastHit> hits;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const Ray& r : rays) total += Physics().RaycastAll(r.origin, r.direction, hits, kRayLength);
    benchmark::DoNotOptimize(total);
  }
  state.counters["hits"] = double(total);
}
BENCHMARK(BM_RaycastAll200)->Unit(benchmark::kMicrosecond);

// What the level costs each fixed step with nothing moving: reading 300 static poses.
void BM_StepStaticLevel(benchmark::State& state) {
  Level level;
  for (auto _ : state) Physics().Simulate(World::kFixedDeltaTime);
  state.counters["colliders"] = Physics().ColliderCount();
}
BENCHMARK(BM_StepStaticLevel)->Unit(benchmark::kMicrosecond);

// For comparison: the same level and rays through Bullet's own closest-hit ray test.
void BM_PlainBulletRaycast200(benchmark::State& state) {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld cw(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const BoxSpec& b : LevelBoxes()) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), b.yaw * math::kDeg2Rad), btVector3(b.position.x, b.position.y, b.position.z)));
    cw.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  cw.updateAabbs();
  const std::vector<Ray> rays = LevelRays();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& r : rays) {
      const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
      const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cw.rayTest(from, to, cb);
      hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  for (auto& o : objects) cw.removeCollisionObject(o.get());
}
BENCHMARK(BM_PlainBulletRaycast200)->Unit(benchmark::kMicrosecond);

// ---- ragdolls ----

struct Bone {
  const char* name;
  int parent;   // index into the table, -1 for the hips
  Vec3 local;   // the joint: the bone's origin in its parent's frame
  char shape;   // b box, s sphere, c capsule
  Vec3 size;    // box size; (radius, height, axis) for a capsule; (radius) for a sphere
  Vec3 center;  // the collider reaches from the joint outwards
};

// The eleven bones of a soldier's ragdoll, standing.
const Bone kSkeleton[] = {
    {"Hips", -1, {0, 0, 0}, 'b', {0.32f, 0.2f, 0.2f}, {0, 0, 0}},
    {"Spine", 0, {0, 0.1f, 0}, 'b', {0.34f, 0.4f, 0.2f}, {0, 0.2f, 0}},
    {"Head", 1, {0, 0.42f, 0}, 's', {0.11f, 0, 0}, {0, 0.12f, 0}},
    {"UpperArm.L", 1, {-0.2f, 0.36f, 0}, 'c', {0.06f, 0.3f, 0}, {-0.15f, 0, 0}},
    {"LowerArm.L", 3, {-0.3f, 0, 0}, 'c', {0.05f, 0.28f, 0}, {-0.14f, 0, 0}},
    {"UpperArm.R", 1, {0.2f, 0.36f, 0}, 'c', {0.06f, 0.3f, 0}, {0.15f, 0, 0}},
    {"LowerArm.R", 5, {0.3f, 0, 0}, 'c', {0.05f, 0.28f, 0}, {0.14f, 0, 0}},
    {"UpperLeg.L", 0, {-0.1f, -0.1f, 0}, 'c', {0.08f, 0.42f, 1}, {0, -0.21f, 0}},
    {"LowerLeg.L", 7, {0, -0.43f, 0}, 'c', {0.06f, 0.42f, 1}, {0, -0.21f, 0}},
    {"UpperLeg.R", 0, {0.1f, -0.1f, 0}, 'c', {0.08f, 0.42f, 1}, {0, -0.21f, 0}},
    {"LowerLeg.R", 9, {0, -0.43f, 0}, 'c', {0.06f, 0.42f, 1}, {0, -0.21f, 0}},
};

GameObject* MakeRagdoll(Vec3 at, float yaw) {
  std::vector<GameObject*> bones;
  for (const Bone& b : kSkeleton) {
    GameObject* o = GameObject::Create(b.name, b.parent < 0 ? nullptr : &bones[b.parent]->transform);
    if (b.parent < 0) {
      o->transform.SetPosition(at);
      o->transform.SetRotation(math::Euler(0, yaw, 0));
    } else {
      o->transform.localPosition = b.local;
    }
    Collider* collider = nullptr;
    if (b.shape == 'b') {
      auto* c = o->AddComponent<BoxCollider>();
      c->size = b.size;
      collider = c;
    } else if (b.shape == 's') {
      auto* c = o->AddComponent<SphereCollider>();
      c->radius = b.size.x;
      collider = c;
    } else {
      auto* c = o->AddComponent<CapsuleCollider>();
      c->radius = b.size.x;
      c->height = b.size.y;
      c->direction = int(b.size.z);
      collider = c;
    }
    collider->center = b.center;
    o->AddComponent<Rigidbody>()->SetMass(b.parent < 0 ? 12 : 4);
    if (b.parent >= 0) {
      auto* j = o->AddComponent<CharacterJoint>();
      j->connectedBody = bones[b.parent]->GetComponent<Rigidbody>();
      j->axis = glm::normalize(b.center);
      j->swingAxis = {0, 0, 1};
    }
    bones.push_back(o);
  }
  return bones[0];
}

void BM_StepWith10LooseRagdolls(benchmark::State& state) {
  World world;
  world.RegisterSceneJson("Field", Json::parse(R"({"objects": []})"));
  world.LoadSceneNow("Field");
  GameObject* ground = GameObject::Create("Ground");
  ground->transform.SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
  std::vector<GameObject*> dolls;
  for (int i = 0; i < 10; ++i) dolls.push_back(MakeRagdoll({float(i % 5) * 2.5f - 5, 1.4f + 0.3f * float(i % 3), float(i / 5) * 3 - 1.5f}, 36.0f * i));
  // Remember the poses to drop them again, so every timed step has the bodies in motion.
  std::vector<std::pair<Transform*, std::pair<Vec3, Quat>>> start;
  for (GameObject* d : dolls)
    for (Rigidbody* rb : d->GetComponentsInChildren<Rigidbody>()) start.push_back({&rb->transform(), {rb->transform().localPosition, rb->transform().localRotation}});
  PhysicsWorld& physics = Physics();
  physics.SyncTransforms();
  int step = 0;
  for (auto _ : state) {
    if (++step % 100 == 0) {  // two seconds in: they lie still, so drop them again, untimed
      for (auto& [t, pose] : start) {
        t->localPosition = pose.first;
        t->localRotation = pose.second;
        t->gameObject()->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
        t->gameObject()->GetComponent<Rigidbody>()->SetAngularVelocity({0, 0, 0});
      }
      physics.SyncTransforms();
    }
    const auto t0 = std::chrono::steady_clock::now();
    world.Step(World::kFixedDeltaTime);  // one frame, one fixed step
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["bodies"] = physics.BodyCount();
  state.counters["joints"] = physics.JointCount();
  // A step that is fast because the dolls flew apart or sank would prove nothing.
  for (const auto& [t, pose] : start) {
    const Vec3 p = t->position();
    if (!(p.y > -0.2f && p.y < 3 && std::abs(p.x) < 20 && std::abs(p.z) < 20)) state.SkipWithError("a ragdoll came apart");
  }
}
BENCHMARK(BM_StepWith10LooseRagdolls)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
