#include "game/bot/monkey.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/bot/tutorial_guide.h"
#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/flow/flow_button.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/progression/main_screen.h"
#include "game/progression/menu_button.h"
#include "game/progression/pause_menu.h"
#include "game/progression/settings_screen.h"
#include "game/progression/unit_card_info_panel.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/services/ad_pages.h"

namespace game {

namespace {

constexpr int kFingers = 5;           // a child's hand: never more fingers down than this
constexpr int kRecoverTapFrames = 20;  // frames a recovery tap is given to take effect
constexpr int kMenuSettleFrames = 10;  // the menu holds this long before recovery presses start

// A size the window may be dragged or rotated to: phone shapes both ways, a tablet, odd ones.
constexpr int kSizes[][2] = {{1280, 720}, {2400, 1080}, {1024, 768}, {720, 1280}, {1920, 1080},
                             {800, 600},  {1080, 2400}, {640, 360},  {2960, 1440}, {300, 200}};

UnitCardInfoPanel* CardPanel() {
  MainScreen* ms = MainScreen::Instance();
  if (ms && ms->CardPanel) return ms->CardPanel.Get();
  return FindObjectOfType<UnitCardInfoPanel>(false);
}

// Where a UI element lies on the screen; false when it is not on an active canvas or is empty.
bool ScreenRectOf(GameObject* go, Vec2& lo, Vec2& hi) {
  if (!go || !go->activeInHierarchy()) return false;
  auto* rect = go->GetComponent<RectTransform>();
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return false;
  Camera* cam = canvas->renderMode == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->EventCamera();
  lo = Vec2(1e9f), hi = Vec2(-1e9f);
  for (const Vec3& c : rect->GetWorldCorners()) {
    const Vec2 p = WorldToScreenPoint(cam, c);
    lo = glm::min(lo, p), hi = glm::max(hi, p);
  }
  lo = glm::max(lo, Vec2(0)), hi = glm::min(hi, Vec2(float(Screen::width()), float(Screen::height())));
  return hi.x - lo.x >= 1 && hi.y - lo.y >= 1;
}

// Every control on screen that takes presses (buttons that can be pressed, cards, cells, the
// stick's touch area), each once.
std::vector<GameObject*> Pressables() {
  std::vector<GameObject*> out;
  std::set<GameObject*> seen;
  auto add = [&](Component* c) {
    if (!c || !c->enabled() || !seen.insert(c->gameObject()).second) return;
    if (auto* s = dynamic_cast<Selectable*>(c); s && !s->IsInteractable()) return;
    out.push_back(c->gameObject());
  };
  for (IPointerDownHandler* h : FindObjectsOfType<IPointerDownHandler>(false)) add(dynamic_cast<Component*>(h));
  for (IPointerClickHandler* h : FindObjectsOfType<IPointerClickHandler>(false)) add(dynamic_cast<Component*>(h));
  return out;
}

// The main menu can be pressed: the level waits behind it with its time frozen.
bool MenuReady() {
  GameManager* gm = GameManager::Instance();
  MainScreen* ms = MainScreen::Instance();
  return gm && LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0 && ms &&
         ms->gameObject()->activeInHierarchy() && ms->OpenTab() == MainScreen::Tab::Main;
}

GameObject* MenuButtonFor(const std::string& action) {
  for (MenuButton* b : FindObjectsOfType<MenuButton>(false))
    if (b->action == action)
      if (Button* button = b->GetComponent<Button>(); button && button->IsInteractable()) return b->gameObject();
  return nullptr;
}

GameObject* FinishButton() {
  for (FlowButton* f : FindObjectsOfType<FlowButton>(false))
    if (std::find(f->actions.begin(), f->actions.end(), "ReloadScene") != f->actions.end())
      if (Button* b = f->GetComponent<Button>(); b && b->IsInteractable()) return f->gameObject();
  return nullptr;
}

GameObject* ObjectOf(const Ref<Button>& b) { return b && b->IsInteractable() ? b->gameObject() : nullptr; }

}  // namespace

std::string CurrentScreen() {
  if (AdPage::Current()) return "ad";
  if (PauseMenu* p = PauseMenu::Instance(); p && p->IsOpen()) return "pause";
  if (SettingsScreen* s = SettingsScreen::Instance(); s && s->IsOpen()) return "settings";
  if (UnitCardInfoPanel* panel = CardPanel(); panel && panel->IsOpen()) return "card";
  GameManager* gm = GameManager::Instance();
  if (gm && gm->endWindow && gm->endWindow->activeInHierarchy()) return "end";
  if (gm && gm->GameStarted() && gm->gameActive) return "level";
  MainScreen* ms = MainScreen::Instance();
  if (gm && !gm->GameStarted() && ms) {
    switch (ms->OpenTab()) {
      case MainScreen::Tab::WeaponUpgrades: return "board";
      case MainScreen::Tab::UnitUpgrades: return "squad";
      case MainScreen::Tab::Main:
        if (ms->gameObject()->activeInHierarchy()) return "menu";
        break;
    }
  }
  return "loading";
}

const std::vector<std::string>& MonkeyScreens() {
  static const std::vector<std::string> names = {"menu", "board", "squad", "card", "level", "end", "settings", "pause"};
  return names;
}

Monkey::Monkey(long events, uint32_t seed, Platform* platform) : budget_(events), rng_(seed), platform_(platform) {}

float Monkey::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
int Monkey::Below(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
bool Monkey::Chance(float p) { return Uniform(0, 1) < p; }
void Monkey::Send() { ++sent_; }

bool Monkey::done() const { return sent_ >= budget_ && fingers_.empty() && pausedFor_ < 0 && !escapeDown_; }

Vec2 Monkey::RandomPoint() {
  return {Uniform(0, float(std::max(1, Screen::width() - 1))), Uniform(0, float(std::max(1, Screen::height() - 1)))};
}

Vec2 Monkey::StartPoint() {
  if (Chance(0.5f)) {
    UpdateCanvasLayouts();
    std::vector<GameObject*> controls = Pressables();
    // A level is for playing: the controls that give it up are mostly passed over, or the
    // monkey would rarely see one through to its end window.
    std::vector<GameObject*> leave;
    if (GameManager* gm = GameManager::Instance(); gm && screen_ == "level") leave.push_back(gm->retryButton.Get());
    if (PauseMenu* pm = PauseMenu::Instance(); pm && screen_ == "pause") {
      leave.push_back(ObjectOf(pm->restart));
      leave.push_back(ObjectOf(pm->mainMenu));
    }
    if (!leave.empty() && Chance(0.9f))
      std::erase_if(controls, [&](GameObject* go) { return std::find(leave.begin(), leave.end(), go) != leave.end(); });
    for (int tries = 0; tries < 4 && !controls.empty(); ++tries) {
      Vec2 lo, hi;
      if (!ScreenRectOf(controls[size_t(Below(int(controls.size())))], lo, hi)) continue;
      // Inside the control, off its very edge as a finger is.
      const Vec2 margin = (hi - lo) * 0.1f;
      return {Uniform(lo.x + margin.x, hi.x - margin.x + 0.01f), Uniform(lo.y + margin.y, hi.y - margin.y + 0.01f)};
    }
  }
  return RandomPoint();
}

int Monkey::FreeFinger() const {
  for (int id = 0; id < kFingers; ++id)
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) return id;
  return -1;
}

void Monkey::StartTouch(Vec2 from, std::vector<Vec2> path, int hold) {
  const int id = FreeFinger();
  if (id < 0) return;
  Input::InjectTouch(id, TouchPhase::Began, from);
  Send();
  Finger f;
  f.id = id;
  f.path = std::move(path);
  f.hold = hold;
  f.cancel = Chance(0.03f);
  fingers_.push_back(std::move(f));
}

void Monkey::Tap(Vec2 p) { StartTouch(p, {}, 1); }

void Monkey::StartSystemEvent() {
  if (!platform_) return;
  // Going away cancels the touches, as a phone does when another app comes up.
  for (const Finger& f : fingers_) {
    Input::InjectTouch(f.id, TouchPhase::Canceled, Vec2(0));
    Send();
  }
  fingers_.clear();
  background_ = Chance(0.5f);
  platform_->InjectSystemEvent(background_ ? Platform::SystemEvent::EnterBackground : Platform::SystemEvent::FocusLost);
  Send();
  pausedFor_ = Chance(0.3f) ? 0 : 1 + Below(40);  // sometimes back in the very next frame
}

void Monkey::StartGesture() {
  // Even a restless child lets a level run: over the pause menu it mostly picks resume, and in
  // play the back key and going away are rarer, so levels reach their end window.
  if (PauseMenu* pm = PauseMenu::Instance(); pm && screen_ == "pause" && Chance(0.8f)) {
    Vec2 p;
    if (ScreenCentreOf(ObjectOf(pm->resume), p)) {
      Tap(p);
      idle_ = Below(8);
      return;
    }
  }
  // The big play button draws a child's finger, and an empty squad gets a card dragged back in
  // now and then, or the monkey would seldom see a level.
  if (GameManager* gm = GameManager::Instance(); gm && screen_ == "menu" && Chance(0.1f)) {
    Vec2 p;
    if (ScreenCentreOf(gm->startButton.Get(), p)) {
      Tap(p);
      idle_ = Below(8);
      return;
    }
  }
  if (screen_ == "squad" && Chance(0.1f) && PlaceACard()) return;
  int r = Below(100);
  if (screen_ == "level" && r >= 79 && r < 91 && Chance(0.8f)) r = 91;
  if (r < 8) {  // whatever the tutorial's hand shows, now and then, as a child copies it
    if (const GuideGesture g = ActiveGuide()) {
      if (g.kind == GuideGesture::Tap) Tap(g.from);
      else {
        std::vector<Vec2> path;
        const int steps = 4 + Below(10);
        for (int i = 1; i <= steps; ++i) path.push_back(g.from + (g.to - g.from) * (float(i) / float(steps)));
        StartTouch(g.from, std::move(path), 1);
      }
      return;
    }
  }
  if (r < 36) {  // a tap
    StartTouch(StartPoint(), {}, 1 + Below(3));
  } else if (r < 42) {  // a long press
    StartTouch(StartPoint(), {}, 20 + Below(70));
  } else if (r < 65) {  // a drag, to another control or anywhere
    const Vec2 from = StartPoint();
    const Vec2 to = Chance(0.5f) ? StartPoint() : RandomPoint();
    const int steps = 2 + Below(20);
    std::vector<Vec2> path;
    for (int i = 1; i <= steps; ++i)
      path.push_back(from + (to - from) * (float(i) / float(steps)) + Vec2(Uniform(-6, 6), Uniform(-6, 6)));
    // Fingers run off the edge of the screen now and then.
    if (Chance(0.05f)) path.push_back(to + Vec2(Uniform(-400, 400), Uniform(-400, 400)));
    StartTouch(from, std::move(path), Below(4));
  } else if (r < 73) {  // several fingers at once: a pinch, a mash, a palm
    const int n = 2 + Below(3);
    const Vec2 centre = StartPoint();
    for (int k = 0; k < n; ++k) {
      const Vec2 from = centre + Vec2(Uniform(-150, 150), Uniform(-150, 150));
      const Vec2 dir = glm::normalize(from - centre + Vec2(0.01f)) * Uniform(-20, 20);
      std::vector<Vec2> path;
      const int steps = Below(15);
      for (int i = 1; i <= steps; ++i) path.push_back(from + dir * float(i));
      StartTouch(glm::clamp(from, Vec2(0), Vec2(float(Screen::width() - 1), float(Screen::height() - 1))), std::move(path), Below(5));
    }
  } else if (r < 79) {  // a scribble
    const Vec2 start = StartPoint();
    Vec2 p = start;
    std::vector<Vec2> path;
    const int steps = 10 + Below(30);
    for (int i = 0; i < steps; ++i) path.push_back(p += Vec2(Uniform(-80, 80), Uniform(-80, 80)));
    StartTouch(start, std::move(path), 0);
  } else if (r < 85) {  // the back key
    if (!escapeDown_) {
      Input::InjectKey(Key::Escape, true);
      Send();
      escapeDown_ = true;
    }
  } else if (r < 89) {  // away: focus lost or in the background
    StartSystemEvent();
  } else if (r < 91) {  // the window changes shape, or the phone turns
    if (platform_) {
      if (Chance(0.7f)) {
        const auto& s = kSizes[Below(int(std::size(kSizes)))];
        platform_->InjectResize(s[0], s[1]);
      } else {
        platform_->InjectResize(200 + Below(2600), 150 + Below(1600));
      }
      Send();
    }
  } else {  // a moment of calm: the game gets to run
    idle_ = 20 + Below(160);
    return;
  }
  idle_ = Below(8);
}

void Monkey::MoveFingers() {
  for (size_t i = 0; i < fingers_.size();) {
    Finger& f = fingers_[i];
    if (f.hold > 0) {
      --f.hold;
      ++i;
      continue;
    }
    if (!f.path.empty()) {
      Input::InjectTouch(f.id, TouchPhase::Moved, f.path.front());
      Send();
      f.path.erase(f.path.begin());
      ++i;
      continue;
    }
    const Touch* t = Input::FindTouch(f.id);
    Input::InjectTouch(f.id, f.cancel ? TouchPhase::Canceled : TouchPhase::Ended, t ? t->position : Vec2(0));
    Send();
    fingers_.erase(fingers_.begin() + long(i));
  }
}

void Monkey::Observe() {
  const std::string now = CurrentScreen();
  if (now != screen_) ++visits_[now];
  screen_ = now;
  GameManager* gm = GameManager::Instance();
  const bool started = gm && gm->GameStarted();
  if (started && !levelWasStarted_) ++levelsStarted_;
  levelWasStarted_ = started;
}

void Monkey::Tick() {
  Observe();
  if (escapeDown_) {
    Input::InjectKey(Key::Escape, false);
    Send();
    escapeDown_ = false;
  }
  if (pausedFor_ >= 0) {
    if (pausedFor_-- > 0) return;  // away: nothing reaches the game
    platform_->InjectSystemEvent(background_ ? Platform::SystemEvent::EnterForeground : Platform::SystemEvent::FocusGained);
    Send();
  }
  MoveFingers();
  if (sent_ >= budget_) return;
  if (idle_ > 0) {
    --idle_;
    return;
  }
  StartGesture();
}

bool Monkey::PlaceACard() {
  UnitUpgradeScreen* squad = UnitUpgradeScreen::Instance();
  Vec2 to;
  if (!squad || !squad->Main || !ScreenCentreOf(squad->Main->gameObject(), to)) return false;
  for (int c = 0; c < squad->ListedCards(); ++c)
    if (UnitUpgradeCard* card = squad->ListCard(c); card && cards::IsOwned(c) && !cards::IsActive(c)) {
      const Vec2 from = UnitUpgradeScreen::ScreenPointOf(card);
      std::vector<Vec2> path;
      for (int i = 1; i <= 10; ++i) path.push_back(from + (to - from) * (float(i) / 10.0f));
      path.insert(path.end(), 3, to);  // what is carried sees the squad area before the lift
      StartTouch(from, std::move(path), 3);
      return true;
    }
  return false;
}

bool Monkey::Recover(std::string& failure) {
  ++recoverFrames_;
  Observe();
  // Whatever the run left: the fingers lifted, the key up, the game back in the foreground.
  if (recoverFrames_ == 1)
    for (Finger& f : fingers_) f.path.clear(), f.hold = 0;
  if (escapeDown_) {
    Input::InjectKey(Key::Escape, false);
    escapeDown_ = false;
  }
  if (pausedFor_ >= 0) {
    pausedFor_ = -1;
    platform_->InjectSystemEvent(background_ ? Platform::SystemEvent::EnterForeground : Platform::SystemEvent::FocusGained);
  }
  MoveFingers();
  if (recoverFrames_ == 1 && platform_) platform_->InjectResize(1280, 720);
  if (recoverWait_ > 0) {
    --recoverWait_;
    return false;
  }
  GameManager* gm = GameManager::Instance();
  if (pressedStart_ && gm && gm->GameStarted()) return true;
  pressedStart_ = false;
  failure = "stuck on the screen \"" + screen_ + "\"";
  Vec2 p;
  auto tapOn = [&](GameObject* go) {
    if (!ScreenCentreOf(go, p)) return false;
    Tap(p);
    recoverWait_ = kRecoverTapFrames;
    return true;
  };
  if (screen_ == "ad") {
    tapOn(AdPage::Current()->closeControl());
  } else if (screen_ == "pause") {
    tapOn(ObjectOf(PauseMenu::Instance()->mainMenu));
  } else if (screen_ == "settings") {
    SettingsScreen* s = SettingsScreen::Instance();
    if (!(s->confirm && s->confirm->activeInHierarchy() && tapOn(ObjectOf(s->confirmNo)))) tapOn(ObjectOf(s->close));
  } else if (screen_ == "card") {
    if (!tapOn(ObjectOf(CardPanel()->CloseButton))) {
      Input::InjectKey(Key::Escape, true);
      escapeDown_ = true;
      recoverWait_ = kRecoverTapFrames;
    }
  } else if (screen_ == "end") {
    if (!tapOn(FinishButton())) recoverWait_ = kRecoverTapFrames;  // its pop-ins may not be done
  } else if (screen_ == "level") {
    // The back key brings the pause menu up, and its main-menu button leads out.
    Input::InjectKey(Key::Escape, true);
    escapeDown_ = true;
    recoverWait_ = kRecoverTapFrames;
  } else if (screen_ == "menu" && MainScreen::Instance() && !MainScreen::Instance()->HasAnyCards()) {
    // The monkey emptied the squad: start takes nobody, so put a card back first.
    if (!tapOn(MenuButtonFor("OpenUnitUpgrades"))) recoverWait_ = kRecoverTapFrames;
  } else if (screen_ == "squad" && MainScreen::Instance() && !MainScreen::Instance()->HasAnyCards()) {
    PlaceACard();
    recoverWait_ = kRecoverTapFrames * 2;
  } else if (screen_ == "board" || screen_ == "squad") {
    if (!tapOn(MenuButtonFor("OpenMain"))) {
      // The tutorial keeps the player here: do what its hand shows.
      if (const GuideGesture g = ActiveGuide()) {
        std::vector<Vec2> path;
        if (g.kind == GuideGesture::Drag)
          for (int i = 1; i <= 10; ++i) path.push_back(g.from + (g.to - g.from) * (float(i) / 10.0f));
        if (!path.empty()) path.insert(path.end(), 3, g.to);
        StartTouch(g.from, std::move(path), 3);
      }
      recoverWait_ = kRecoverTapFrames * 2;
    }
  } else if (screen_ == "menu") {
    menuSettled_ = MenuReady() ? menuSettled_ + 1 : 0;
    if (menuSettled_ >= kMenuSettleFrames && gm && tapOn(gm->startButton.Get())) {
      menuSettled_ = 0;
      pressedStart_ = true;
    }
  }
  return false;
}

std::vector<std::string> Monkey::ProgressProblems() {
  std::vector<std::string> problems;
  auto check = [&](Stored what, int n, bool ok, const std::string& range) {
    if (!ok) problems.push_back(progress::Key(what, n) + " = " + std::to_string(progress::Get(what, n)) + ", outside " + range);
  };
  const int cards = cards::Count();
  const GameData* data = GameData::Default();
  const int parts = data ? int(data->AllWeaponParts.size()) : 0;
  LevelManager* lm = LevelManager::Default();
  const int levels = lm ? int(lm->Levels.size()) : 0;

  check(Stored::Money, 0, progress::Get(Stored::Money) >= 0, "0 or more");
  check(Stored::TutorialStage, 0, progress::Get(Stored::TutorialStage) >= 0, "0 or more");
  check(Stored::BoughtParts, 0, progress::Get(Stored::BoughtParts) >= 0, "0 or more");
  for (Stored s : {Stored::CurrentLevelCount, Stored::LastLevelIndex}) {
    const int v = progress::Get(s);
    check(s, 0, levels == 0 || (v >= 0 && v < levels), "0.." + std::to_string(levels - 1));
  }
  std::set<int> inSquad;
  for (int slot = 0; slot < kStoredSquadSlots; ++slot) {
    const int c = progress::Get(Stored::PlayerCard, slot);
    check(Stored::PlayerCard, slot, c >= -1 && c < cards, "-1.." + std::to_string(cards - 1));
    if (c >= 0 && !inSquad.insert(c).second) problems.push_back(progress::Key(Stored::PlayerCard, slot) + ": card " + std::to_string(c) + " is in the squad twice");
  }
  for (int c = 0; c < cards; ++c) {
    check(Stored::UnitLevel, c, progress::Get(Stored::UnitLevel, c) >= 0, "0 or more");
    for (Stored s : {Stored::UnitOwned, Stored::UnitUnlocked}) check(s, c, progress::Get(s, c) == 0 || progress::Get(s, c) == 1, "0 or 1");
  }
  // Installed part levels: within the levels the part list offers for that type.
  const std::pair<Stored, PartType> installed[] = {{Stored::BodyLevel, PartType::Body}, {Stored::ZoomLevel, PartType::Zoom},
                                                  {Stored::SuppressorLevel, PartType::Suppressor}, {Stored::MagazinLevel, PartType::Magazin}};
  for (const auto& [key, type] : installed) {
    int top = -1;
    if (data)
      for (const auto& part : data->AllWeaponParts)
        if (part && part->Type == type) top = std::max(top, part->Level);
    const int v = progress::Get(key);
    check(key, 0, top < 0 || (v >= 0 && v <= top), "0.." + std::to_string(top));
  }
  if (WeaponUpgradeMenu* menu = WeaponUpgradeMenu::Instance())
    for (int cell = 0; cell < menu->CellCount(); ++cell) {
      const int v = progress::Get(Stored::WeaponCell, cell);
      check(Stored::WeaponCell, cell, v >= -1 && v < parts, "-1.." + std::to_string(parts - 1));
    }
  for (Stored s : {Stored::AimSensitivity, Stored::LookSensitivity}) {
    const int v = progress::Get(s);
    check(s, 0, std::find(std::begin(SettingsScreen::kScaleSteps), std::end(SettingsScreen::kScaleSteps), v) != std::end(SettingsScreen::kScaleSteps),
          "the sensitivity steps");
  }
  for (Stored s : {Stored::InvertAim, Stored::AimAcceleration, Stored::LeftHanded, Stored::Vibration, Stored::SkipBulletCamera})
    check(s, 0, progress::Get(s) == 0 || progress::Get(s) == 1, "0 or 1");
  {
    const int v = progress::Get(Stored::FrameRateCap);
    check(Stored::FrameRateCap, 0,
          std::find(std::begin(SettingsScreen::kFrameRateSteps), std::end(SettingsScreen::kFrameRateSteps), v) != std::end(SettingsScreen::kFrameRateSteps),
          "30, 60 or 0");
  }
  for (Stored s : {Stored::MusicVolume, Stored::EffectsVolume}) {
    const int v = progress::Get(s);
    check(s, 0, v >= 0 && v <= 100 && v % SettingsScreen::kVolumeStep == 0, "0..100 in steps of " + std::to_string(SettingsScreen::kVolumeStep));
  }
  return problems;
}

}  // namespace game
