#include "autorun.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/bot/autoplay.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/data/lvl_data.h"
#include "game/sniper/bullet.h"
#include "game/sniper/player_controller.h"
#include "options.h"
#include "runtime.h"

using namespace eng;
using game::GameManager;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kSettleFrames = 10;

// Steps the world: fixed frames headless and offscreen, real frames (drawn) in the window.
class FrameStepper {
 public:
  FrameStepper(World& world, Runtime* runtime, bool fixed) : world_(world), runtime_(runtime), fixed_(fixed) {}
  /// One frame; false once the window has been closed.
  bool Step() {
    if (runtime_) {
      Platform& p = runtime_->platform();
      if (p.QuitRequested()) return false;
      world_.Step(fixed_ ? kFrameTime : p.WaitForNextFrame());
      if (beforePresent) beforePresent();  // the frame is still in the back buffer here
      p.Present();
    } else {
      world_.Step(kFrameTime);
    }
    ++count_;
    return true;
  }
  int count() const { return count_; }
  std::function<void()> beforePresent;

 private:
  World& world_;
  Runtime* runtime_;
  bool fixed_;
  int count_ = 0;
};

// The level scene is up, its combatants have registered and the start-up routine has frozen
// time: what the main menu shows before the player presses start.
bool LevelWaitingForStart() {
  GameManager* gm = GameManager::Instance();
  return gm && game::LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0;
}

Json LevelFields() {
  Json j;
  game::LevelManager* lm = game::LevelManager::Default();
  j["level"] = lm ? lm->CurrentLevelIndex : -1;
  j["level_scene"] = lm && lm->currentLevel && lm->currentLevel->LevelScene ? *lm->currentLevel->LevelScene : "";
  return j;
}

}  // namespace

int RunAutostart(const Options& opt, World& world, Runtime* runtime) {
  const bool shoot = runtime && !opt.screenshot.empty();
  FrameStepper frames(world, runtime, shoot);
  // The main menu comes up first; give it a few seconds at most. The level controller's
  // start-up routine runs twice in the first frames, so wait until the menu has settled.
  for (int settled = 0; settled < kSettleFrames && frames.count() < 600;) {
    if (!frames.Step()) break;
    settled = LevelWaitingForStart() ? settled + 1 : 0;
  }
  GameManager* gm = GameManager::Instance();
  Json out = LevelFields();
  if (!LevelWaitingForStart()) {
    out["result"] = "error";
    out["error"] = "the level did not come up";
    std::printf("%s\n", out.dump().c_str());
    return 1;
  }

  Ref<GameManager> manager(gm);
  std::string result;
  double endTime = 0;
  const int handler = gm->onGameEnded.Add([&](bool won) {
    result = won ? "win" : "lose";
    endTime = world.time();
  });
  // What the start button does; the sniper (when there is one) starts the level controller.
  if (game::PlayerController* pc = game::PlayerController::Instance()) pc->StartGame();
  else gm->StartGame();
  const double startTime = world.time();

  // Game time runs slower than real time during slow motion: bound the real frames too.
  const int frameLimit = frames.count() + int(opt.maxSeconds * 60 * 8);
  bool open = true;
  bool shot = false;
  while (result.empty() && world.time() - startTime < opt.maxSeconds && frames.count() < frameLimit && manager) {
    if (!(open = frames.Step())) break;
    // A picture of the fight --after game seconds into it (written at the end of the next frame).
    if (shoot && !shot && world.time() - startTime >= opt.after - 1e-4) {
      shot = true;
      if (!runtime->renderer().SaveScreenshot(opt.screenshot))
        std::fprintf(stderr, "longshot: could not write the screenshot %s\n", opt.screenshot.c_str());
    }
  }
  if (result.empty()) {
    result = open ? "timeout" : "quit";
    endTime = world.time();
  }
  // The attempt ended before --after: the picture asked for is of its last frame, never none.
  if (shoot && !shot && open) {
    std::fprintf(stderr, "longshot: the attempt ended %.2f s into the fight, before --after %.2f; the picture is of its end\n",
                 endTime - startTime, double(opt.after));
    if (!runtime->renderer().SaveScreenshot(opt.screenshot))
      std::fprintf(stderr, "longshot: could not write the screenshot %s\n", opt.screenshot.c_str());
  }
  out["result"] = result;
  out["seconds"] = std::round((endTime - startTime) * 100) / 100;
  out["frames"] = frames.count();
  if (manager) {
    out["group"] = manager->currentGroup;
    out["units_alive"] = manager->curPlayerUnits.size();
    out["enemies_alive"] = manager->curHumans.size();
    out["hostages_alive"] = manager->curHostages.size();
    manager->onGameEnded.Remove(handler);
  }
  // In the window, let the end of the level be seen for a moment.
  if (runtime && open)
    for (double until = world.realtime() + 2; world.realtime() < until;)
      if (!frames.Step()) break;
  std::printf("%s\n", out.dump().c_str());
  std::fflush(stdout);
  return 0;
}

namespace {

// --screenshot-at: watches the bot's attempt frame by frame for the moment to picture; each
// look comes after the frame is drawn and before it is presented, so a picture is of that frame.
class MomentCamera {
 public:
  MomentCamera(const Options& opt, Runtime* runtime) : opt_(opt), runtime_(opt.screenshotAt.empty() ? nullptr : runtime) {}
  bool active() const { return runtime_ != nullptr; }
  /// After a drawn frame; true once the picture is written (or could not be).
  bool Look() {
    if (!runtime_ || taken_) return taken_;
    game::PlayerController* pc = game::PlayerController::Instance();
    if (opt_.screenshotAt == "scope") {
      // The bot lets go once the view rests on a head, so the frame before the release is the
      // scope aimed: each frame the scope is up replaces the picture, the release keeps the last.
      const bool up = pc && pc->down == game::PlayerController::Down::Stick;
      if (up) Save();
      else if (scopeFrames_ > 0) return Finish();
      scopeFrames_ = up ? scopeFrames_ + 1 : 0;
    } else {
      // The bullet camera rides a bullet and slows time as it closes in, to a quarter of the
      // normal pace three quarters of the way there: the target is near by then.
      const bool riding = pc && pc->failAnim && eng::FindObjectOfType<game::Bullet>(false) && Time::timeScale() <= 0.26f;
      if (riding) {
        Save();
        return Finish();
      }
    }
    return false;
  }
  /// The run ended without the moment coming.
  void Missed() const {
    if (!taken_) std::fprintf(stderr, "longshot: the bot's attempts never came to the %s moment; no picture written\n", opt_.screenshotAt.c_str());
  }
  bool taken() const { return taken_; }

 private:
  void Save() { ok_ = runtime_->renderer().SaveScreenshot(opt_.screenshot); }
  bool Finish() {
    taken_ = true;
    if (!ok_) std::fprintf(stderr, "longshot: could not write the screenshot %s\n", opt_.screenshot.c_str());
    else std::fprintf(stderr, "longshot: wrote %s at the %s moment\n", opt_.screenshot.c_str(), opt_.screenshotAt.c_str());
    return true;
  }
  const Options& opt_;
  Runtime* runtime_;
  int scopeFrames_ = 0;
  bool ok_ = false, taken_ = false;
};

}  // namespace

int RunAutoplay(const Options& opt, World& world, Runtime* runtime) {
  MomentCamera camera(opt, runtime);
  // A picture is taken from fixed frames, so the same seed pictures the same moment.
  FrameStepper frames(world, runtime, camera.active());
  if (camera.active()) frames.beforePresent = [&camera] { camera.Look(); };
  Ref<game::AutoplayBot> bot = game::AutoplayBot::Create(opt.attempts, opt.maxSeconds);
  bot->onAttempt = [](const game::AutoplayAttempt& a) {
    Json j;
    j["attempt"] = a.attempt;
    j["level"] = a.level;
    j["result"] = a.result;
    j["shots"] = a.shots;
    j["headshots"] = a.headshots;
    j["reward"] = a.reward;
    j["money"] = a.money;
    j["seconds"] = std::round(a.seconds * 100) / 100;
    j["kills"] = a.kills;
    j["units_lost"] = a.unitsLost;
    j["hostages_lost"] = a.hostagesLost;
    char trace[17];
    std::snprintf(trace, sizeof trace, "%016llx", static_cast<unsigned long long>(a.trace));
    j["trace"] = trace;
    j["rifle"] = {{"body", a.body}, {"zoom", a.zoom}, {"suppressor", a.suppressor}, {"magazine", a.magazine}};
    j["bought_parts"] = a.boughtParts;
    j["board"] = {{"bought", a.partsBought}, {"merges", a.merges}, {"installs", a.installs}};
    j["squad"] = a.squad;
    j["card_levels"] = a.cardLevels;
    j["cards"] = {{"bought", a.cardsBought}, {"upgrades", a.cardUpgrades}, {"placed", a.cardsPlaced}};
    j["tutorial_stage"] = a.tutorialStage;
    j["tutorial_steps"] = a.tutorialSteps;
    j["ads"] = a.ads;
    j["rewarded"] = a.rewarded;
    std::printf("%s\n", j.dump().c_str());
    std::fflush(stdout);
  };
  // Slow motion and menus stretch real frames against game seconds: bound them generously.
  const long frameLimit = long(opt.attempts) * long(opt.maxSeconds * 60 * 8 + 60 * 120);
  while (bot && !bot->finished() && frames.count() < frameLimit) {
    if (!frames.Step()) break;
    if (camera.taken()) return 0;
  }
  if (camera.active()) {
    camera.Missed();
    return 1;
  }
  if (bot && !bot->finished()) std::fprintf(stderr, "longshot: autoplay stopped before its attempts were done\n");
  return 0;
}
