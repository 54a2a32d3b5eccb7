// Haptics: impacts rumble the open game controllers; without one they go to the debug log.
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/platform.h"

namespace eng::Vibration {
namespace {

int gPulses = 0;
Impact gLast = Impact::Light;

struct Strength {
  const char* name;
  uint16_t low, high;  // motor speeds
  uint32_t ms;
};

Strength StrengthOf(Impact i) {
  switch (i) {
    case Impact::Light: return {"light", 0x2000, 0x4000, 30};
    case Impact::Medium: return {"medium", 0x6000, 0x8000, 60};
    case Impact::Heavy: return {"heavy", 0xc000, 0xffff, 120};
  }
  return {"light", 0x2000, 0x4000, 30};
}

/// True when at least one controller took the rumble.
bool RumbleControllers(const Strength& s) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return false;
  bool rumbled = false;
  // The platform's event pump opens the controllers as they are plugged in.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (c && SDL_GameControllerRumble(c, s.low, s.high, s.ms) == 0) rumbled = true;
  }
  return rumbled;
}

}  // namespace

void Haptic(Impact strength, bool fallback, bool controllerRumble) {
  ++gPulses;
  gLast = strength;
  const Strength s = StrengthOf(strength);
  if (controllerRumble && RumbleControllers(s)) return;
  LogDebug("vibration: ", s.name, " impact", fallback ? " (or a plain vibration)" : "");
}

void Light() { Haptic(Impact::Light, false, true); }
void Medium() { Haptic(Impact::Medium, false, true); }
void Heavy() { Haptic(Impact::Heavy, false, true); }
int PulseCount() { return gPulses; }
Impact LastImpact() { return gLast; }

}  // namespace eng::Vibration
