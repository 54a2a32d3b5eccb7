#pragma once
// The level list of the main scene: which level plays, loading its scene beside the main scene,
// and lighting it. A level scene with a root "Sun" light has its own look: its renderSettings (sky,
// ambient, fog, shadow colour) and its Sun light while it is the active scene, the main scene's Sun
// switched off meanwhile. A level without one is lit like the main scene.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/common.h"
#include "game/data/level.h"
#include "game/data/singleton.h"

namespace game {

class LevelManager : public Component, public Singleton<LevelManager> {
 public:
  static constexpr const char* PREFS_KEY_LEVEL_ID = "CurrentLevelCount";
  static constexpr const char* PREFS_KEY_LAST_INDEX = "LastLevelIndex";

  LevelManager();
  ~LevelManager() override;
  /// Set at construction, before any other step of the component.
  static LevelManager* Default() { return Instance(); }

  bool editorMode = false;
  int CurrentLevelIndex = 0;
  std::vector<Level> Levels;
  std::function<void()> OnLevelStarted;
  std::optional<Level> currentLevel;
  Skybox skybox;
  Color realtimeShadowColor;
  Color skyColor, equatorColor, groundColor;

  bool randomMode() const;
  void SetRandomMode(bool on);
  int passedLevels() const;
  void SetPassedLevels(int n);
  int CurrentLevelCount() const;

  void StartLevel();
  void RestartLevel();
  void NextLevel();
  void PrevLevel();
  void NextLevelHard();
  void PrevLevelHard();
  void SelectLevel(int levelIndex, bool indexCheck);
  void SelectLevelHard(int levelIndex, bool indexCheck);
  int GetCorrectedIndex(int levelIndex) const;
  void ClearListAtIndex(int levelIndex);
  void SelLevelParams(const Level& level);
  /// True while the scene-loaded handler waits for the level scene.
  bool WaitingForLevelScene() const { return handlerId_ != 0; }
  /// True while the current level's own Sun stands in for the main scene's.
  bool LevelHasOwnLook() const { return ownLook_; }
  /// The name of the root object that holds a scene's sun light.
  static constexpr const char* SUN_OBJECT = "Sun";

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void OnSceneLoaded(Scene* scene, LoadSceneMode mode);
  /// Corrects `i` into the list when asked; false, with an error line, for an index outside the
  /// list or an entry without a level.
  bool SelectableLevel(int& i, bool indexCheck) const;
  /// Switches the main scene's Sun back on after a level that brought its own.
  void RestoreMainSun();
  int handlerId_ = 0;
  int refusedId_ = 0;
  bool ownLook_ = false;
};

}  // namespace game
