#pragma once
// The controller of one level attempt: the lists of live combatants, the squad spawn, the
// advance through the level's enemy groups (moving the helicopter for each), the tutorial
// stage, the rate-limited sound call, and the one-shot win and loss.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/flow/data_holder.h"
#include "game/flow/lvl_data.h"

namespace game {

class Entity;

/// What the level controller asks of the helicopter; found as a component on LvlData's Heli.
class IHeli {
 public:
  virtual ~IHeli() = default;
  virtual void TeleportTo(GameObject* point) = 0;
  virtual void FlyTo(GameObject* point, float speed) = 0;
  virtual void Follow(GameObject* spline, float speed, bool forward) = 0;
  /// The level's opening fly-through; calls GameManager::RunGameplay when it ends.
  virtual void DoStartCamera(GameObject* cam, const std::vector<Ref<EnemyGroup>>& angles) = 0;
};

/// JSON (main scene): {"type": "GameManager", "lvlCounter": "...", "lvlCounterTxt": "...#Text",
/// "MainScreen": "...", "startButton": "...", "entityLayerMask": 1, "soldierLvl": 3, ...};
/// every UI reference is optional.
class GameManager : public Component, public ISingleton {
 public:
  GameManager();
  ~GameManager() override;
  static GameManager* Instance();

  int curLvl = 0;
  std::vector<Ref<Entity>> curHumans;
  std::vector<Ref<Entity>> curPlayerUnits;
  std::vector<Ref<Entity>> curHostages;
  std::vector<Ref<Entity>> curVisibleHumans;
  int currentGroup = 0;
  bool gameActive = false;
  Ref<GameObject> canvas;
  Ref<GameObject> lvlCounter;
  Ref<Text> lvlCounterTxt;
  Ref<GameObject> MainScreen;
  LayerMask entityLayerMask = 1;
  Ref<GameObject> upgradesUI, upgradesDiscription, upgrades;
  Ref<GameObject> stick, aim, sniperAim;
  Ref<GameObject> startButton, retryButton;
  std::vector<Ref<GameObject>> bulletCounter;
  std::vector<Ref<Text>> bulletCounterTxt;
  std::array<TweenPtr, 2> bulletCounterJumpTween, bulletCounterColorTween;
  Ref<GameObject> endWindow, winTxt, looseTxt, reward, hand;
  Ref<Text> rewardTxt, finishButtonText;
  bool endGame = false;
  bool reloadScene = false;
  int soldierLvl = 0;
  std::map<std::string, int> sfxLimit;
  bool useHostages = false;
  bool blockWaypoints = false;
  std::vector<int> MoneyCaseRewards;

  /// Stands in for the sniper's own "game started" flag until the sniper exists: set by
  /// StartGame, and the per-frame group advance waits for it.
  bool gameStart = false;
  /// Raised once by Win (true) or Lose (false); the end-of-level sequence listens.
  Event<bool> onGameEnded;
  /// The sniper's fail camera on the last unit about to die.
  Event<Entity*> onFailCam;

  void Init() override;
  void StartGame();
  void SpawnPlayerUnits();
  void SetGroup(int groupNum);
  void NextGroup();
  void RunGameplay();
  bool SuperBullet() const;
  Vec2 GetUIPos(Vec2 pos) const;
  int TutorialStage() const;
  void SetTutorialStage(int stage);
  void PlaySound(const std::string& name);
  void Win();
  void Lose();
  /// Repaints the money-dependent in-level UI; GameData calls it after every money change.
  void UpdateMoney();

  /// The current group's record, or nullptr without a level or with an index out of range.
  EnemyGroup* CurrentGroup() const;
  /// The helicopter's controls, or nullptr.
  IHeli* Heli() const;

  void Read(Fields& f) override;
  void Start() override;
  void Update() override;

 private:
  Routine StartupRoutine();
};

}  // namespace game
