// The bot on the tutorial: it does what the hand on screen shows, as a new player does, and
// knows nothing else about the tutorial's steps.
#include "game/bot/autoplay.h"
#include "game/bot/tutorial_guide.h"
#include "game/data/progress.h"

namespace game {

namespace {

constexpr int kGuideSettleFrames = 10;   // a screen opened by the gesture comes up
constexpr float kGuideAnimation = 0.7f;  // real seconds: the longest part animation is 0.5 s
constexpr int kTriesPerHand = 3;
constexpr int kMostGestures = 40;  // far more than the whole tutorial asks for

}  // namespace

Routine AutoplayBot::FollowTutorial(AutoplayAttempt& a) {
  std::string lastHand;
  int lastStage = -1, sameTries = 0;
  for (int n = 0; n < kMostGestures; ++n) {
    const GuideGesture g = ActiveGuide();
    if (!g) co_return;
    const std::string hand = GuidePath(g);
    const int stage = progress::Get(Stored::TutorialStage);
    sameTries = hand == lastHand && stage == lastStage ? sameTries + 1 : 0;
    if (sameTries >= kTriesPerHand) {
      LogWarning("Autoplay: the tutorial hand \"", hand, "\" at stage ", stage, " led nowhere ", kTriesPerHand,
                 " times; going on without it");
      co_return;
    }
    lastHand = hand;
    lastStage = stage;
    if (g.kind == GuideGesture::Tap) co_await Tap(g.from);
    else co_await Drag(g.from, g.to);
    ++a.tutorialSteps;
    co_await Frames(kGuideSettleFrames);
    co_await RealSeconds(kGuideAnimation);
  }
}

}  // namespace game
