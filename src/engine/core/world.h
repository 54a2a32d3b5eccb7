#pragma once
// The world: loaded scenes, the frame loop, the clocks, routines and tweens.
//
// One frame (World::Step), phase by phase:
//   SceneChanges  advance the clocks by the injected real frame time, then apply the scene loads
//                 and unloads asked for during the last frame (Awake, OnEnable, sceneLoaded)
//   BeginFrame    systems, in their declared order: input, UI event routing, physics
//   FixedSteps    fixed steps of 0.02 s of scaled time (physics, trigger and contact reports),
//                 then every system's AfterFixedSteps (physics interpolates its bodies)
//   Updates       Start for components not yet started, then Update
//   Routines      staged routines that are due
//   Tweens        tweens on game and real time
//   LateUpdates   LateUpdate
//   Render        systems' Render: audio, then the renderer
//   Destruction   everything marked during the frame (OnDisable, OnDestroy, children first)
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/frame_profile.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/serialize.h"
#include "engine/core/tween.h"

namespace eng {

struct TemplateCopies;  // template_copy.cpp

/// Gradient sky drawn behind everything.
struct Skybox {
  std::string name = "Default Sky";
  Color top{0.33f, 0.58f, 0.90f, 1};
  Color horizon{0.78f, 0.89f, 0.98f, 1};
  Color bottom{0.55f, 0.60f, 0.62f, 1};
  void Read(Fields& f);
  bool operator==(const Skybox&) const = default;
};

enum class AmbientMode { Trilight, Flat };

/// Lighting and sky of one scene; the active scene's settings are the ones drawn.
struct RenderSettings {
  Skybox skybox;
  AmbientMode ambientMode = AmbientMode::Trilight;
  Color ambientSkyColor{0.62f, 0.70f, 0.82f, 1};
  Color ambientEquatorColor{0.55f, 0.55f, 0.52f, 1};
  Color ambientGroundColor{0.35f, 0.32f, 0.28f, 1};
  Color subtractiveShadowColor{0.42f, 0.48f, 0.62f, 1};
  bool fog = false;
  Color fogColor{0.78f, 0.86f, 0.95f, 1};
  float fogStart = 60, fogEnd = 220;
  void Read(Fields& f);
};

class Scene {
 public:
  std::string name;
  RenderSettings renderSettings;
  bool isLoaded() const { return loaded_; }
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  std::vector<GameObject*> RootObjects() const;
  /// Root object by name, or a path "Root/Child".
  GameObject* Find(const std::string& path) const;

 private:
  friend class World;
  friend class Transform;
  friend class GameObject;
  friend void DontDestroyOnLoad(GameObject* obj);
  friend std::vector<std::unique_ptr<GameObject>>* SiblingsOf(const Transform& t);
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

/// Where an engine system runs within each phase of the frame: lower first, equal in the order
/// they were added.
enum class SystemOrder : int { Input = 0, UiEvents = 10, Physics = 20, Default = 50, Audio = 80, Renderer = 100 };

/// Work that is not a component but runs in the frame: input, physics, rendering, audio.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual SystemOrder Order() const { return SystemOrder::Default; }
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  /// Once a frame after the fixed steps, also in a frame that had none.
  virtual void AfterFixedSteps() {}
  virtual void Render() {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  /// The world being run; there is one at a time.
  static World& Current();
  static bool Exists();

  /// Runs one frame; `realDeltaTime` is the real time since the last frame (the injected clock).
  void Step(float realDeltaTime);

  /// Records each frame's time per phase into `profile` (nullptr: none, the default). The
  /// caller owns the profile; time it adds between two steps (the buffer swap) counts in the
  /// frame before.
  void SetFrameProfile(FrameProfile* profile) { frameProfile_ = profile; }
  FrameProfile* frameProfile() const { return frameProfile_; }

  /// The part of the frame being run (Idle between frames).
  enum class Phase { Idle, SceneChanges, BeginFrame, FixedSteps, Updates, Routines, Tweens, LateUpdates, Render, Destruction };
  Phase phase() const { return phase_; }

  // clocks
  float timeScale = 1;
  /// Holds game time still (a pause, an advertisement): the time scale reads 0 while held, and
  /// what Time::SetTimeScale asks for meanwhile (0 included) is what it comes back to.
  void HoldTime(bool held) {
    if (held == timeHeld_) return;
    timeHeld_ = held;
    if (held) {
      wantedTimeScale_ = timeScale;
      timeScale = 0;
    } else {
      timeScale = wantedTimeScale_;
    }
  }
  bool timeHeld() const { return timeHeld_; }
  /// The time scale the game asks for: applied at once unless time is held.
  void SetTimeScale(float s) {
    if (timeHeld_) wantedTimeScale_ = s;
    else timeScale = s;
  }
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double realtime() const { return realtime_; }
  int frameCount() const { return frameCount_; }
  int targetFrameRate = 60;
  int displayRefreshRate = 60;   // set by the platform from the current display mode
  static constexpr float kFixedDeltaTime = 0.02f;
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  bool inFixedStep() const { return inFixedStep_; }
  /// How far this frame's time lies past the last fixed step, in steps (0..1): what physics
  /// interpolates its bodies by.
  float fixedStepFraction() const { return std::clamp(float(fixedAccumulator_ / kFixedDeltaTime), 0.0f, 1.0f); }
  /// A long stall runs at most this many fixed steps in one frame and drops the rest.
  static constexpr int kMaxFixedStepsPerFrame = 8;

  // scenes
  /// Asks for a scene from data/scenes/<name>.json; it comes up at the start of the next frame.
  void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Loads a scene at once (start-up and tests); false and log lines when it is refused.
  /// Between frames only (inside the frame it is refused with an error): components ask with LoadScene.
  bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Unloads a loaded scene at the start of the next frame.
  void UnloadScene(const std::string& name);
  Scene* ActiveScene() const { return active_; }
  bool SetActiveScene(Scene* s);
  Scene* GetScene(const std::string& name) const;
  std::vector<Scene*> Scenes() const;
  Scene* DontDestroyScene() { return dontDestroy_.get(); }
  /// Raised after a scene has come up (its objects awake): scene and mode.
  Event<Scene*, LoadSceneMode> sceneLoaded;
  /// Raised when a scene load is refused (its problems are logged): the scene's name.
  Event<const std::string&> sceneRefused;
  /// Every scene a load refused in this world, in order: a run without a window ends on one.
  const std::vector<std::string>& RefusedScenes() const { return refusedScenes_; }
  /// Scene JSON given by code instead of a file (tests, fixtures).
  void RegisterSceneJson(const std::string& name, Json json);
  /// Whether a scene of that name can be loaded (a file in scenes/ or registered JSON).
  bool SceneExists(const std::string& name) const;
  /// Builds every scene of the data folder (and every registered one) without waking anything,
  /// so that start-up refuses designer data a later scene load would refuse; nothing is kept.
  bool CheckScenes(std::vector<std::string>& errors);
  /// Folder holding scenes/, templates/ and assets/.
  std::string dataRoot;

  /// Builds a copy of a template under `parent` (or as a root of the active scene).
  GameObject* Instantiate(const std::string& templateName, Transform* parent = nullptr);
  GameObject* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// What the first build of each template made, kept for copying later instances (retries and
  /// level changes build the same templates again); forgotten when the templates change.
  TemplateCopies& templateCopies() { return *templateCopies_; }

  // systems
  /// Adds a system at its Order(); systems of the same order run in the order they were added.
  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s) { std::erase(systems_, s); }

  // routines
  RoutineId StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component* owner);
  size_t RoutineCount() const;

  TweenManager& tweens() { return tweens_; }

  /// Tells components the application was paused or resumed / is quitting.
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  /// Frees every scene now (end of run, tests). Between frames only, like LoadSceneNow.
  void Shutdown();

  // internals used by objects
  void OnObjectActivated(GameObject* o);
  void OnObjectDeactivated(GameObject* o);
  void MarkDestroy(GameObject* o);
  void MarkDestroy(Component* c);
  void DestroyLater(GameObject* o, float delay);
  void AwakeComponent(Component* c);
  void AwakeTree(GameObject* o);
  template <typename F> void ForEachObject(F&& fn, bool includeInactive) const;

 private:
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    bool unload = false;
  };
  /// `remember`: a real load, whose objects later loads of the scene copy.
  bool BuildScene(const std::string& name, std::unique_ptr<Scene>& out, std::vector<std::string>& errors, bool remember);
  bool LoadSceneAtOnce(const std::string& name, LoadSceneMode mode);
  // The phases of Step, in the order they run.
  void AdvanceClocks(float realDeltaTime);
  void ApplySceneRequests();
  void RunSystemsBeginFrame();
  void RunFixedSteps();
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunTweens();
  void RunLateUpdates();
  void RunSystemsRender();
  void FlushDestroyed();
  template <typename Hook> void ForEachSystem(Hook hook);
  void DestroyNow(GameObject* o);
  void DestroyComponentNow(Component* c);
  void CompactComponents();
  void TearDown(Scene* s);
  Json* SceneJson(const std::string& name, std::string& file, std::string& error);

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dontDestroy_;
  Scene* active_ = nullptr;
  std::vector<PendingLoad> pending_;
  std::vector<std::string> refusedScenes_;
  std::map<std::string, Json> sceneJson_;  // parsed scene files and registered fixtures
  std::vector<Component*> components_;     // awake components in creation order
  std::vector<Component*> pendingStart_;
  // Held as references: a scene unloaded before the flush frees what was marked in it.
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<std::pair<double, Ref<GameObject>>> delayedDestroy_;
  std::vector<std::unique_ptr<RoutineTask>> routines_;
  std::vector<EngineSystem*> systems_;
  TweenManager tweens_;
  std::unique_ptr<TemplateCopies> templateCopies_;
  bool componentsDirty_ = false;
  bool inFixedStep_ = false;
  Phase phase_ = Phase::Idle;
  FrameProfile* frameProfile_ = nullptr;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, realtime_ = 0;
  double fixedAccumulator_ = 0;
  int frameCount_ = 0;
  int nextRoutineId_ = 0;
  bool timeHeld_ = false;
  float wantedTimeScale_ = 1;
};

/// Game-facing clock reads of the current world.
namespace Time {
inline float timeScale() { return World::Current().timeScale; }
inline void SetTimeScale(float s) { World::Current().SetTimeScale(s); }
inline float deltaTime() { return World::Current().deltaTime(); }
inline float unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
inline float time() { return float(World::Current().time()); }
inline float realtimeSinceStartup() { return float(World::Current().realtime()); }
inline int frameCount() { return World::Current().frameCount(); }
}  // namespace Time

/// The render settings of the active scene (what is drawn).
RenderSettings& CurrentRenderSettings();

/// One seeded generator for the whole game; a run with a given seed is reproducible.
namespace Random {
void Seed(uint32_t seed);
/// Integer in min..max-1 (min when max <= min).
int Range(int min, int maxExclusive);
/// Float in min..max inclusive.
float Range(float min, float max);
float Value();
Vec3 InsideUnitSphere();
Vec2 InsideUnitCircle();
Vec3 OnUnitSphere();
}  // namespace Random

/// Runs `fn` on every object of every loaded scene, depth first.
template <typename F>
void World::ForEachObject(F&& fn, bool includeInactive) const {
  std::function<void(GameObject*)> visit = [&](GameObject* o) {
    if (!includeInactive && !o->activeInHierarchy()) return;
    fn(o);
    for (Transform* c : o->transform.Children()) visit(c->gameObject());
  };
  for (const auto& s : scenes_)
    for (const auto& r : s->roots_) visit(r.get());
  for (const auto& r : dontDestroy_->roots_) visit(r.get());
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  World::Current().ForEachObject([&](GameObject* o) {
    for (const auto& c : o->Components())
      if (T* t = c->As<T>()) out.push_back(t);
  }, includeInactive);
  return out;
}

template <typename T>
T* FindObjectOfType(bool includeInactive) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace eng
