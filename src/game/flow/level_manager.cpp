#include "game/data/progress.h"
#include "game/flow/level_manager.h"

#include "engine/core/json.h"
#include "engine/render/render.h"
#include "game/flow/game_manager.h"
#include "game/flow/scene_loader.h"

namespace game {

LONGSHOT_COMPONENT(LevelManager);

LevelManager::LevelManager() { Claim(this); }

LevelManager::~LevelManager() = default;

void LevelManager::Read(Fields& f) {
  f.Accept("editorMode");  // cleared at start-up; nothing reads it
  f.Required("Levels", Levels);
  if (f.Has("Levels") && Levels.empty()) f.Context().Error(f.Pointer() + "/Levels", "the level list is empty");
  if (!World::Exists()) return;
  for (size_t i = 0; i < Levels.size(); ++i) {
    if (!Levels[i].LevelScene || Levels[i].LevelScene->empty()) continue;
    const std::string& name = *Levels[i].LevelScene;
    const std::string at = f.Pointer() + "/Levels/" + std::to_string(i) + "/LevelScene";
    if (const std::string problem = AssetNameProblem(name); !problem.empty())
      f.Context().Error(at, "the scene name " + QuoteJson(Json(name)) + " is refused: " + problem);
    else if (!World::Current().SceneExists(name))
      f.Context().Error(at, "no scene named " + QuoteJson(Json(name)));
  }
}

bool LevelManager::randomMode() const { return progress::Get(Stored::RandomMode) == 1; }
void LevelManager::SetRandomMode(bool on) { progress::Set(Stored::RandomMode, on ? 1 : 0); }
int LevelManager::passedLevels() const { return progress::Get(Stored::PassedLevels); }
void LevelManager::SetPassedLevels(int n) { progress::Set(Stored::PassedLevels, n); }
int LevelManager::CurrentLevelCount() const { return progress::Get(Stored::CurrentLevelCount) + 1; }

void LevelManager::Awake() {
  editorMode = false;
  SelectLevel(progress::Get(Stored::LastLevelIndex), true);
}

void LevelManager::OnDestroy() {
  if (handlerId_) World::Current().sceneLoaded.Remove(handlerId_);
  if (refusedId_) World::Current().sceneRefused.Remove(refusedId_);
  handlerId_ = refusedId_ = 0;
  ownLook_ = false;  // the main scene and its Sun go with this component
}

namespace {
Light* SunOf(const Scene* scene) {
  if (!scene) return nullptr;
  GameObject* o = scene->Find(LevelManager::SUN_OBJECT);
  return o && o->transform.parent() == nullptr ? o->GetComponent<Light>() : nullptr;
}
}  // namespace

void LevelManager::RestoreMainSun() {
  if (!ownLook_) return;
  ownLook_ = false;
  if (Light* sun = SunOf(World::Current().GetScene(MainSceneName()))) sun->SetEnabled(true);
}

void LevelManager::OnApplicationQuit() { progress::Set(Stored::LastLevelIndex, CurrentLevelIndex); }

// An empty list makes last -1, so index 0 comes back as -1. SelectableLevel tests the range after
// the correction and rejects it.
int LevelManager::GetCorrectedIndex(int levelIndex) const {
  const int last = int(Levels.size()) - 1;
  if (levelIndex > last) return last;
  if (levelIndex < 0) return 0;
  return levelIndex;
}

bool LevelManager::SelectableLevel(int& i, bool indexCheck) const {
  if (indexCheck) i = GetCorrectedIndex(i);
  if (i < 0 || i >= int(Levels.size())) {
    LogError("Level index ", i, " is outside the level list");
    return false;
  }
  if (!Levels[i].LevelScene) {
    LogError("Level entry ", i, " has no level attached");
    return false;
  }
  return true;
}

void LevelManager::SelectLevel(int i, bool indexCheck) {
  if (!SelectableLevel(i, indexCheck)) return;
  if (Levels[i].LevelScene->empty()) {
    i = CurrentLevelIndex;
  } else {
    SelLevelParams(Levels[i]);
    CurrentLevelIndex = i;
  }
  progress::Set(Stored::CurrentLevelCount, i);
  progress::Set(Stored::LastLevelIndex, CurrentLevelIndex);
}

void LevelManager::SelectLevelHard(int i, bool indexCheck) {
  if (!SelectableLevel(i, indexCheck)) return;
  CurrentLevelIndex = i;
  progress::Set(Stored::CurrentLevelCount, i);
  progress::Set(Stored::LastLevelIndex, i);
  progress::Flush();
  // The new main scene loads level i through its creation step. Without a level controller
  // (a bare main scene) the scene is reloaded all the same.
  if (GameManager* gm = GameManager::Instance())
    gm->ReloadSceneFast();
  else
    LoadMainScene();
}

void LevelManager::SelLevelParams(const Level& level) {
  World& world = World::Current();
  // The previous level scene goes first, and with it its own look.
  RestoreMainSun();
  if (currentLevel) {
    if (Scene* main = world.GetScene(MainSceneName())) world.SetActiveScene(main);
    if (currentLevel->LevelScene && !currentLevel->LevelScene->empty()) world.UnloadScene(*currentLevel->LevelScene);
  }
  // The level is lit with the lighting in force now: the main scene's.
  const RenderSettings& rs = CurrentRenderSettings();
  skybox = rs.skybox;
  realtimeShadowColor = rs.subtractiveShadowColor;
  skyColor = rs.ambientSkyColor;
  equatorColor = rs.ambientEquatorColor;
  groundColor = rs.ambientGroundColor;
  // The level scene comes up at the start of the next frame.
  if (!level.LevelScene || level.LevelScene->empty()) return;
  currentLevel = level;
  if (!handlerId_)
    handlerId_ = world.sceneLoaded.Add([this](Scene* s, LoadSceneMode m) { OnSceneLoaded(s, m); });
  if (!refusedId_)
    refusedId_ = world.sceneRefused.Add([this](const std::string& name) {
      if (!currentLevel || !currentLevel->LevelScene || name != *currentLevel->LevelScene) return;
      // The main menu stays up without a level behind it; a run without a window ends on it.
      LogError("Level ", CurrentLevelIndex + 1, " (scene \"", name, "\") could not be loaded; the menu stays without it");
      if (handlerId_) World::Current().sceneLoaded.Remove(handlerId_);
      handlerId_ = 0;
      currentLevel.reset();
    });
  world.LoadScene(*level.LevelScene, LoadSceneMode::Additive);
}

void LevelManager::OnSceneLoaded(Scene* scene, LoadSceneMode) {
  if (!currentLevel || scene->name != *currentLevel->LevelScene) return;  // stay subscribed
  World& world = World::Current();
  world.SetActiveScene(scene);
  world.sceneLoaded.Remove(handlerId_);
  handlerId_ = 0;
  // A level with its own Sun keeps its own render settings; the main Sun steps aside so the
  // level's is the one that lights and casts shadows (Light::main takes the first enabled light).
  if (SunOf(scene)) {
    ownLook_ = true;
    if (Light* sun = SunOf(world.GetScene(MainSceneName()))) sun->SetEnabled(false);
    return;
  }
  RenderSettings& rs = scene->renderSettings;
  rs.skybox = skybox;
  rs.ambientMode = AmbientMode::Trilight;
  rs.ambientSkyColor = skyColor;
  rs.ambientEquatorColor = equatorColor;
  rs.ambientGroundColor = groundColor;
  rs.subtractiveShadowColor = realtimeShadowColor;
}

void LevelManager::StartLevel() {
  if (OnLevelStarted) OnLevelStarted();
}

void LevelManager::RestartLevel() { SelectLevel(CurrentLevelIndex, false); }
// On the last level the correction brings the index back, so that level is loaded again; PrevLevel
// does the same at index 0.
void LevelManager::NextLevel() { SelectLevel(CurrentLevelIndex + 1, true); }
void LevelManager::PrevLevel() { SelectLevel(CurrentLevelIndex - 1, true); }
void LevelManager::NextLevelHard() { SelectLevelHard(CurrentLevelIndex + 1, true); }
void LevelManager::PrevLevelHard() { SelectLevelHard(CurrentLevelIndex - 1, true); }

// Empties the entry instead of erasing it, so the indices of the other levels, stored ones
// included, keep their meaning. Selecting it afterwards logs an error.
void LevelManager::ClearListAtIndex(int i) {
  if (i >= 0 && i < int(Levels.size())) Levels[i].LevelScene.reset();
}

}  // namespace game
