#include "game/data/progress.h"
#include "game/bot/autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/combat/entity.h"
#include "game/combat/entity_ref.h"
#include "game/flow/flow_button.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/flow/game_manager.h"
#include "game/data/lvl_data.h"
#include "game/flow/level_manager.h"
#include "game/flow/scene_loader.h"
#include "game/services/ad_pages.h"
#include "game/services/ad_service.h"
#include "game/sniper/player_controller.h"

namespace game {

LONGSHOT_COMPONENT(AutoplayBot);

namespace {

constexpr int kFinger = 0;
constexpr int kAdFinger = 1;           // a second finger, so closing an ad never ends a gesture
constexpr int kAdWaitFrames = 600;     // frames the bot waits for an interstitial that is wanted but not in
constexpr int kSettleFrames = 10;      // the main menu must hold this long before the bot presses start
constexpr float kMaxDragPerFrame = 60;  // pixels: a quick but human swipe
constexpr float kAimSeconds = 4;        // game seconds to line up one shot before trying another enemy
constexpr float kSettledDegrees = 0.03f;  // the view has caught up with the aim
constexpr float kHeadAimRadius = 0.08f;  // metres from the head's middle that still count as on it
constexpr int kEndWindowFrames = 60;     // the end window's pop-ins are over after a second
constexpr int kPageWaitFrames = 60;      // frames a page asked for may take to come up

// The level's main menu is up: the level scene is there, its combatants registered and time
// frozen by the level controller, and nobody has pressed start yet.
bool MenuWaiting(const GameManager* gm) {
  return gm && gm == GameManager::Instance() && LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0;
}

// Signed degrees in -180..180.
float Signed(float deg) {
  deg = std::fmod(deg, 360.0f);
  if (deg > 180) deg -= 360;
  if (deg < -180) deg += 360;
  return deg;
}

// Aim angles (pitch, yaw) in degrees, each in -180..180.
Vec2 AimAngles(Quat q) {
  const Vec3 e = math::EulerAngles(q);
  return {Signed(e.x), Signed(e.y)};
}

// The head of an enemy: the body part whose object is named for it.
EntityRef* HeadOf(Entity* e) {
  for (EntityRef* ref : e->gameObject()->GetComponentsInChildren<EntityRef>(false)) {
    std::string n = ref->gameObject()->name;
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (n.find("head") != std::string::npos) return ref;
  }
  return nullptr;
}

struct Aim {
  Camera* cam = nullptr;
  PlayerController* pc = nullptr;
  Vec2 clamp{70, 30};
  float sensitivity = 0.025f, boost = 1;
};

Aim CurrentAim() {
  Aim a;
  a.cam = Camera::main();
  a.pc = PlayerController::Require("the sniper's PlayerController");
  if (const GameData* d = GameData::Require("the GameData asset")) {
    a.clamp = d->camSnipeClamp;
    a.sensitivity = d->aimControlSensetive;
    a.boost = d->boostSensetive;
  }
  return a;
}

// The scope's aim (relative to the sniper's seat) that puts the view centre on `point`.
Quat AimAt(const Aim& a, Vec3 point) {
  const Transform& cam = a.cam->transform();
  const Transform* seat = cam.parent();
  Vec3 dir = math::Normalize(point - cam.position());
  if (seat) dir = seat->InverseTransformDirection(dir);
  return math::LookRotation(dir);
}

bool WithinLimits(const Aim& a, Quat aim) {
  const Vec2 py = AimAngles(aim);
  return std::abs(py.x) <= a.clamp.y - 0.5f && std::abs(py.y) <= a.clamp.x - 0.5f;
}

// The entity whose body part the view centre hits now.
Entity* InSights(const Aim& a) {
  RaycastHit hit;
  const Transform& cam = a.cam->transform();
  if (!Physics().Raycast(cam.position(), cam.forward(), hit, 1000, a.pc->layerMask)) return nullptr;
  EntityRef* ref = hit.collider->GetComponent<EntityRef>();
  return ref ? ref->As<Entity>() : nullptr;
}

// Whether a ray from the camera to the enemy's head meets that enemy first (the living body's
// capsule wraps the head, so the enemy itself may come before the head).
bool HeadVisible(const Aim& a, Entity* e, EntityRef* head) {
  const Vec3 from = a.cam->transform().position();
  const Vec3 to = head->center();
  RaycastHit hit;
  if (!Physics().Raycast(from, math::Normalize(to - from), hit, math::Distance(from, to) + 1, a.pc->layerMask)) return false;
  EntityRef* ref = hit.collider->GetComponent<EntityRef>();
  return ref && ref->As<Entity>() == e;
}

// The finger drag that turns the scope's aim from `from` to `to`: the inverse of the sniper's
// drag shaping, refined against its own turn so the nonlinear parts come out right.
Vec2 DragFor(const Aim& a, Quat from, Quat to) {
  const Vec2 goal = AimAngles(to);
  Vec2 v{0};
  for (int i = 0; i < 5; ++i) {
    const Vec2 got = AimAngles(PlayerController::TurnAim(from, v, a.sensitivity, a.clamp));
    const float dPitch = Signed(goal.x - got.x), dYaw = Signed(goal.y - got.y);
    v += Vec2(dYaw, -dPitch) / a.sensitivity;  // dragging right turns right, up looks up
  }
  const float m = glm::length(v);
  if (m < 1e-5f) return Vec2(0);
  const float length = 2 * std::pow(m * 0.5f, 1 / std::max(a.boost, 0.01f));
  return v / m * length;
}

}  // namespace

bool ScreenCentreOf(GameObject* ui, Vec2& out) {
  if (!ui || !ui->activeInHierarchy()) return false;
  auto* rect = ui->GetComponent<RectTransform>();
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return false;
  UpdateCanvasLayouts();
  Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->EventCamera();
  Vec2 sum{0};
  for (const Vec3& c : rect->GetWorldCorners()) sum += WorldToScreenPoint(cam, c);
  out = sum / 4.0f;
  return true;
}

AutoplayBot* AutoplayBot::Create(int attempts, float maxSeconds) {
  GameObject* go = GameObject::Create("Autoplay");
  DontDestroyOnLoad(go);
  auto* bot = go->AddComponent<AutoplayBot>();
  bot->attempts = attempts;
  bot->maxSeconds = maxSeconds;
  return bot;
}

void AutoplayBot::Start() { StartCoroutine(Play()); }

namespace {
// FNV-1a over raw bytes: the same floats give the same trace, the smallest difference does not.
constexpr uint64_t kTraceBasis = 14695981039346656037ull;
void Fold(uint64_t& h, const void* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    h ^= static_cast<const unsigned char*>(data)[i];
    h *= 1099511628211ull;
  }
}
}  // namespace

void AutoplayBot::Update() {
  // An interstitial's close control, once it shows, is tapped like a player would; a rewarded
  // video the bot wants is left to run out (its close control shows from the start).
  if (AdPage* page = AdPage::Current();
      page && !closingAd_ && (page->kind == AdPageKind::Interstitial || !AdNetwork::Get().config.takeReward)) {
    Vec2 p;
    if (ScreenCentreOf(page->closeControl(), p)) StartCoroutine(CloseAd(p));
  }
  if (!tracing_) return;
  // Samples fall on whole seconds of the attempt's game time, in the scene's object order.
  while (World::Current().time() - traceStart_ >= traceSeconds_ + 1) {
    ++traceSeconds_;
    for (Entity* e : FindObjectsOfType<Entity>(false)) {
      const Vec3 p = e->transform().position();
      const int hp = e->lastCurHP();
      Fold(trace_, e->gameObject()->name.data(), e->gameObject()->name.size());
      Fold(trace_, &p, sizeof p);
      Fold(trace_, &hp, sizeof hp);
    }
  }
}

Routine AutoplayBot::Play() {
  for (int n = 1; n <= attempts; ++n) {
    AutoplayAttempt a;
    a.attempt = n;
    const int adsBefore = AdNetwork::Get().interstitialsShown();
    co_await PlayLevel(a);
    a.ads = AdNetwork::Get().interstitialsShown() - adsBefore;
    if (onAttempt) onAttempt(a);
  }
  finished_ = true;
}

Routine AutoplayBot::CloseAd(Vec2 p) {
  closingAd_ = true;
  Input::InjectTouch(kAdFinger, TouchPhase::Began, p);
  co_await Frames(2);
  Input::InjectTouch(kAdFinger, TouchPhase::Ended, p);
  co_await Frames(2);
  closingAd_ = false;
}

Routine AutoplayBot::Tap(Vec2 p) {
  co_await Until([] { return !AdPage::Current(); });  // a page over the game takes every touch
  Input::InjectTouch(kFinger, TouchPhase::Began, p);
  co_await Frames(2);
  Input::InjectTouch(kFinger, TouchPhase::Ended, p);
  co_await Frames(2);
}

Routine AutoplayBot::Drag(Vec2 from, Vec2 to) {
  co_await Until([] { return !AdPage::Current(); });
  Input::InjectTouch(kFinger, TouchPhase::Began, from);
  co_await Frames(2);
  const int steps = std::max(1, int(std::ceil(glm::length(to - from) / kMaxDragPerFrame)));
  for (int i = 1; i <= steps; ++i) {
    Input::InjectTouch(kFinger, TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
    co_await NextFrame();
  }
  co_await Frames(3);  // what is dragged sees what is under the finger before it is lifted
  Input::InjectTouch(kFinger, TouchPhase::Ended, to);
  co_await Frames(2);
}

Routine AutoplayBot::PlayLevel(AutoplayAttempt& a) {
  co_await WaitForMenu(kSettleFrames);
  if (screens) co_await PlayScreens(a);
  a.body = progress::Get(Stored::BodyLevel);
  a.zoom = progress::Get(Stored::ZoomLevel);
  a.suppressor = progress::Get(Stored::SuppressorLevel);
  a.magazine = progress::Get(Stored::MagazinLevel);
  a.boughtParts = progress::Get(Stored::BoughtParts);
  a.squad.clear();
  for (int s = 0; s < kStoredSquadSlots; ++s) a.squad.push_back(cards::GetActiveCard(s));
  a.cardLevels.clear();
  for (int c = 0; c < cards::Count(); ++c) a.cardLevels.push_back(cards::GetLevel(c));
  Ref<GameManager> gm = GameManager::Instance();
  const int moneyBefore = progress::Get(Stored::Money);
  if (LevelManager* lm = LevelManager::Require("the LevelManager")) a.level = lm->CurrentLevelIndex;
  ended_ = false;
  const int handler = gm->onGameEnded.Add([self = Ref<AutoplayBot>(this)](bool won) {
    if (!self) return;
    self->ended_ = true;
    self->won_ = won;
    self->endTime_ = World::Current().time();
  });
  kills_ = unitsLost_ = hostagesLost_ = 0;
  const int deaths = gm->roster.onDied.Add([self = Ref<AutoplayBot>(this)](Entity* e) {
    if (!self || !e) return;
    if (e->IsEnemy()) ++self->kills_;
    else if (e->type == EntityType::PlayerUnit) ++self->unitsLost_;
    else if (e->type == EntityType::Hostage) ++self->hostagesLost_;
  });
  co_await PressStart(gm);

  const double startTime = World::Current().time();
  trace_ = kTraceBasis;
  traceStart_ = startTime;
  traceSeconds_ = 0;
  tracing_ = true;
  Ref<PlayerController> pc = PlayerController::Require("the sniper's PlayerController");
  co_await Fight(gm, pc, startTime, a);
  a.headshots = pc ? pc->HeadshotCount : 0;
  a.result = ended_ ? (won_ ? "win" : "lose") : "timeout";
  a.seconds = (ended_ ? endTime_ : World::Current().time()) - startTime;
  tracing_ = false;
  a.trace = trace_;
  a.kills = kills_;
  a.unitsLost = unitsLost_;
  a.hostagesLost = hostagesLost_;
  if (gm) gm->onGameEnded.Remove(handler);
  if (gm) gm->roster.onDied.Remove(deaths);

  if (ended_) co_await TakeRewardOffer(gm, a);
  co_await LeaveLevel(gm);
  co_await WaitForMenu(1);
  a.money = progress::Get(Stored::Money);
  a.tutorialStage = progress::Get(Stored::TutorialStage);
  a.reward = a.money - moneyBefore;
}

Routine AutoplayBot::WaitForMenu(int frames) {
  int settled = 0, adWait = 0;
  co_await Until([&] {
    // The interstitial a main-scene load asks for comes a moment later: the menu is played once
    // it has been shown and closed (or has not come in time).
    const AdService* ads = AdService::Instance();
    const bool adPending = AdPage::Current() || (ads && ads->showInter && adWait++ < kAdWaitFrames);
    settled = !adPending && MenuWaiting(GameManager::Instance()) ? settled + 1 : 0;
    return settled >= frames;
  });
}

Routine AutoplayBot::PressStart(Ref<GameManager> gm) {
  while (gm && !gm->GameStarted()) {
    Vec2 p;
    const bool found = ScreenCentreOf(gm->startButton.Get(), p);
    if (found) co_await Tap(p);
    else co_await Frames(10);
  }
}

Routine AutoplayBot::Fight(Ref<GameManager> gm, Ref<PlayerController> pc, double startTime, AutoplayAttempt& a) {
  auto timedOut = [&] { return World::Current().time() - startTime > maxSeconds; };
  while (gm && pc && !ended_ && !timedOut()) {
    co_await Until([&] {
      return !gm || !pc || ended_ || timedOut() ||
             (gm->gameActive && pc->canControll && !pc->failAnim && !pc->resettingCamera && pc->BulletCount > 0 &&
              gm->stick && gm->stick->activeInHierarchy());
    });
    if (!gm || !pc || ended_ || timedOut()) break;
    Entity* enemy = ChooseTarget();
    if (!enemy) {
      co_await Frames(10);
      continue;
    }
    co_await Shoot(enemy, a);
  }
}

Routine AutoplayBot::TakeRewardOffer(Ref<GameManager> gm, AutoplayAttempt& a) {
  co_await Until([&] { return !gm || (gm->endWindow && gm->endWindow->activeInHierarchy()); });
  co_await Frames(kEndWindowFrames);
  Vec2 p;
  if (!gm || !AdNetwork::Get().config.takeReward || !ScreenCentreOf(gm->rewardOffer.Get(), p)) co_return;
  co_await Tap(p);
  int waited = 0;
  co_await Until([&] { return AdPage::Current() || ++waited > kPageWaitFrames; });
  co_await Until([] { return !AdPage::Current(); });
  co_await Frames(2);
  a.rewarded = gm && gm->RewardOfferPaid();
}

Routine AutoplayBot::LeaveLevel(Ref<GameManager> gm) {
  // Through the end window's finish button (the retry button after a timeout), as a player
  // would, until the main scene goes.
  while (gm) {
    GameObject* button = nullptr;
    if (ended_) {
      for (FlowButton* f : FindObjectsOfType<FlowButton>(false))
        if (std::find(f->actions.begin(), f->actions.end(), "ReloadScene") != f->actions.end()) {
          Button* b = f->GetComponent<Button>();
          if (b && b->IsInteractable()) button = f->gameObject();
        }
    } else if (gm->retryButton && gm->retryButton->activeInHierarchy()) {
      button = gm->retryButton.Get();
    }
    Vec2 p;
    if (button && ScreenCentreOf(button, p)) {
      co_await Tap(p);
      co_await Frames(30);
    } else if (!ended_) {
      LoadMainScene();  // no retry button in this scene: reload as the retry would
      co_await Frames(5);
    } else {
      co_await Frames(10);
    }
  }
}

Routine AutoplayBot::Shoot(Entity* target, AutoplayAttempt& a) {
  Ref<Entity> enemy = target;
  Ref<PlayerController> pc = PlayerController::Require("the sniper's PlayerController");
  Ref<GameManager> gm = GameManager::Require("the main scene's GameManager");
  Vec2 finger;
  if (!gm || !ScreenCentreOf(gm->stick.Get(), finger)) co_return;

  // Press the stick: the scope comes up.
  Input::InjectTouch(kFinger, TouchPhase::Began, finger);
  co_await Frames(2);
  const double until = World::Current().time() + kAimSeconds;
  while (enemy && !enemy->death && pc && pc->down == PlayerController::Down::Stick && World::Current().time() < until && !ended_) {
    const Aim aim = CurrentAim();
    EntityRef* head = HeadOf(enemy.Get());
    if (!aim.cam || !head) break;
    if (pc->resettingCamera) {  // the view re-centres after a flight starts: drags count for nothing
      co_await NextFrame();
      continue;
    }
    // The view centre on the head, and the view has stopped turning: let go.
    const Transform& cam = aim.cam->transform();
    const Vec3 toHead = head->center() - cam.position();
    const float headDegrees = std::max(0.05f, glm::degrees(std::atan2(kHeadAimRadius, glm::length(toHead))));
    // (compare directions: the sniper takes the roll out of the view, so rotations differ)
    const Quat seat = cam.parent() ? cam.parent()->rotation() : math::kIdentity;
    const bool settled = math::Angle(cam.forward(), seat * pc->targetRotation * math::kForward) < kSettledDegrees;
    if (settled && math::Angle(cam.forward(), toHead) < headDegrees && InSights(aim) == enemy.Get()) break;
    const Quat goal = AimAt(aim, head->center());
    if (!WithinLimits(aim, goal)) break;
    Vec2 d = DragFor(aim, pc->targetRotation, goal);
    if (glm::length(d) > kMaxDragPerFrame) d = glm::normalize(d) * kMaxDragPerFrame;
    if (glm::length(d) > 0.01f) {
      finger += d;
      Input::InjectTouch(kFinger, TouchPhase::Moved, finger);
    }
    // The move lands at the next frame's input and turns the aim in that frame's late step:
    // look again only once it has.
    co_await Frames(2);
  }
  // Release: fires when the scope is up (a person lets go even when the chance has gone).
  if (pc && pc->down == PlayerController::Down::Stick) ++a.shots;
  Input::InjectTouch(kFinger, TouchPhase::Ended, finger);
  co_await Frames(3);
}

Entity* AutoplayBot::ChooseTarget() const {
  GameManager* gm = GameManager::Require("the main scene's GameManager");
  const Aim aim = CurrentAim();
  if (!gm || !aim.cam || !aim.pc) return nullptr;
  Entity* best = nullptr;
  float bestTurn = 1e9f;
  for (const Ref<Entity>& ref : gm->curVisibleHumans) {
    Entity* e = ref.Get();
    if (!e || e->death) continue;
    EntityRef* head = HeadOf(e);
    if (!head) continue;
    const Quat goal = AimAt(aim, head->center());
    if (!WithinLimits(aim, goal) || !HeadVisible(aim, e, head)) continue;
    const float turn = math::Angle(aim.pc->targetRotation, goal);
    if (turn < bestTurn) bestTurn = turn, best = e;
  }
  return best;
}

}  // namespace game
