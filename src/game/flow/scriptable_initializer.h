#pragma once
#include <vector>

#include "game/common.h"
#include "game/data/data_holder.h"

namespace game {

/// Prepares the main scene once, when it is created: frame rate, data assets, then the scene
/// singletons in designer order.
class ScriptableInitializer : public Component {
 public:
  void Read(Fields& f) override;
  void Awake() override;

 private:
  std::vector<AssetRef<DataHolder>> dataHolders;
  std::vector<Ref<Component>> singletons;
};

/// The larger of the display's refresh rate and 60 (a 120 Hz screen runs at 120, 50 Hz at 60).
int TargetFrameRateFor(int displayRefreshRate);

}  // namespace game
