// Particles and trails simulate on the game clock without GL.
#include "render/render_fixture.h"

#include "engine/core/json.h"

namespace render_test {
namespace {

struct ParticleTest : WorldFixture {
  // Wraps the component in a scene with a single object at (1, 2, 3) and loads it. Returns null
  // when the object or its system is missing, so callers assert on the result before use.
  ParticleSystem* Make(const std::string& json) {
    world.RegisterSceneJson("Fx", Json::parse(R"({"objects": [{"name": "Fx", "position": [1, 2, 3], "components": [)" + json + "]}]}"));
    EXPECT_TRUE(world.LoadSceneNow("Fx")) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
    GameObject* o = GameObject::Find("Fx");
    return o ? o->GetComponent<ParticleSystem>() : nullptr;
  }
};

TEST_F(ParticleTest, BurstEmitsItsCountOnceThenTheObjectIsDestroyed) {
  ParticleSystem* ps = Make(R"({"type": "ParticleSystem", "duration": 0.5, "startLifetime": [0.3, 0.6],
      "startSpeed": 4, "bursts": [{"time": 0, "count": 30}, {"time": 0.2, "count": 5}], "stopAction": "Destroy",
      "shape": "Sphere", "radius": 0.2})");
  ASSERT_NE(ps, nullptr);
  // The reference turns false once the object is destroyed; the raw ps pointer must not be used
  // after that.
  Ref<GameObject> fx = ps->gameObject();
  EXPECT_EQ(ps->particleCount(), 30);  // the first burst is there on the frame it spawns
  Frame(0.1f);
  EXPECT_EQ(ps->particleCount(), 30);
  // The clock goes from 0.1 to 0.25 s and passes the second burst at 0.2, adding 5. The shortest
  // lifetime is 0.3 s, so none of the first 30 has died yet.
  Frame(0.15f);
  EXPECT_EQ(ps->particleCount(), 35);
  // The farthest a particle can be is the spawn radius 0.2 plus speed 4 for 0.25 s; 0.26 leaves
  // some slack.
  for (const Particle& p : ps->particles()) EXPECT_LT(glm::length(ps->WorldPosition(p) - Vec3{1, 2, 3}), 0.2f + 4 * 0.26f);
  // The last particles are born at 0.2 s and live at most 0.6 s, so one more second is enough.
  for (int i = 0; i < 10 && fx; ++i) Frame(0.1f);  // lifetimes run out after the duration
  EXPECT_FALSE(fx) << "stopAction Destroy should free the effect once its particles are gone";
}

TEST_F(ParticleTest, RateEmitsOverTimeAndLoopsKeepGoing) {
  ParticleSystem* ps = Make(R"({"type": "ParticleSystem", "duration": 1, "looping": true, "rateOverTime": 50,
      "startLifetime": 10, "maxParticles": 1000})");
  ASSERT_NE(ps, nullptr);
  for (int i = 0; i < 30; ++i) Frame(0.1f);  // three loops
  // 50 a second for 3 s gives 150. The 10 s lifetime and the cap of 1000 are chosen so that
  // neither lowers the count.
  EXPECT_NEAR(ps->particleCount(), 150, 2);
  EXPECT_TRUE(ps->isEmitting());
  ps->Stop();
  Frame(0.5f);
  EXPECT_NEAR(ps->particleCount(), 150, 2);  // stopped: no new ones, the old ones live on
  // A system counts as playing while old particles live, even though it no longer emits.
  // Stop(true) below ends it at once.
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop(true);
  EXPECT_FALSE(ps->isPlaying());
}

// Menus run with the game paused: their effects simulate on real time, the level's do not.
TEST_F(ParticleTest, OnlyUnscaledSystemsPlayWhileTheGameIsPaused) {
  for (bool unscaled : {false, true}) {
    SCOPED_TRACE(unscaled ? "unscaled" : "game time");
    ParticleSystem* ps = Make(std::string(R"({"type": "ParticleSystem", "duration": 1, "rateOverTime": 20,
        "startLifetime": 5, "useUnscaledTime": )") + (unscaled ? "true" : "false") + "}");
    ASSERT_NE(ps, nullptr);
    // The pause starts after loading, so the frames that follow are all paused. On real time they
    // make 1 s at 20 a second, so 20 particles; on game time none.
    world.timeScale = 0;
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_NEAR(ps->particleCount(), unscaled ? 20 : 0, 1);
    world.timeScale = 1;
    // Both rounds use the name Fx, so the old scene has to go before Make looks the object up
    // again.
    world.UnloadScene("Fx");
    Frame(0.1f);
  }
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
  ParticleSystem* ps = Make(R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": 500}], "maxParticles": 64})");
  ASSERT_NE(ps, nullptr);
  // No frame is needed: the burst at time 0 is emitted on spawning, already cut from 500 to 64.
  EXPECT_EQ(ps->particleCount(), 64);
}

TEST_F(ParticleTest, OverLifetimeModulesAndGravity) {
  ParticleSystem* ps = Make(R"({"type": "ParticleSystem", "startLifetime": 1, "startSpeed": 0, "startSize": 2,
      "gravity": 1, "bursts": [{"time": 0, "count": 1}], "sizeOverLifetime": [[0, 1], [1, 0]],
      "colorOverLifetime": [[0, "#ffffffff"], [1, "#ff000000"]], "shape": "Box", "boxSize": [0, 0, 0]})");
  ASSERT_NE(ps, nullptr);
  // Half of the 1 s life: size 2 times 0.5 is 1, and alpha and green are both halfway from 1 to 0.
  Frame(0.5f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(ps->SizeOf(p), 1, 0.05f);
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);
  EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 0.02f);
  EXPECT_LT(ps->WorldPosition(p).y, 2 - 1.0f);  // fell about 9.81 * 0.5² m ... with the step it took
}

TEST_F(ParticleTest, LocalSpaceParticlesFollowTheirObject) {
  ParticleSystem* ps = Make(R"({"type": "ParticleSystem", "simulationSpace": "Local", "startSpeed": 0,
      "startLifetime": 5, "bursts": [{"time": 0, "count": 3}], "shape": "Box", "boxSize": [0, 0, 0]})");
  ASSERT_NE(ps, nullptr);
  // The particles spawned at x = 1 with no speed, so only following the object can bring them to
  // 10.
  ps->transform().localPosition = {10, 0, 0};
  Frame(0.1f);
  for (const Particle& p : ps->particles()) EXPECT_NEAR(ps->WorldPosition(p).x, 10, 1e-4f);
}

TEST_F(ParticleTest, BadFieldsRefuseTheScene) {
  world.RegisterSceneJson("Bad", Json::parse(R"({"objects": [{"name": "Fx", "components": [
      {"type": "ParticleSystem", "startSpeed": "fast", "colorOverLifetime": 3, "shape": "Donut"}]}]})"));
  EXPECT_FALSE(world.LoadSceneNow("Bad"));
  // All three bad fields must be reported, so reading cannot stop at the first.
  EXPECT_TRUE(Log::Contains("startSpeed"));
  EXPECT_TRUE(Log::Contains("colorOverLifetime"));
  EXPECT_TRUE(Log::Contains("shape"));
}

TEST_F(ParticleTest, TrailKeepsPointsForItsTimeAndClears) {
  GameObject* o = GameObject::Create("Bullet");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.25f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    // Each step of 1 is well over the minimum distance of 0.1, so no point is skipped for being
    // too close.
    o->transform.localPosition = {0, 0, float(i)};
    Frame(0.05f);
  }
  // Points older than the trail's time are gone: 0.25 s at 0.05 s a frame.
  EXPECT_GE(trail->positionCount(), 5);
  EXPECT_LE(trail->positionCount(), 6);
  EXPECT_EQ(trail->points().back().position, Vec3(0, 0, 9));
  trail->emitting = false;
  // 8 frames make 0.4 s, longer than the 0.25 s a point lasts, so the trail runs empty without
  // Clear.
  for (int i = 0; i < 8; ++i) Frame(0.05f);
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  Frame(0.05f);
  // Clear must empty the trail at once, with no frame in between.
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

}  // namespace
}  // namespace render_test
