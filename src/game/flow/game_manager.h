#pragma once
// The controller of one level attempt: it owns the roster of live combatants and decides what
// follows each death it reports; the squad spawn, the advance through the level's enemy groups
// (moving the helicopter for each), the tutorial stage and the rate-limited sound call. The end
// of the level (win and loss sequences, the reward, the next level, every scene reload) and the
// in-level upgrades are in end_of_level.cpp.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/combat/roster.h"
#include "game/common.h"
#include "game/data/data_holder.h"
#include "game/data/lvl_data.h"
#include "game/data/singleton.h"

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
/// "MainScreen": "...", "startButton": "...", "entityLayerMask": 1, "soldierLvl": 3,
/// "upgrades": [{"root": ..., "icon": [..], "lvlTxt": .., "countTxt": .., "costTxt": ..,
/// "cashIcon": [..], "lvlFormat": "AMMO {0}"}, {...}], ...}; every UI reference is optional.
class GameManager : public Component, public ISingleton, public Singleton<GameManager> {
 public:
  /// One in-level upgrade button and the parts of it tinted by affordability.
  struct UpgradesUI {
    Ref<GameObject> root;
    std::vector<Ref<Image>> icon;
    Ref<Text> lvlTxt;
    Ref<Text> countTxt;
    Ref<Text> costTxt;
    std::vector<Ref<Image>> cashIcon;
    /// What lvlTxt says about the rounds this upgrade loads for the level ("{0}" is their
    /// number: the magazine with the ammunition bought, or the super rounds); empty leaves it.
    std::string lvlFormat;
    void Read(Fields& f);
  };

  GameManager();
  ~GameManager() override;

  /// The attempt's combatants; the lists and the state below that combat reads are the roster's.
  Roster roster;

  int curLvl = 0;
  std::vector<Ref<Entity>>& curHumans = roster.humans;
  std::vector<Ref<Entity>>& curPlayerUnits = roster.playerUnits;
  std::vector<Ref<Entity>>& curHostages = roster.hostages;
  std::vector<Ref<Entity>>& curVisibleHumans = roster.visibleHumans;
  int& currentGroup = roster.currentGroup;
  bool& gameActive = roster.gameActive;
  Ref<GameObject> canvas;
  Ref<GameObject> lvlCounter;
  Ref<Text> lvlCounterTxt;
  Ref<GameObject> MainScreen;
  LayerMask& entityLayerMask = roster.entityLayerMask;
  Ref<GameObject> upgradesUI, upgradesDiscription;
  std::vector<UpgradesUI> upgrades;
  Ref<GameObject> stick, aim, sniperAim;
  Ref<GameObject> startButton, retryButton;
  std::vector<Ref<GameObject>> bulletCounter;
  std::vector<Ref<Text>> bulletCounterTxt;
  std::array<TweenPtr, 2> bulletCounterJumpTween, bulletCounterColorTween;
  Ref<GameObject> endWindow, winTxt, looseTxt, reward, hand;
  Ref<Text> rewardTxt, finishButtonText;
  /// The end window's offer: the attempt's reward multiplied for watching a rewarded video
  /// (GameData's rewardedEndOffer and rewardedEndMultiplier). Its label reads
  /// rewardOfferFormat with "{0}" the multiplier; an empty format leaves the label as it is.
  Ref<GameObject> rewardOffer;
  Ref<Text> rewardOfferTxt;
  std::string rewardOfferFormat;
  bool endGame = false;
  bool reloadScene = false;
  int soldierLvl = 0;
  std::map<std::string, int> sfxLimit;
  bool& useHostages = roster.useHostages;
  bool& blockWaypoints = roster.blockWaypoints;
  std::vector<int>& MoneyCaseRewards = roster.moneyCaseRewards;

  /// The sniper's "game started" flag (PlayerController.gameStart): the per-frame group
  /// advance waits for it. False without a sniper.
  bool GameStarted() const;
  /// Raised once by Win (true) or Lose (false); the end-of-level sequence listens.
  Event<bool> onGameEnded;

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
  /// What follows a death in the attempt: the last hostage or the last squad unit loses it, the
  /// last enemy advances to the final waypoint group or wins it. The roster reports every death
  /// and every squad unit standing at its waypoint place.
  void ProcessProgression();

  // End of the level (end_of_level.cpp).
  /// One-shot per attempt, whichever of Win and Lose comes first.
  void Win();
  void Lose();
  void MainEndWindow();
  /// The finish button's press animation and click sound.
  void DoFinishButtonAnim();
  /// The offer's button: hides the offer and shows a rewarded video whose reward pays the extra
  /// (multiplier − 1) × the attempt's reward, stored at once and flown into the counter. Paid
  /// once per attempt whatever the video's events; an early close brings the offer back while
  /// a video is available.
  void TakeRewardOffer();
  /// Whether the offer has paid in this attempt.
  bool RewardOfferPaid() const { return offerPaid_; }
  /// The player gives up: a fail report, then ReloadScene.
  void Restart();
  /// Reloads the main scene behind the clouds transition (once per attempt).
  void ReloadScene();
  /// Reloads the main scene at once, without a transition (once per attempt).
  void ReloadSceneFast();
  void LoadNextLvl();
  void LoadPrevLvl();
  /// Launches cash icon k carrying `amount` after `delay` seconds of game time.
  void LaunchCash(int k, int amount, float delay);

  // In-level upgrades: upgrade i buys a round of the sniper's bullet kind i for every attempt
  // of the level (an ordinary round more in the magazine, or a super round).
  void ShowUpgrades();
  void UpdateUpgrade(int i);
  void UpdateCost(int i);
  void Upgrade(int i);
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
  Routine WinRoutine();
  Routine LoseRoutine();
  /// What Win and Lose start with: the attempt ends, reports its result and preloads an
  /// interstitial; false when the level has already ended.
  bool EndOnce(bool won);
  /// The part of the end window both routines share after the wait (the reward, the icons).
  void PayOut(int total, int lastIcon, const char* finishText);
  /// Shows the offer when it may be taken now (switch on, multiplier above 1, not paid, no
  /// video under way, one available), else hides it; pops it in when it comes.
  void ShowRewardOffer(float delay);
  void PayRewardOffer();
  /// Marks the reload; false when one is already pending.
  bool TakeReload();
  /// A transition that survives the scene load; the scene loader runs when its clouds close.
  void ReloadBehindClouds();

  /// Where and in what colour an ammunition label rests between its purchase jumps.
  struct CounterRest {
    bool known = false;
    float height = 0;
    Color color = Color::White();
  };
  std::array<CounterRest, 2> counterRest_;
  int attemptReward_ = 0;       // what the end window paid, before any offer
  bool offerPaid_ = false;
  bool offerWatching_ = false;  // the offer's video is asked for or showing
  bool subscribed_ = false;
};

}  // namespace game
