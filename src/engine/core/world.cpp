/*
 * Runs the one live world: its clocks, scenes, component lifecycle, coroutines, deferred
 * destruction and random numbers. Step drives a frame in fixed phases, and the code in a phase
 * mostly asks for changes through queues, so scene requests wait for the start of a frame and
 * destroyed objects for its end. Scenes are built whole from JSON, or copied from an earlier
 * build, before a single Awake runs, and a scene with errors never replaces a loaded one.
 * Components sit in one flat list whose slots are nulled on destruction and compacted only outside
 * the update loops. Calls that would free running code are refused unless the phase is Idle.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scene_builder.h"
#include "engine/core/template_copy.h"

namespace eng {

namespace {

// An installed game keeps its data beside its program (<prefix>/bin/longshot reads
// <prefix>/share/longshot), so an install moved to another prefix still finds it. A program run
// from a build folder has nothing there and reads the checkout's data/.
std::string DefaultDataRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("LONGSHOT_DATA"); env && *env) return env;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path installed = program.parent_path().parent_path() / "share" / "longshot";
    // Testing for the scenes folder, not just its parent, keeps an unrelated or half-made share
    // folder from being taken as the data. The overload with ec answers false on an error instead
    // of throwing.
    if (fs::is_directory(installed / "scenes", ec)) return installed.string();
  }
  return std::string(LONGSHOT_SOURCE_DIR) + "/data";
}

}  // namespace

// One started coroutine. root is the outermost frame, owned and destroyed here; leaf is the frame
// that last suspended, the one to resume, and is not owned. The root's promise holds a raw pointer
// back to this struct, so it must not move: routines_ keeps it behind a unique_ptr.
struct RoutineTask {
  RoutineId id = 0;
  std::weak_ptr<LifeToken> ownerLife;
  const Component* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind kind = WaitKind::None;
  double target = 0;
  std::function<bool()> predicate;
  // Set while the coroutine is executing. RunRoutines does not erase such a task, since that would
  // destroy a frame still in use.
  bool running = false;
  bool stop = false;
  ~RoutineTask() {
    if (root) root.destroy();
  }
};

namespace {
World* gCurrent = nullptr;  // the one world being run
}

// Turns a relative wait into an absolute deadline that RunRoutines compares with the clocks. A
// wait of 1 frame asked in frame 10 gets target 11: the Routines phase of frame 10 passes over it
// and that of frame 11 resumes it.
void WaitFor::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  assert(task && "a routine must be started with StartCoroutine");
  World& w = World::Current();
  task->leaf = h;
  task->kind = kind;
  task->predicate = predicate;
  switch (kind) {
    case WaitKind::Frames: task->target = w.frameCount() + amount; break;
    case WaitKind::GameTime: task->target = w.time() + amount; break;
    case WaitKind::RealTime: task->target = w.realtime() + amount; break;
    // Until has no deadline; its predicate alone decides when to go on.
    default: task->target = 0; break;
  }
}

// ---- render settings ----

void Skybox::Read(Fields& f) {
  f("name", name);
  f("top", top);
  f("horizon", horizon);
  f("bottom", bottom);
}

void RenderSettings::Read(Fields& f) {
  f("skybox", skybox);
  std::string mode;
  f("ambientMode", mode);
  // A missing mode means Trilight. An unknown one is reported and leaves ambientMode as it was.
  if (mode == "Flat") ambientMode = AmbientMode::Flat;
  else if (mode.empty() || mode == "Trilight") ambientMode = AmbientMode::Trilight;
  else f.Error("ambientMode must be \"Trilight\" or \"Flat\"");
  f("ambientSkyColor", ambientSkyColor);
  f("ambientEquatorColor", ambientEquatorColor);
  f("ambientGroundColor", ambientGroundColor);
  f("subtractiveShadowColor", subtractiveShadowColor);
  f("fog", fog);
  f("fogColor", fogColor);
  f("fogStart", fogStart);
  f("fogEnd", fogEnd);
}

RenderSettings& CurrentRenderSettings() {
  // Shared by callers that have no world or active scene; values written to it stay for later
  // callers and are not carried into a scene loaded afterwards.
  static RenderSettings fallback;
  if (!World::Exists() || !World::Current().ActiveScene()) return fallback;
  return World::Current().ActiveScene()->renderSettings;
}

// ---- Scene ----

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

// For "A/B/C" the root must be named "A" and "B/C" is looked up below it. Root names may repeat: a
// root without the rest of the path is passed over and the next one of that name is tried.
GameObject* Scene::Find(const std::string& path) const {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name != first) continue;
    if (slash == std::string::npos) return r.get();
    if (Transform* t = r->transform.Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// ---- World ----

World::World() {
  assert(!gCurrent && "only one world runs at a time");
  gCurrent = this;
  dontDestroy_ = std::make_unique<Scene>();
  dontDestroy_->name = "DontDestroyOnLoad";
  dontDestroy_->loaded_ = true;
  templateCopies_ = NewTemplateCopies();
  dataRoot = DefaultDataRoot();
}

World::~World() {
  Shutdown();
  routines_.clear();
  tweens_.Clear();
  // Cleared last, so that destructors run by the freed coroutine frames and tween callbacks can
  // still reach World::Current.
  gCurrent = nullptr;
}

World& World::Current() {
  assert(gCurrent && "no world is running");
  return *gCurrent;
}

bool World::Exists() { return gCurrent != nullptr; }

// The order of the phases is a contract. Clocks move before scenes change, so Awake in a new scene
// sees this frame's time; starts come right before updates, so a component's first Update follows
// its Start; destruction is last, so an object marked during the frame stays valid through
// rendering. While phase_ is not Idle, LoadSceneNow and Shutdown refuse to run.
void World::Step(float realDeltaTime) {
  if (frameProfile_) frameProfile_->EndFrame();  // the last frame, with what was timed after it
  PhaseTimer timer(frameProfile_);
  phase_ = Phase::SceneChanges;
  AdvanceClocks(realDeltaTime);
  ApplySceneRequests();
  timer.Lap("scene_changes");
  phase_ = Phase::BeginFrame;
  RunSystemsBeginFrame();
  timer.Lap("begin_frame");
  phase_ = Phase::FixedSteps;
  RunFixedSteps();
  timer.Lap("fixed_steps");
  phase_ = Phase::Updates;
  RunStarts();
  RunUpdates();
  timer.Lap("updates");
  phase_ = Phase::Routines;
  RunRoutines();
  timer.Lap("routines");
  phase_ = Phase::Tweens;
  RunTweens();
  timer.Lap("tweens");
  phase_ = Phase::LateUpdates;
  RunLateUpdates();
  timer.Lap("late_updates");
  phase_ = Phase::Render;
  RunSystemsRender();
  timer.Lap("render");
  phase_ = Phase::Destruction;
  FlushDestroyed();
  timer.Lap("destruction");
  phase_ = Phase::Idle;
}

void World::AddSystem(EngineSystem* s) {
  // After every system of the same or an earlier order, so equal orders keep the order added.
  auto at = std::find_if(systems_.begin(), systems_.end(), [&](EngineSystem* e) { return int(e->Order()) > int(s->Order()); });
  systems_.insert(at, s);
}

// A system may add or remove systems from its hooks: walk a copy.
template <typename Hook>
void World::ForEachSystem(Hook hook) {
  // A system removed during the walk is still called from the copy, so it must outlive the walk.
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) hook(*s);
}

void World::AdvanceClocks(float realDeltaTime) {
  ++frameCount_;
  unscaledDeltaTime_ = realDeltaTime;
  // With a timeScale of 0.5 a real step of 0.02 s advances game time by 0.01 s; with 0 game time
  // stands still while realtime_ and frameCount_ go on.
  deltaTime_ = realDeltaTime * timeScale;
  realtime_ += realDeltaTime;
  time_ += deltaTime_;
}

void World::RunSystemsBeginFrame() {
  ForEachSystem([](EngineSystem& s) { s.BeginFrame(); });
}

void World::RunFixedSteps() {
  fixedAccumulator_ += deltaTime_;
  int steps = 0;
  // Spends the accumulated game time in whole steps and keeps the rest for the next frame: were
  // the step 0.02 s, 0.05 s would give two steps and leave 0.01 s. The small tolerance keeps
  // rounding from putting off a step that is due, so the rest may end slightly below zero.
  while (fixedAccumulator_ >= kFixedDeltaTime - 1e-6 && steps < kMaxFixedStepsPerFrame) {
    inFixedStep_ = true;
    ForEachSystem([](EngineSystem& s) { s.FixedStep(kFixedDeltaTime); });
    inFixedStep_ = false;
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;  // a long stall: drop the backlog rather than spiral
  ForEachSystem([](EngineSystem& s) { s.AfterFixedSteps(); });
}

// Components added during the loop wait for the next frame; destroyed ones leave a null slot.
void World::RunUpdates() {
  // The count is taken once and slots are read by index because Awake may append to components_
  // and reallocate it. Nothing compacts the list during this phase, so an index keeps meaning the
  // same component.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) c->Update();
  }
}

void World::RunTweens() { tweens_.Update(deltaTime_, unscaledDeltaTime_); }

void World::RunLateUpdates() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
}

void World::RunSystemsRender() {
  ForEachSystem([](EngineSystem& s) { s.Render(); });
}

void World::RunStarts() {
  // The size is read anew on each turn, so a component added by another's Start is started in the
  // same pass. One that is inactive or disabled stays in the list and is tried again next frame.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
  std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });
}

// ---- lifecycle ----

void World::AwakeComponent(Component* c) {
  if (c->awoken_ || c->destroying_) return;
  // Set before the callback so that a nested activation cannot awaken the component twice.
  c->awoken_ = true;
  c->worldIndex_ = int(components_.size());
  components_.push_back(c);
  pendingStart_.push_back(c);
  // Awake may free the component itself; the token tells this without touching the freed memory.
  std::weak_ptr<LifeToken> life = c->Life();
  c->Awake();
  if (life.expired()) return;
  // enabledCalled_ pairs the callbacks: OnEnable runs only when it is false, OnDisable only when
  // it is true. Awake may already have switched the component off or triggered OnEnable, hence the
  // fresh look at the flags.
  if (c->enabled_ && !c->enabledCalled_ && c->owner_->activeInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void World::OnObjectActivated(GameObject* o) {
  // Index loop: Awake may add components to the same object.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // An earlier callback may have deactivated the object; the remaining components then wait for
    // the next activation.
    if (!o->activeInHierarchy()) return;
    if (!c->awoken_) {
      AwakeComponent(c);
    } else if (c->enabled_ && !c->enabledCalled_ && !c->destroying_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

void World::OnObjectDeactivated(GameObject* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // Routines stop for good, also those of a disabled component; activating the object again does
    // not resume them.
    StopRoutines(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

void World::AwakeTree(GameObject* o) { o->PropagateActive(true); }

// Only queues the object, which FlushDestroyed tears down later. Marking it twice in a frame is
// harmless, as the second reference no longer resolves once the first has freed it.
void World::MarkDestroy(GameObject* o) {
  if (!o || o->destroying_) return;
  destroyObjects_.push_back(o);
}

void World::MarkDestroy(Component* c) {
  if (!c || c->destroying_) return;
  destroyComponents_.push_back(c);
}

// The delay counts game time, so it stands still while timeScale is 0.
void World::DestroyLater(GameObject* o, float delay) { delayedDestroy_.push_back({time_ + delay, Ref<GameObject>(o)}); }

// Teardown callbacks for a subtree, children first, then the object itself.
static void CollectPostOrder(GameObject* o, std::vector<Ref<GameObject>>& out) {
  for (Transform* c : o->transform.Children()) CollectPostOrder(c->gameObject(), out);
  out.push_back(o);
}

// Runs the teardown callbacks once but does not free the component; the caller does that.
// OnDestroy is skipped for a component that never had its Awake.
void World::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  c->destroying_ = true;
  StopRoutines(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  if (c->worldIndex_ >= 0 && c->worldIndex_ < int(components_.size()) && components_[c->worldIndex_] == c) {
    // Nulled, not erased: erasing would shift the later slots and make the worldIndex_ of their
    // components wrong.
    components_[c->worldIndex_] = nullptr;
    componentsDirty_ = true;
  }
  std::erase(pendingStart_, c);
}

void World::DestroyNow(GameObject* o) {
  std::vector<Ref<GameObject>> order;
  CollectPostOrder(o, order);
  for (auto& r : order) {
    GameObject* g = r.Get();
    // A callback of an object earlier in the order may have freed this one.
    if (!g) continue;
    g->destroying_ = true;
    for (size_t i = 0; i < g->components_.size(); ++i) DestroyComponentNow(g->components_[i].get());
    g->activeInHierarchy_ = false;
  }
  // The post-order list ends with the object itself, so an empty last reference means that it is
  // already gone.
  if (!order.back()) return;
  // Free: take the object out of whatever owns it.
  if (auto* list = SiblingsOf(o->transform)) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == o; });
    if (it != list->end()) {
      // Taken out of the list before it is freed, so destructors do not run in the middle of the
      // erase.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      list->erase(it);
      doomed.reset();
    }
  }
}

void World::FlushDestroyed() {
  for (auto& [when, ref] : delayedDestroy_)
    if (when <= time_ + 1e-9 && ref) MarkDestroy(ref.Get());
  std::erase_if(delayedDestroy_, [&](const auto& e) { return e.first <= time_ + 1e-9 || !e.second; });

  // OnDestroy may destroy more; keep going until nothing is left.
  for (int guard = 0; guard < 64 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++guard) {
    // The queues are moved into references and emptied before any callback runs. What OnDestroy
    // marks lands in the fresh queues and is handled by the next pass; after 64 passes the
    // remainder waits for the next flush.
    std::vector<Ref<Component>> comps(destroyComponents_.begin(), destroyComponents_.end());
    std::vector<Ref<GameObject>> objs(destroyObjects_.begin(), destroyObjects_.end());
    destroyComponents_.clear();
    destroyObjects_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c) continue;
      DestroyComponentNow(c);
      GameObject* owner = c->owner_;
      if (!r) continue;
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
      }
    }
    for (auto& r : objs)
      if (GameObject* o = r.Get()) DestroyNow(o);
  }
  if (componentsDirty_) CompactComponents();
}

// Renumbers the slots, so it must not run while a loop is walking components_ by index.
void World::CompactComponents() {
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = int(i);
  componentsDirty_ = false;
}

void World::TearDown(Scene* s) {
  // Every root goes through the same callbacks as a destroyed object.
  while (!s->roots_.empty()) {
    GameObject* r = s->roots_.back().get();
    DestroyNow(r);
    // DestroyNow normally removes the root; this covers one it left in place, which would
    // otherwise keep the loop going for ever.
    if (!s->roots_.empty() && s->roots_.back().get() == r) s->roots_.pop_back();
  }
  s->loaded_ = false;
}

void World::Shutdown() {
  if (phase_ != Phase::Idle) {
    LogError("Shutdown inside the frame is refused: it would free the component that asked while it still runs");
    return;
  }
  for (auto& s : scenes_) TearDown(s.get());
  if (dontDestroy_) TearDown(dontDestroy_.get());
  scenes_.clear();
  active_ = nullptr;
  pending_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  delayedDestroy_.clear();
  routines_.clear();
  if (componentsDirty_) CompactComponents();
}

void World::SendApplicationPause(bool paused) {
  for (Component* c : std::vector<Component*>(components_))
    if (c && !c->destroying_) c->OnApplicationPause(paused);
}

void World::SendApplicationQuit() {
  for (Component* c : std::vector<Component*>(components_))
    if (c && !c->destroying_) c->OnApplicationQuit();
}

// ---- scenes ----

void World::RegisterSceneJson(const std::string& name, Json json) {
  sceneJson_[name] = std::move(json);
  // Assigning to an existing entry keeps the address of its Json, so the pointer comparison in
  // BuildScene could not notice the new content.
  templateCopies_->scenes.erase(name);  // made from what this replaces
}

// The result points into sceneJson_, where a parsed file is kept for later loads. A registered
// scene wins over a file of the same name. A failed parse is not stored, so the next call reads
// the file again.
Json* World::SceneJson(const std::string& name, std::string& file, std::string& error) {
  file = dataRoot + "/scenes/" + name + ".json";
  auto it = sceneJson_.find(name);
  if (it != sceneJson_.end()) return &it->second;
  // A scene name picks a file in the scenes folder and nowhere else.
  if (const std::string problem = AssetNameProblem(name); !problem.empty()) {
    error = "the scene name " + QuoteJson(Json(name)) + " is refused: " + problem;
    return nullptr;
  }
  Json j;
  if (!ParseJsonFile(file, j, error)) return nullptr;
  return &(sceneJson_[name] = std::move(j));
}

bool World::SceneExists(const std::string& name) const {
  std::error_code ec;
  return sceneJson_.count(name) ||
         (AssetNameProblem(name).empty() && std::filesystem::is_regular_file(dataRoot + "/scenes/" + name + ".json", ec));
}

// Builds without waking anything, and hands over the scene only if no error was recorded. With
// remember false it neither uses nor stores a description, so CheckScenes really reads each
// scene's JSON.
bool World::BuildScene(const std::string& name, std::unique_ptr<Scene>& out, std::vector<std::string>& errors, bool remember) {
  std::string file, error;
  const Json* j = SceneJson(name, file, error);
  if (!j) {
    errors.push_back("Scene \"" + name + "\" cannot be loaded: " + error);
    return false;
  }
  auto scene = std::make_unique<Scene>();
  scene->name = name;
  LoadContext ctx;
  ctx.file = file;
  ctx.scene = scene.get();
  ctx.source = j;
  if (!j->is_object()) ctx.Error("", "expected a scene object");
  else {
    Fields f(*j, "", ctx);
    f("renderSettings", scene->renderSettings);
    // A scene loaded before is copied from what its first load built (see template_copy.h).
    TemplateCopies& copies = *templateCopies_;
    // Descriptions can point into template JSON, so those made under another asset generation are
    // dropped before use.
    if (copies.generation != Assets().generation()) {
      copies.byName.clear();
      copies.scenes.clear();
      copies.generation = Assets().generation();
    }
    auto known = copies.scenes.find(name);
    const bool copy = remember && known != copies.scenes.end() && known->second.tree == j;
    if (f.Has("objects")) {
      const Json& objs = (*j)["objects"];
      if (!objs.is_array()) {
        ctx.Error("/objects", "expected an array of objects");
      } else if (copy) {
        CopyScene(known->second, ctx, scene->roots_);
        for (const auto& o : scene->roots_) o->SetSceneRecursive(scene.get());
      } else {
        for (size_t i = 0; i < objs.size(); ++i)
          if (auto o = BuildObject(objs[i], "/objects/" + std::to_string(i), ctx, nullptr)) {
            o->SetSceneRecursive(scene.get());
            scene->roots_.push_back(std::move(o));
          }
      }
    }
    f.RefuseUnknown();
    ctx.Finish();
    // Described only after a full build without errors. If DescribeScene declines, nothing is
    // stored and the next load builds from the JSON again.
    if (remember && !copy && ctx.errors.empty()) {
      TemplateCopy made;
      made.tree = j;
      // Stands in for a missing "objects" list, so that a scene without objects is remembered too:
      // zero entries match zero roots.
      static const Json none = Json::array();
      if (DescribeScene(f.Has("objects") ? (*j)["objects"] : none, scene->RootObjects(), made)) copies.scenes[name] = std::move(made);
    }
  }
  if (!ctx.errors.empty()) {
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return false;  // the half-built scene is freed without a single callback
  }
  out = std::move(scene);
  return true;
}

bool World::CheckScenes(std::vector<std::string>& errors) {
  std::set<std::string> names;
  for (const auto& [name, json] : sceneJson_) names.insert(name);
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(dataRoot + "/scenes", ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") names.insert(it->path().stem().string());
  // Errors already in the caller's list do not count: with 3 on entry, the check passes if there
  // are still 3 at the end.
  const size_t before = errors.size();
  for (const std::string& name : names) {
    std::unique_ptr<Scene> scene;
    BuildScene(name, scene, errors, false);
  }
  return errors.size() == before;
}

void World::LoadScene(const std::string& name, LoadSceneMode mode) { pending_.push_back({name, mode, false}); }

void World::UnloadScene(const std::string& name) { pending_.push_back({name, LoadSceneMode::Additive, true}); }

bool World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
  // From inside the frame this would free the component that asked while it still runs.
  if (phase_ != Phase::Idle) {
    LogError("LoadSceneNow(\"", name, "\") inside the frame is refused; a component asks with LoadScene");
    return false;
  }
  return LoadSceneAtOnce(name, mode);
}

bool World::LoadSceneAtOnce(const std::string& name, LoadSceneMode mode) {
  std::unique_ptr<Scene> scene;
  std::vector<std::string> errors;
  // Built before the old scenes are torn down, so a refused scene leaves the running ones
  // untouched.
  if (!BuildScene(name, scene, errors, true)) {
    for (const auto& e : errors) LogError(e);
    LogError("Scene \"", name, "\" refused: ", errors.size(), " problem(s)");
    refusedScenes_.push_back(name);
    sceneRefused.Invoke(name);
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    for (auto& s : scenes_) TearDown(s.get());
    scenes_.clear();
    active_ = nullptr;
  }
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  // An additive scene becomes active only when there is no active one. This is settled before the
  // roots wake, so an Instantiate without a parent inside Awake finds a scene.
  if (mode == LoadSceneMode::Single || !active_) active_ = raw;
  raw->loaded_ = true;
  // Awake and OnEnable in file order, parents before children.
  // A root may leave the scene while it wakes (DontDestroyOnLoad in Awake): walk a copy.
  std::vector<Ref<GameObject>> roots;
  for (const auto& r : raw->roots_) roots.push_back(r.get());
  for (const Ref<GameObject>& r : roots)
    if (r) r->PropagateActive(true);
  if (componentsDirty_) CompactComponents();
  sceneLoaded.Invoke(raw, mode);
  return true;
}

void World::ApplySceneRequests() {
  std::vector<PendingLoad> requests;
  // Requests made by callbacks during this loop go into the emptied queue and wait for the next
  // frame.
  requests.swap(pending_);
  for (const PendingLoad& r : requests) {
    if (r.unload) {
      auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->name == r.name; });
      if (it == scenes_.end()) continue;
      Scene* s = it->get();
      TearDown(s);
      if (active_ == s) active_ = nullptr;
      scenes_.erase(it);
      // When the active scene is unloaded, the earliest loaded of the remaining ones takes over.
      if (!active_ && !scenes_.empty()) active_ = scenes_.front().get();
      if (componentsDirty_) CompactComponents();
    } else {
      LoadSceneAtOnce(r.name, r.mode);
    }
  }
}

bool World::SetActiveScene(Scene* s) {
  if (!s || !s->loaded_) return false;
  active_ = s;
  return true;
}

Scene* World::GetScene(const std::string& name) const {
  for (const auto& s : scenes_)
    if (s->name == name) return s.get();
  return nullptr;
}

std::vector<Scene*> World::Scenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

// Returns null, after logging, if the template is unknown, its build reports errors or there is no
// scene to hold it. The tree is attached to its parent and scene before it wakes, so Awake can use
// both.
GameObject* World::Instantiate(const std::string& templateName, Transform* parent) {
  const Json* tree = Assets().FindTemplate(templateName);
  if (!tree) {
    LogError("Instantiate: no template named \"", templateName, "\"");
    return nullptr;
  }
  LoadContext ctx;
  ctx.file = Assets().TemplateFile(templateName);
  std::unique_ptr<GameObject> obj = BuildTemplateInstance(templateName, *tree, nullptr, ctx);
  if (!obj || !ctx.errors.empty()) {
    for (const auto& e : ctx.errors) LogError(e);
    return nullptr;
  }
  GameObject* raw = obj.get();
  Scene* scene = parent ? parent->gameObject()->scene() : active_;
  if (!scene) {
    LogError("Instantiate(", templateName, "): no scene is loaded");
    return nullptr;
  }
  if (parent) {
    SceneBuilder::SetParentPointer(raw->transform, parent);
    SceneBuilder::AppendChild(*parent, std::move(obj));
  } else {
    scene->roots_.push_back(std::move(obj));
  }
  raw->SetSceneRecursive(scene);
  raw->PropagateActive(parent ? parent->gameObject()->activeInHierarchy() : true);
  return raw;
}

GameObject* World::Instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent) {
  GameObject* o = Instantiate(templateName, parent);
  // Applied after the object has woken: Awake and OnEnable still see the position stored in the
  // template.
  if (o) o->transform.SetPositionAndRotation(position, rotation);
  return o;
}

// ---- routines ----

RoutineId World::StartRoutine(Component* owner, Routine r) {
  if (!owner || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    LogWarning("StartCoroutine: ", owner && owner->gameObject() ? owner->gameObject()->name : std::string("?"),
               " is inactive; the routine does not start");
    return 0;
  }
  auto task = std::make_unique<RoutineTask>();
  RoutineTask* t = task.get();
  t->id = ++nextRoutineId_;
  t->owner = owner;
  t->ownerLife = owner->Life();
  t->root = r.Release();
  if (!t->root) return 0;
  // Must be set before the first resume, because await_suspend finds its task through the promise.
  t->root.promise().task = t;
  t->leaf = t->root;
  // Stored before the resume, so the routine can be stopped from inside its own first stretch. t
  // stays valid even if that stretch starts further routines and the vector grows.
  routines_.push_back(std::move(task));
  const RoutineId id = t->id;
  t->running = true;
  t->leaf.resume();
  t->running = false;
  if (t->root.done()) t->stop = true;
  return id;
}

// Only sets a flag, since the routine may be stopping itself. It then runs on to its next wait and
// is freed at the end of a RunRoutines pass.
void World::StopRoutine(RoutineId id) {
  for (auto& t : routines_)
    if (t->id == id) t->stop = true;
}

void World::StopRoutines(const Component* owner) {
  for (auto& t : routines_)
    if (t->owner == owner) t->stop = true;
}

size_t World::RoutineCount() const {
  size_t n = 0;
  for (const auto& t : routines_)
    if (!t->stop) ++n;
  return n;
}

void World::RunRoutines() {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineTask* t = routines_[i].get();
    if (t->stop) continue;
    auto owner = t->ownerLife.lock();
    // The owner must be alive and its object active, but a merely disabled component keeps its
    // routines.
    if (!owner || !owner->alive || !t->owner->gameObject()->activeInHierarchy()) {
      t->stop = true;
      continue;
    }
    bool ready = false;
    switch (t->kind) {
      case WaitKind::None: ready = true; break;
      case WaitKind::Frames: ready = frameCount_ >= t->target; break;
      case WaitKind::GameTime: ready = time_ >= t->target - 1e-9; break;
      case WaitKind::RealTime: ready = realtime_ >= t->target - 1e-9; break;
      case WaitKind::Until: ready = !t->predicate || t->predicate(); break;
    }
    if (!ready) continue;
    // Reset before resuming, so the old wait cannot linger; a new WaitFor sets its own kind while
    // the routine runs.
    t->kind = WaitKind::None;
    t->running = true;
    t->leaf.resume();
    t->running = false;
    if (t->root.done()) t->stop = true;
  }
  std::erase_if(routines_, [](const auto& t) { return t->stop && !t->running; });
}

// ---- random ----

namespace {
std::mt19937& Generator() {
  // The fixed seed gives the same sequence on each run until Random::Seed is called.
  static std::mt19937 gen(12345);  // the one random service; reseeded by the game
  return gen;
}
}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

// Range(0, 3) gives 0, 1 or 2. An empty or reversed range returns min without drawing a number.
int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  // The distribution leaves out its upper bound, so the bound is moved one float up to make max
  // itself a possible result.
  return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1))(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

// Equal bands of height on a sphere have equal area, so a uniform z and a uniform angle spread the
// points evenly. For z = 0.6 the circle at that height has radius 0.8.
Vec3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f), a = Range(0.0f, 2 * math::kPi), r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, so the cube root keeps points from crowding the
// centre: a draw of 0.125 gives radius 0.5, which encloses an eighth of the volume.
Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Vec2 Random::InsideUnitCircle() {
  // Area grows with the square of the radius: a draw of 0.25 gives radius 0.5, which encloses a
  // quarter of the disc.
  const float a = Range(0.0f, 2 * math::kPi), r = std::sqrt(Value());
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace eng
