#pragma once
// Every haptic the game asks for goes through here, so the player's vibration setting
// (Stored::Vibration) holds everywhere: switched off, nothing is asked of the device at all.
#include "engine/platform/platform.h"

namespace game {

/// Vibration::Haptic(strength, fallback, controllerRumble) while the vibration setting is on;
/// nothing otherwise. True when the impact was asked for.
bool Vibrate(eng::Vibration::Impact strength, bool fallback, bool controllerRumble);

}  // namespace game
