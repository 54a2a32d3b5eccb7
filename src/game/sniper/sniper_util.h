#pragma once
// Small helpers shared by the sniper's files.
#include "game/common.h"

namespace game {

/// Shows or hides an optional scene object.
inline void SetShown(const Ref<GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace game
