/*
 * Drives one level attempt from the frozen start screen to the moment it is won or lost. Init
 * prepares the shared roster and its callbacks, and a startup coroutine stops time until StartGame
 * spawns the squad, opens the first enemy group and lets time run. From then on Update advances
 * past cleared ordinary groups, while the roster's death and arrival events lead to
 * ProcessProgression, which moves to the last group or ends the level. The cur* lists,
 * currentGroup and gameActive are references into the roster, so a write here is at once visible
 * to combat code.
 */
#include "game/data/progress.h"
#include "game/flow/game_manager.h"

#include "engine/platform/platform.h"
#include "game/combat/entity.h"
#include "game/combat/sniper_link.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/flow/level_manager.h"
#include "game/services/ad_service.h"
#include "game/services/analytics.h"
#include "game/services/money.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(GameManager);

namespace {
void Hide(const Ref<GameObject>& o) {
  if (o) o->SetActive(false);
}
}  // namespace

GameManager::GameManager() = default;

GameManager::~GameManager() {
  if (!HoldsInstance()) return;  // a newer controller has taken over (and the money hook)
  Release();
  if (GameData* data = GameData::Default()) data->onMoneyUpdated = nullptr;
}

void GameManager::UpgradesUI::Read(Fields& f) {
  f("root", root);
  f("icon", icon);
  f("lvlTxt", lvlTxt);
  f("countTxt", countTxt);
  f("costTxt", costTxt);
  f("cashIcon", cashIcon);
  f("lvlFormat", lvlFormat);
}

void GameManager::Read(Fields& f) {
  f("canvas", canvas);
  f("lvlCounter", lvlCounter);
  f("lvlCounterTxt", lvlCounterTxt);
  f("MainScreen", MainScreen);
  f("entityLayerMask", entityLayerMask);
  f("upgradesUI", upgradesUI);
  f("upgradesDiscription", upgradesDiscription);
  f("upgrades", upgrades);
  f("stick", stick);
  f("aim", aim);
  f("sniperAim", sniperAim);
  f("startButton", startButton);
  f("retryButton", retryButton);
  f("bulletCounter", bulletCounter);
  f("bulletCounterTxt", bulletCounterTxt);
  f("endWindow", endWindow);
  f("winTxt", winTxt);
  f("looseTxt", looseTxt);
  f("reward", reward);
  f("hand", hand);
  f("rewardTxt", rewardTxt);
  f("finishButtonText", finishButtonText);
  f("rewardOffer", rewardOffer);
  f("rewardOfferTxt", rewardOfferTxt);
  f("rewardOfferFormat", rewardOfferFormat);
  f("soldierLvl", soldierLvl);
}

// Claims the instance first, then resets the per-attempt state: the roster, the counter tweens and
// the sound limits.
void GameManager::Init() {
  Claim(this);
  roster.Claim();
  // The flag keeps a repeated Init from adding the handlers twice, which would decide every death
  // twice. The captured Ref is tested before use, so an event arriving after this controller is
  // gone does nothing.
  if (!subscribed_) {
    subscribed_ = true;
    auto decide = [self = Ref<GameManager>(this)](Entity*) {
      if (self) self->ProcessProgression();
    };
    roster.onDied.Add(decide);
    roster.onArrived.Add(decide);
  }
  // A bare scene (a fixture) has no LevelManager, SoundHolder or AdService; the level plays on without them.
  if (LevelManager* lm = LevelManager::Default())
    curLvl = lm->randomMode() ? lm->passedLevels() : lm->CurrentLevelIndex;
  if (lvlCounterTxt) lvlCounterTxt->text = "LEVEL " + std::to_string(curLvl + 1);
  bulletCounterJumpTween = {};
  bulletCounterColorTween = {};
  counterRest_ = {};
  roster.Clear();
  sfxLimit.clear();
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(sounds::kBackgroundMusic, true, false);
  GameData* data = GameData::Require("the GameData asset");
  if (hand) hand->SetActive(data && data->showPromoCursor);
  // The hook holds a single callback, so the latest Init takes it over; the destructor clears it
  // only while this object is still the current instance.
  if (data)
    data->onMoneyUpdated = [self = Ref<GameManager>(this)] {
      if (self) self->UpdateMoney();
    };
  StartCoroutine(StartupRoutine());
  Analytics::Initialize();
  if (AdService* ads = AdService::Instance()) ads->TryShowInter();
}

void GameManager::Start() { StartCoroutine(StartupRoutine()); }

// Started from both Init and Start. After one frame it stops game time and hides the enemy groups;
// StartGame sets the time scale back to 1.
Routine GameManager::StartupRoutine() {
  co_await NextFrame();
  Time::SetTimeScale(0);
  if (LvlData* lvl = LvlData::Require("the level's LvlData"))
    for (const auto& g : lvl->EnemyGroups)
      if (g) g->gameObject()->SetActive(false);
}

bool GameManager::GameStarted() const {
  const ISniper* sniper = ISniper::Instance();
  return sniper && sniper->GameStarted();
}

// Only a group without a Waypoint advances from here, once its visible list is empty. On the last
// group this may hold frame after frame, which is harmless because NextGroup then does nothing.
void GameManager::Update() {
  if (!GameStarted()) return;
  EnemyGroup* group = CurrentGroup();
  if (group && !group->Waypoint && curVisibleHumans.empty()) NextGroup();
}

EnemyGroup* GameManager::CurrentGroup() const { return roster.CurrentGroup(); }

// The order of the tests settles ties: losing the last hostage comes before everything, and an
// empty enemy list is handled before an empty squad, so the last enemy and the last squad unit
// falling together counts for the player.
void GameManager::ProcessProgression() {
  if (useHostages && curHostages.empty()) {
    Lose();
    return;
  }
  if (curHumans.empty()) {
    LvlData* lvl = LvlData::Require("the level's LvlData");
    const int groups = lvl ? int(lvl->EnemyGroups.size()) : 0;
    // True when exactly one group remains and it is a waypoint: with 4 groups and currentGroup 2,
    // group 3 is opened instead of winning.
    if (groups == currentGroup + 2 && lvl->EnemyGroups.back() && lvl->EnemyGroups.back()->Waypoint)
      NextGroup();
    else
      Win();
    return;
  }
  if (curPlayerUnits.empty()) Lose();
}

IHeli* GameManager::Heli() const {
  LvlData* lvl = LvlData::Instance();
  return lvl && lvl->Heli ? lvl->Heli->GetComponent<IHeli>() : nullptr;
}

void GameManager::StartGame() {
  Analytics::ProgressionEvent(ProgressionStatus::Start, std::to_string(curLvl + 1));
  Hide(lvlCounter);
  Hide(upgradesUI);
  if (UIMoney* money = UIMoney::Main()) money->gameObject()->SetActive(false);
  Hide(MainScreen);
  Hide(startButton);
  SpawnPlayerUnits();
  SetGroup(0);
  Time::SetTimeScale(1);
  LvlData* lvl = LvlData::Require("the level's LvlData");
  IHeli* heli = Heli();
  // With an opening camera, RunGameplay is left to the helicopter, which calls it when the
  // fly-through ends.
  if (lvl && lvl->StartCameraRenderer && heli)
    heli->DoStartCamera(lvl->StartCameraRenderer.Get(), lvl->StartCameraAngles);
  else
    RunGameplay();  // no opening camera, or no helicopter to fly it
  Hide(hand);
}

void GameManager::SpawnPlayerUnits() {
  LvlData* lvl = LvlData::Require("the level's LvlData");
  GameData* data = GameData::Require("the GameData asset");
  if (!lvl || !lvl->PlayerUnitParent || !data) return;
  // Child n of the parent is the place for squad slot n, so the number of children limits the
  // squad.
  Transform& parent = lvl->PlayerUnitParent->transform;
  for (size_t n = 0; n < parent.childCount(); ++n) {
    // A stored index outside the card list (a build with fewer cards) reads as an empty slot.
    const int index = cards::GetActiveCard(int(n));
    UnitCard* card = cards::At(index);
    if (!card || !card->Template) continue;
    GameObject* unit = World::Current().Instantiate(card->Template.name, parent.GetChild(n));
    Entity* entity = unit ? unit->GetComponentInChildren<Entity>(true) : nullptr;
    if (!entity) continue;
    const int level = cards::GetLevel(index);
    if (entity->hp) {
      // Raises grow linearly with the card's level: an HPRaise of 10 at level 3 adds 30. Current
      // health is refilled after the maximum changes, so the unit starts full.
      entity->hp->maxHP += card->HPRaise * level;
      entity->hp->curHP = entity->hp->maxHP;
      entity->hp->UpdateHP();
    }
    entity->humanSettings.damage += card->DamageRaise * level;
  }
}

void GameManager::SetGroup(int groupNum) {
  LogInfo("Group ", groupNum);
  LvlData* lvl = LvlData::Require("the level's LvlData");
  if (!lvl || groupNum < 0 || groupNum >= int(lvl->EnemyGroups.size())) return;
  auto& groups = lvl->EnemyGroups;
  currentGroup = groupNum;
  EnemyGroup* group = groups[groupNum].Get();
  if (!group) return;
  group->gameObject()->SetActive(true);
  // The group just left stays active and the one before it is hidden: entering group 3 hides group
  // 1.
  if (currentGroup >= 2 && groups[currentGroup - 2]) groups[currentGroup - 2]->gameObject()->SetActive(false);
  // A waypoint group also shows its successor early, but the visible list below is gathered from
  // the current group alone.
  if (group->Waypoint && currentGroup < int(groups.size()) - 1 && groups[currentGroup + 1])
    groups[currentGroup + 1]->gameObject()->SetActive(true);
  curVisibleHumans.clear();
  for (Entity* e : group->gameObject()->GetComponentsInChildren<Entity>(false)) curVisibleHumans.push_back(e);
  blockWaypoints = group->BlockWaypoints;

  IHeli* heli = Heli();
  if (!heli) return;
  if (groupNum == 0) {
    if (group->HeliPoint) heli->TeleportTo(group->HeliPoint.Get());
    return;
  }
  if (!group->HeliPoint) return;
  // The helicopter stays where it is when either this group or the previous one is an elevator
  // waypoint. Index groupNum - 1 is valid because group 0 has already returned, after a teleport
  // instead of a flight.
  auto elevatorWalk = [](const EnemyGroup* g) { return g && g->Waypoint && g->TriggerElevator; };
  if (elevatorWalk(group) || elevatorWalk(groups[groupNum - 1].Get())) return;
  if (group->HeliSpline)
    heli->Follow(group->HeliSpline.Get(), group->HeliSpeed, group->HeliSplineForward);
  else
    heli->FlyTo(group->HeliPoint.Get(), group->HeliSpeed);
}

// Does nothing once the level has ended or on the last group, so callers need not check either.
void GameManager::NextGroup() {
  LvlData* lvl = LvlData::Require("the level's LvlData");
  if (!lvl || endGame) return;
  if (currentGroup < int(lvl->EnemyGroups.size()) - 1) SetGroup(currentGroup + 1);
}

void GameManager::RunGameplay() {
  gameActive = true;
  LvlData* lvl = LvlData::Require("the level's LvlData");
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPackOn(sounds::kHeli, lvl ? lvl->Heli.Get() : nullptr, true, false);
}

// soldierLvl counts from one and curLvl from zero: with soldierLvl 3 this is true from curLvl 2,
// shown as "LEVEL 3".
bool GameManager::SuperBullet() const { return curLvl >= soldierLvl - 1; }

// Converts pixels to fractions of the screen, so x = 960 on a 1920-wide screen gives 0.5.
Vec2 GameManager::GetUIPos(Vec2 pos) const {
  return {pos.x / float(Screen::width()), pos.y / float(Screen::height())};
}

int GameManager::TutorialStage() const {
  const GameData* data = GameData::Require("the GameData asset");
  // A disabled tutorial reads as a very late stage, and SetTutorialStage ignores writes meanwhile,
  // so the stored progress is kept.
  if (data && data->disableTutorial) return 10000;
  return progress::Get(Stored::TutorialStage);
}

void GameManager::SetTutorialStage(int stage) {
  const GameData* data = GameData::Require("the GameData asset");
  if (data && data->disableTutorial) return;
  progress::Set(Stored::TutorialStage, stage);
}

void GameManager::PlaySound(const std::string& name) {
  auto it = sfxLimit.find(name);
  if (it != sfxLimit.end()) {
    // The first four calls for a name bring its count to 4 and a fifth is dropped; each accepted
    // call gives its place back through the delayed call below.
    if (it->second > 3) return;
    ++it->second;
  } else {
    sfxLimit[name] = 1;
  }
  // One second of game time: it stretches in slow motion and waits while time stands still.
  tween::DelayedCall(1, [this, name] { --sfxLimit[name]; })->SetTarget(this);
  if (SoundHolder::Default()) SoundHolder::Default()->PlayFromSoundPack(name, false, false);
}

}  // namespace game
