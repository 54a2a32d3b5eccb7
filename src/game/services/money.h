#pragma once
// The one currency: the stored money ("Money" in the preference store) and the display money
// the counters show, which lags behind while rewards fly to the counter.
#include <vector>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

/// A money label. A main counter shows new values at once; any other counts up to them.
class UIMoney : public Component, public Singleton<UIMoney> {
 public:
  /// The most recently started counter whose IsMain is set.
  static UIMoney* Main() { return Instance(); }
  /// Every live counter.
  static const std::vector<UIMoney*>& Instances();
  /// SetThisMoney(money, false) on every counter, in list order.
  static void SetMoney(int money);

  bool IsMain = false;
  Ref<Text> txt;
  int oldMoney = 0;
  Ref<GameObject> txtTransform;
  TweenPtr moneyScale, moneyColor;

  void SetThisMoney(int money, bool instant);

  void Read(Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Color restColor_ = Color::White();
  TweenPtr countUp_;
};

/// When an amount grows the label jumps from this local height back to its place and flashes
/// this green back to its own colour, both over kMoneyAnimTime; a non-main counter counts up
/// over kMoneyCountTime. All on real time.
inline constexpr Color kMoneyFlashGreen{0.166f, 1.0f, 0.07f, 1.0f};
inline constexpr float kMoneyJumpHeight = 50;
inline constexpr float kMoneyAnimTime = 0.2f;
inline constexpr float kMoneyCountTime = 0.5f;

}  // namespace game
