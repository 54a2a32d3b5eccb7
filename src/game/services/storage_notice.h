#pragma once
// The strip along the top of the screen that says the player's progress can't be saved (the
// disk is full, the profile folder is read-only...). It watches the preference store: it
// shows while the store has a fault and goes once what waited has been written. Touches pass
// through it; the game goes on under it.
#include <string>

#include "engine/storage/storage.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

class StorageNotice : public Component, public Singleton<StorageNotice> {
 public:
  /// The notice (Instance()), created on first use in the scene that survives scene loads;
  /// nullptr while no scene is loaded.
  static StorageNotice* Ensure();
  /// What the notice says for a fault of the store (empty for none).
  static std::string MessageFor(StoreFault fault);

  bool shown() const;
  const std::string& message() const;

  void Awake() override;
  void Update() override;

 private:
  Ref<GameObject> strip_;
  Ref<Text> text_;
  StoreFault showing_ = StoreFault::None;
};

}  // namespace game
