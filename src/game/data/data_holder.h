#pragma once
// Designer data assets that need start-up work, and the scene singletons initialised in
// designer order by ScriptableInitializer.
#include "game/common.h"

namespace game {

/// A data asset with a start-up step (GameData, SoundHolder).
class DataHolder : public Asset {
 public:
  virtual void Init() = 0;
};

/// A scene component initialised by ScriptableInitializer: its Init sets the class's Instance.
class ISingleton {
 public:
  virtual ~ISingleton() = default;
  virtual void Init() = 0;
};

}  // namespace game
