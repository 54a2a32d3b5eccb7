#pragma once
// Beside a ModelPreview that shows a unit: the picture shows the unit dressed and armed as it
// looks in the field (its Entity puts on its clothes, skin and weapons), though the model in the
// picture never wakes.
#include "game/common.h"

namespace game {

/// JSON: {"type": "DressedPreview"} on the object of a ModelPreview.
class DressedPreview : public Component {
 public:
  void Awake() override;
};

}  // namespace game
