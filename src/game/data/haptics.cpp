/*
 * Passes haptic requests to the engine only while the stored switch, read afresh each call, is on.
 */
#include "game/data/haptics.h"

#include "game/data/progress.h"

namespace game {

bool Vibrate(eng::Vibration::Impact strength, bool fallback, bool controllerRumble) {
  // An absent key reads as 1, so haptics are on until switched off.
  if (!progress::Get(Stored::Vibration)) return false;
  eng::Vibration::Haptic(strength, fallback, controllerRumble);
  return true;
}

}  // namespace game
