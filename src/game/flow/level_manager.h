#pragma once
// The level list of the main scene: which level plays, loading its scene beside the main scene,
// and carrying the main scene's lighting over to it.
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

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void OnSceneLoaded(Scene* scene, LoadSceneMode mode);
  /// Corrects `i` into the list when asked; false, with an error line, for an index outside the
  /// list or an entry without a level.
  bool SelectableLevel(int& i, bool indexCheck) const;
  int handlerId_ = 0;
};

}  // namespace game
