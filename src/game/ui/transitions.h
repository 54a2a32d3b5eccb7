#pragma once
// Full-screen effects that cover a change of scene: the clouds that close over the old scene and
// open on the new one, a spiral twist of the rendered image, and a sprite curtain with a hole.
#include <functional>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

/// On the root of the clouds transition object, beside its Animator. The closing clip raises
/// the animation event "CloudsCloseScreen" at the moment the clouds cover the screen.
class CloudsTransition : public Component, public IAnimationEventReceiver {
 public:
  /// Actions to run when the screen is covered, in the order appended; emptied after each use.
  static std::vector<std::function<void()>>& CloudsCloseScreenAction();

  void CloudsCloseScreen();
  void OnAnimationEvent(const AnimationEvent& e) override;

 private:
  Routine OpenAndLeave();
};

/// A twist of the rendered image driven by "_Radius" and "_Strength"; beside a camera with an
/// ImagePass (made if missing) whose material the tweens drive.
class SpiralTransition : public Component {
 public:
  AssetRef<Material> material;
  Vec2 radius{1.2f, 0};
  float strength = 6;
  float time = 0.6f;
  AnimationCurve hideCurve = AnimationCurve::EaseInOut01();
  AnimationCurve showCurve = AnimationCurve::EaseInOut01();

  /// Twists the scene away; the effect stays on so the scene stays hidden.
  void Hide(std::function<void()> action = nullptr);
  /// Untwists the scene back; the effect switches itself off at the end.
  void Show(std::function<void()> action = nullptr);

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  ImagePass* pass() const { return pass_.Get(); }

 private:
  void Animate(float fromRadius, float toRadius, float fromStrength, float toStrength,
               const AnimationCurve& curve, std::function<void()> done);
  Ref<ImagePass> pass_;
};

/// A curtain in front of the main camera whose masked hole closes and opens again.
class LevelTransitionEffect : public Component, public Singleton<LevelTransitionEffect> {
 public:
  LevelTransitionEffect();
  ~LevelTransitionEffect() override;
  static LevelTransitionEffect* Default() { return Instance(); }

  Ref<SpriteRenderer> _back;
  Ref<SpriteMask> _hole;

  /// Closes the hole in 0.5 s, calls onComplete, then opens it again in 0.5 s.
  void DoTransition(std::function<void()> onComplete = nullptr);

  void Read(Fields& f) override;
  void Start() override;
};

}  // namespace game
