// GameManager's end of the level: Win and Lose with their staged routines, the end window and
// its payout with the flying cash icons, the rewarded offer that multiplies it, the next level, every reload of the main scene (behind
// the clouds transition, once per attempt), and the in-level upgrade buttons.
#include "game/data/progress.h"
#include "game/flow/end_of_level.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "game/combat/sniper_link.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_loader.h"
#include "game/services/ad_service.h"
#include "game/services/analytics.h"
#include "game/services/money.h"
#include "game/services/sound_holder.h"
#include "game/ui/transitions.h"

namespace game {

// ---- the arithmetic ----

int LossShare(float failRewardPercent, int moneyReward) {
  const float share = failRewardPercent * float(moneyReward);
  return int(std::nearbyint(share));  // the default rounding mode sends halves to even
}

int AttemptReward(bool won, int moneyReward, float failRewardPercent, int headshotReward, int headshots,
                  const std::vector<int>& moneyCaseRewards) {
  const int level = won ? moneyReward : LossShare(failRewardPercent, moneyReward);
  return level + headshotReward * headshots + std::accumulate(moneyCaseRewards.begin(), moneyCaseRewards.end(), 0);
}

int NextLevelIndex(bool randomMode, int curLvl, int levelCount) {
  if (levelCount <= 1) return 0;
  if (!randomMode) return std::min(curLvl + 1, levelCount - 1);
  // In random mode curLvl counts passed levels, so it names a level only while it is below the
  // count; then that level is left out of the draw.
  if (curLvl < 0 || curLvl >= levelCount) return Random::Range(0, levelCount);
  const int draw = Random::Range(0, levelCount - 1);
  return draw >= curLvl ? draw + 1 : draw;
}

// ---- helpers ----

namespace {

constexpr float kPopTime = 0.33f;


/// Shows the object and scales it up from 0 (game time unless realTime).
void PopIn(GameObject* o, float duration, float delay, bool realTime = false, const AnimationCurve* curve = nullptr) {
  if (!o) return;
  o->SetActive(true);
  o->transform.localScale = Vec3{0};
  Tween* t = tween::Scale(o, 1.0f, duration)->SetDelay(delay)->SetRealTime(realTime)->SetTarget(o);
  if (curve && !curve->Empty())
    t->SetEase(*curve);
  else
    t->SetEase(Ease::OutBack);
}

int LevelCount() {
  LevelManager* lm = LevelManager::Default();
  return lm ? int(lm->Levels.size()) : 0;
}

void Play(const char* pack, bool pitch = false) {
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(pack, false, pitch);
}

int Headshots() {
  const ISniper* sniper = ISniper::Instance();
  return sniper ? sniper->Headshots() : 0;
}

/// `format` with its "{0}" replaced by `count`.
std::string FormatCount(std::string format, int count) {
  if (const size_t at = format.find("{0}"); at != std::string::npos) format.replace(at, 3, std::to_string(count));
  return format;
}

/// The designer switch and a multiplier that adds something.
bool OfferSwitchedOn(const GameData* data) { return data && data->rewardedEndOffer && data->rewardedEndMultiplier > 1; }

/// What the offer adds to an attempt that paid `reward`.
int OfferExtra(const GameData& data, int reward) { return (data.rewardedEndMultiplier - 1) * reward; }

void ResetUpgradeCounts() {
  for (int i = 0; i < 2; ++i) progress::Set(Stored::AddBullets, i, 0);
}

/// Stores the level the next main-scene load plays.
void StoreNextLevel(int index) {
  progress::Set(Stored::CurrentLevelCount, index);
  progress::Set(Stored::LastLevelIndex, progress::Get(Stored::CurrentLevelCount));
}

/// The won level counts as passed and the next one is chosen; once the last level of the list
/// is won, the levels come in random order for good.
void StoreWin(int curLvl) {
  progress::Set(Stored::CurAttempt, 0);
  LevelManager* lm = LevelManager::Default();
  if (!lm) return;
  lm->SetPassedLevels(std::max(lm->passedLevels(), curLvl) + 1);
  const int count = LevelCount();
  if (curLvl >= count - 1) lm->SetRandomMode(true);
  StoreNextLevel(NextLevelIndex(lm->randomMode(), curLvl, count));
}

/// The card the level rewards becomes available on the squad card screen.
void UnlockCard(const GameData& data, const LvlData& lvl) {
  if (!lvl.UnlockUnit) return;
  for (size_t c = 0; c < data.AllCards.size(); ++c)
    if (data.AllCards[c].Get() == lvl.UnlockUnit.Get()) {
      progress::Set(Stored::UnitUnlocked, c, 1);
      return;
    }
}

// A cash icon bursts out, hovers, and flies into the money counter.
constexpr float kCashBurst = 0.2f, kCashHover = 0.66f, kCashToCounter = 0.33f;

/// Flies a cash icon from the middle of the canvas (scattered within 100 canvas units) into the
/// main money counter, which counts `amount` as the icon lands.
void FlyCash(GameObject* icon, GameObject* canvas, int amount) {
  Vec3 centre{0};
  if (auto* rect = canvas->GetComponent<RectTransform>()) {
    const Rect r = rect->rect();
    centre = Vec3{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0};
  }
  const Vec2 scatter = Random::InsideUnitCircle() * 100.0f;
  const Vec3 burst = centre + Vec3{scatter.x, scatter.y, 0};
  Vec3 counter = burst;
  if (UIMoney* main = UIMoney::Main()) {
    if (auto* rect = main->GetComponent<RectTransform>()) rect->SyncLayout();
    counter = canvas->transform.InverseTransformPoint(main->transform().position());
    counter.z = 0;
  }
  icon->transform.localScale = Vec3{0};
  Ref<GameObject> iconRef = icon;
  auto flight = tween::NewSequence();
  flight->Append(tween::Scale(icon, 1.0f, kCashBurst));
  flight->Join(tween::LocalMove(icon, burst, kCashBurst));
  flight->AppendInterval(kCashHover);
  flight->Append(tween::LocalMove(icon, counter, kCashToCounter));
  flight->AppendCallback([iconRef, amount] {
    if (iconRef) Destroy(iconRef.Get());
    if (GameData* d = GameData::Default()) d->AddUIMoney(amount);
  });
  flight->SetTarget(icon);
}

}  // namespace

// ---- Win and Lose ----

bool GameManager::EndOnce(bool won) {
  if (endGame) return false;
  endGame = true;
  gameActive = false;
  LogInfo(won ? "Win" : "Lose");
  Analytics::ProgressionEvent(won ? ProgressionStatus::Complete : ProgressionStatus::Fail, std::to_string(curLvl + 1));
  if (AdService* ads = AdService::Instance()) ads->LoadInter();
  return true;
}

void GameManager::Win() {
  if (!EndOnce(true)) return;
  StartCoroutine(WinRoutine());
  onGameEnded.Invoke(true);
}

void GameManager::Lose() {
  if (!EndOnce(false)) return;
  StartCoroutine(LoseRoutine());
  onGameEnded.Invoke(false);
}

Routine GameManager::WinRoutine() {
  GameData* data = GameData::Require("the GameData asset");
  LvlData* lvl = LvlData::Require("the level's LvlData");
  // The retry control goes; the window follows after a pause on game time.
  if (retryButton) retryButton->SetActive(false);
  co_await Seconds(data ? data->delayBetweenEndGame : 1);
  Play(sounds::kWin);
  MainEndWindow();
  PopIn(lvlCounter.Get(), kPopTime, 0);
  PopIn(winTxt.Get(), kPopTime, 0.2f);
  const int moneyReward = lvl ? lvl->moneyReward : 0;
  const int total = data ? AttemptReward(true, moneyReward, data->FailRewardPercent, data->HeadshotReward, Headshots(),
                                         MoneyCaseRewards)
                         : moneyReward;
  PayOut(total, moneyReward, "NEXT LEVEL");
  StoreWin(curLvl);
  ResetUpgradeCounts();
  if (data && lvl) UnlockCard(*data, *lvl);
  if (TutorialStage() == 0) SetTutorialStage(1);
}

Routine GameManager::LoseRoutine() {
  GameData* data = GameData::Require("the GameData asset");
  LvlData* lvl = LvlData::Require("the level's LvlData");
  if (retryButton) retryButton->SetActive(false);
  co_await Seconds(data ? data->delayBetweenEndGame : 1);
  Play(sounds::kLose);
  MainEndWindow();
  PopIn(looseTxt.Get(), kPopTime, 0.2f);
  const int moneyReward = lvl ? lvl->moneyReward : 0;
  const float percent = data ? data->FailRewardPercent : 0;
  const int total = data ? AttemptReward(false, moneyReward, percent, data->HeadshotReward, Headshots(), MoneyCaseRewards)
                         : LossShare(percent, moneyReward);
  PayOut(total, LossShare(percent, moneyReward), "RETRY");
  // A loss stores nothing else: the next load plays the same level.
}

void GameManager::PayOut(int total, int lastIcon, const char* finishText) {
  GameData* data = GameData::Require("the GameData asset");
  if (UIMoney* money = UIMoney::Main()) money->gameObject()->SetActive(true);
  GameData::SetPlayerMoney(GameData::GetPlayerMoney() + total);  // stored at once; shown as the icons land
  attemptReward_ = total;
  if (rewardTxt) rewardTxt->text = "+" + std::to_string(total);
  PopIn(reward.Get(), kPopTime, 0.4f);
  ShowRewardOffer(0.5f);
  if (finishButtonText) finishButtonText->text = finishText;
  const int headshots = Headshots();
  const int perHeadshot = data ? data->HeadshotReward : 0;
  for (int k = 0; k <= headshots; ++k) LaunchCash(k, k < headshots ? perHeadshot : lastIcon, 1 + 0.1f * float(k));
}

// ---- the rewarded offer ----

void GameManager::ShowRewardOffer(float delay) {
  if (!rewardOffer) return;
  const GameData* data = GameData::Default();
  const bool open = OfferSwitchedOn(data) && endGame && !reloadScene && attemptReward_ > 0 && !offerPaid_ &&
                    !offerWatching_ && AdNetwork::Get().IsRewardedVideoAvailable();
  if (!open) {
    rewardOffer->SetActive(false);
    return;
  }
  if (rewardOfferTxt && !rewardOfferFormat.empty())
    rewardOfferTxt->text = FormatCount(rewardOfferFormat, data->rewardedEndMultiplier);
  if (!rewardOffer->activeSelf()) PopIn(rewardOffer.Get(), kPopTime, delay);
}

void GameManager::TakeRewardOffer() {
  if (!OfferSwitchedOn(GameData::Default()) || !endGame || reloadScene || attemptReward_ <= 0 || offerPaid_ ||
      offerWatching_)
    return;
  if (rewardOffer) rewardOffer->SetActive(false);
  // Without a video the network would call neither action: the offer just goes.
  if (!AdNetwork::Get().IsRewardedVideoAvailable()) return;
  offerWatching_ = true;
  Ref<GameManager> self = this;
  const int extra = OfferExtra(*GameData::Default(), attemptReward_);
  AdService::ShowRewardVideo(
      [self, extra] {
        if (self) {
          self->PayRewardOffer();
          return;
        }
        // The attempt's scene went before the video paid (finish pressed before the page came
        // up): the money is stored all the same, and the counters show the store.
        if (GameData* data = GameData::Default()) data->AddMoney(extra);
        progress::Flush();
        LogInfo("Reward offer: +", extra);
      },
      [self] {
        if (!self) return;
        // Closed early (or the show failed): a second chance while a video is available.
        self->offerWatching_ = false;
        self->ShowRewardOffer(0);
      });
}

void GameManager::PayRewardOffer() {
  offerWatching_ = false;
  const GameData* data = GameData::Default();
  if (offerPaid_ || !OfferSwitchedOn(data) || attemptReward_ <= 0) return;
  offerPaid_ = true;
  if (rewardOffer) rewardOffer->SetActive(false);
  // Only the extra is stored here: the attempt's own reward was stored by PayOut.
  const int extra = OfferExtra(*data, attemptReward_);
  GameData::SetPlayerMoney(GameData::GetPlayerMoney() + extra);
  progress::Flush();
  LogInfo("Reward offer: +", extra);
  if (rewardTxt) rewardTxt->text = "+" + std::to_string(attemptReward_ + extra);
  PopIn(reward.Get(), kPopTime, 0);
  LaunchCash(0, extra, 0.2f);
}

void GameManager::MainEndWindow() {
  if (!endWindow) return;
  endWindow->SetActive(true);
  if (Image* back = endWindow->GetComponent<Image>()) {
    const float alpha = back->color.a;
    back->color.a = 0;
    tween::Fade(back, alpha, kPopTime);
  }
}

void GameManager::LaunchCash(int k, int amount, float delay) {
  Ref<GameManager> self = this;
  tween::DelayedCall(delay, [self, k, amount] {
    GameData* data = GameData::Require("the GameData asset");
    if (!self || !data) return;
    if (k == 0) Play(sounds::kWinMoney);
    GameObject* parent = self->canvas.Get();
    GameObject* icon = data->cashUI && parent ? World::Current().Instantiate(data->cashUI.name, &parent->transform) : nullptr;
    if (icon) {
      FlyCash(icon, parent, amount);
      return;
    }
    // Nothing to fly: the money lands when the icon would have.
    tween::DelayedCall(kCashBurst + kCashHover + kCashToCounter, [amount] {
      if (GameData* d = GameData::Default()) d->AddUIMoney(amount);
    });
  })->SetTarget(this);
}

void GameManager::DoFinishButtonAnim() {
  if (!finishButtonText) return;
  Transform* parent = finishButtonText->transform().parent();
  if (!parent) return;
  GameObject* button = parent->gameObject();
  auto press = tween::NewSequence();
  press->Append(tween::Scale(button, 1.1f, 0.1f)->SetEase(Ease::InOutBounce)->shared_from_this());
  press->Append(tween::Scale(button, 1.0f, 0.15f)->SetEase(Ease::InOutBounce)->shared_from_this());
  press->SetRealTime()->SetTarget(button);
  Play(sounds::kClick, true);
}

// ---- reloads: one per attempt ----

bool GameManager::TakeReload() {
  if (reloadScene) return false;
  reloadScene = true;
  return true;
}

void GameManager::ReloadBehindClouds() {
  GameData* data = GameData::Default();
  GameObject* clouds = data && data->transition ? World::Current().Instantiate(data->transition.name) : nullptr;
  if (!clouds) {  // no transition to hide behind
    LoadMainScene();
    return;
  }
  DontDestroyOnLoad(clouds);
  CloudsTransition::CloudsCloseScreenAction().push_back(LoadMainScene);
}

void GameManager::Restart() {
  if (reloadScene) return;
  Analytics::ProgressionEvent(ProgressionStatus::Fail, std::to_string(curLvl + 1));
  ReloadScene();
}

void GameManager::ReloadScene() {
  if (reloadScene) return;
  gameActive = false;
  TakeReload();
  ReloadBehindClouds();
}

void GameManager::ReloadSceneFast() {
  if (!TakeReload()) return;
  gameActive = false;
  LoadMainScene();
}

void GameManager::LoadNextLvl() {
  if (!TakeReload()) return;
  progress::Set(Stored::CurAttempt, 0);
  ResetUpgradeCounts();
  StoreNextLevel(std::max(0, std::min(curLvl + 1, LevelCount() - 1)));
  ReloadBehindClouds();
}

void GameManager::LoadPrevLvl() {
  if (!TakeReload()) return;
  progress::Set(Stored::CurAttempt, 0);
  ResetUpgradeCounts();
  ReloadBehindClouds();
}

// ---- in-level upgrades ----

void GameManager::ShowUpgrades() {
  GameData* data = GameData::Require("the GameData asset");
  if (!data) return;
  if (upgradesUI) upgradesUI->SetActive(true);
  const AnimationCurve* curve = &data->upgradesShowCurve;
  if (!upgrades.empty()) {
    PopIn(upgrades[0].root.Get(), kPopTime, 0, true, curve);
    UpdateUpgrade(0);
  }
  if (upgrades.size() > 1) {
    if (curLvl < soldierLvl - 1) {
      if (upgrades[1].root) upgrades[1].root->SetActive(false);
    } else {
      PopIn(upgrades[1].root.Get(), kPopTime, 0, true, curve);
      UpdateUpgrade(1);
    }
  }
  if (!data->bulletCost.empty() && GameData::GetPlayerMoney() >= data->bulletCost[0])
    PopIn(upgradesDiscription.Get(), kPopTime, 0.4f, true, curve);
}

void GameManager::UpdateUpgrade(int i) {
  GameData* data = GameData::Require("the GameData asset");
  if (!data || i < 0 || i >= int(data->bulletCost.size()) || i >= int(upgrades.size())) return;
  if (upgrades[i].costTxt) upgrades[i].costTxt->text = std::to_string(data->bulletCost[i]);
  // The card tells how many rounds of its kind the level's attempts now start with.
  const UpgradesUI& u = upgrades[i];
  if (const ISniper* sniper = ISniper::Instance(); sniper && u.lvlTxt && !u.lvlFormat.empty())
    u.lvlTxt->text = FormatCount(u.lvlFormat, sniper->LoadedRounds(i));
  if (GameData::GetPlayerMoney() < data->bulletCost[0] && upgradesDiscription) upgradesDiscription->SetActive(false);
  UpdateCost(i);
}

void GameManager::UpdateCost(int i) {
  GameData* data = GameData::Require("the GameData asset");
  if (!data || i < 0 || i >= int(data->bulletCost.size()) || i >= int(upgrades.size())) return;
  const Color tint = GameData::GetPlayerMoney() < data->bulletCost[i] ? Color{1, 1, 1, 0.75f} : Color::White();
  const UpgradesUI& u = upgrades[i];
  for (Graphic* g : std::initializer_list<Graphic*>{u.costTxt.Get(), u.lvlTxt.Get(), u.countTxt.Get()})
    if (g) g->SetTint(tint);
  for (const auto& images : {&u.cashIcon, &u.icon})
    for (const Ref<Image>& image : *images)
      if (image) image->SetTint(tint);
}

void GameManager::UpdateMoney() {
  UpdateCost(0);
  UpdateCost(1);
}

void GameManager::Upgrade(int i) {
  GameData* data = GameData::Require("the GameData asset");
  if (!data || i < 0 || i >= int(data->bulletCost.size())) return;
  // Paid from the display money, then stored.
  if (!data->TryPayUI(data->bulletCost[i])) return;
  data->Pay();
  data->UpdateMoney();
  // The purchase counts for every attempt of this level; the round goes into the rifle at once.
  progress::Set(Stored::AddBullets, i, progress::Get(Stored::AddBullets, i) + 1);
  if (ISniper* sniper = ISniper::Instance()) sniper->AddRound(i);
  UpdateUpgrade(i);
  // The ammunition label jumps and flashes green (real time).
  if (i < 2 && i < int(bulletCounterTxt.size()) && bulletCounterTxt[i]) {
    Text* label = bulletCounterTxt[i].Get();
    CounterRest& rest = counterRest_[i];
    if (!rest.known) rest = {true, label->transform().localPosition.y, label->color};
    if (bulletCounterJumpTween[i]) bulletCounterJumpTween[i]->Kill(false);
    label->transform().localPosition.y = rest.height + 50;
    bulletCounterJumpTween[i] = tween::LocalMoveY(label->gameObject(), rest.height, 0.2f)->SetRealTime()->shared_from_this();
    if (bulletCounterColorTween[i]) bulletCounterColorTween[i]->Kill(false);
    label->color = kMoneyFlashGreen;
    bulletCounterColorTween[i] = tween::ColorTo(label, rest.color, 0.2f)->SetRealTime()->shared_from_this();
  }
  Play(sounds::kBuy);
}

}  // namespace game
