#pragma once
// Reading the tutorial's hands the way a player reads them: a hand tapping in place asks for a
// tap where its fingertip is, a hand swiping between two places asks for that drag. The bot
// and the tutorial's end-to-end test act on what this finds, so a hand that points at the wrong
// control leads them astray as it would a player.
#include <string>

#include "game/common.h"

namespace game {

struct GuideGesture {
  enum Kind { None, Tap, Drag } kind = None;
  Vec2 from{0}, to{0};  // screen pixels (origin bottom-left); `to` only for a drag
  GameObject* hand = nullptr;
  explicit operator bool() const { return kind != None; }
};

/// The gesture of the tutorial hand on screen now; None when no hand shows. With several hands
/// up (which no stage means to do) the first in scene order is taken.
GuideGesture ActiveGuide();

/// The hand's path in its scene, for messages ("Squad/Unit Upgrades/Frame/Tutorial Hand 1").
std::string GuidePath(const GuideGesture& g);

}  // namespace game
