#pragma once
// Hit points of one combatant: the number and the sliding bar above it, the floating damage
// numbers, and the death action when they run out.
#include <functional>
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

/// JSON: {"type": "HP", "txt": "Label", "slider": "Bar/Fill", "zeroSliderPos": -1,
/// "deductibleHP": "DamageNumber", "oldHPSlider": "Bar/Trail"}. Every reference is optional.
class HP : public Component {
 public:
  int maxHP = 0;
  int curHP = 0;  // not clamped; may fall below 0
  Ref<TextLabel3D> txt;
  Ref<GameObject> slider;
  float zeroSliderPos = 0;  // local x of the fill at 0 hit points (full sits at 0)
  TemplateRef deductibleHP; // floating number; its root carries a TextLabel3D
  std::vector<std::function<void()>> deathAction;
  Ref<GameObject> thisTransform;
  TweenPtr addHPTween;
  Ref<GameObject> oldHPSlider;
  TweenPtr oldHPTween;

  virtual void Init(int hp, std::function<void()> action);
  /// Redraws the number and the bar; the trailing fill follows in 0.66 s.
  virtual void UpdateHP();
  /// True when this hit emptied the hit points (Death has run by then).
  virtual bool TakeDamage(int count);
  virtual void Death();
  void Destroy();
  /// Raises the maximum and counts the current value up to it.
  void AddHP(int count);
  void NotAnimAddHP(int count);
  /// Lowers maximum and current at once; never kills.
  void SubHP(int count);
  /// Spawns the floating "+n" / "-n" number.
  void DeductibleHP(int count);

  /// The text and colour a floating number shows for a change of `count`.
  static std::string DeductibleText(int count);
  static Color DeductibleColor(int count);

  void Read(Fields& f) override;
  void OnDestroy() override;
};

/// A camera-facing bar of one entity: a fast filler, a slow filler that waits 0.2 s and then
/// drains, and a fade-in that starts with the first damage.
/// JSON: {"type": "HPBar", "Target": "Path#Entity", "Filler": "Slow#Image", "Filler2": "Fast#Image",
/// "Group": "Path#CanvasGroup"}
class Entity;
class HPBar : public Component {
 public:
  Ref<Entity> Target;
  Ref<Image> Filler, Filler2;
  Ref<CanvasGroup> Group;
  float _newhp = 0, _oldhp = 0, _oldhp2 = 0, _filler2time = 0;
  bool flag = false;

  /// One late step with frame time `dt` (the camera turn is left to LateUpdate).
  void Step(float dt);
  void Read(Fields& f) override;
  void OnEnable() override;
  void LateUpdate() override;
};

/// One bar for the whole squad. JSON: {"type": "TotalHPBar", "SliderRT": "Path#Image",
/// "Group": "Path#CanvasGroup"}; the optional group keeps the bar hidden (alpha 0) until there is
/// a squad to show, so the main menu before the start shows no empty bar.
class TotalHPBar : public Component {
 public:
  Ref<Image> SliderRT;
  Ref<CanvasGroup> Group;
  float _hp = 0;
  std::vector<Ref<Entity>> units;

  void Step(float dt);
  void Read(Fields& f) override;
  void Update() override;
};

}  // namespace game
