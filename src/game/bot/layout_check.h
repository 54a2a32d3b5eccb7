#pragma once
// The layout check: brings the game to each of its screens and checks what the player sees there
// (controls and texts overlapping by accident, texts too long for their boxes, anything outside
// the safe area or under the ad banner while it is up). The program runs it at several window shapes (`longshot --check-layout`); this
// is the part that knows the game's screens.
#include <functional>
#include <string>
#include <vector>

#include "game/common.h"

namespace game {

/// The screens the check visits, in the order it visits them: "menu" (as a fresh profile sees
/// it), "board", "squad", "card 0", "level" (in play), "pause" (the pause menu over it),
/// "settings" (the settings screen over that), "won" and "lost" (the end window).
const std::vector<std::string>& LayoutCheckScreens();

/// One frame of the world the check drives; the caller steps it (and draws it when it wants).
using LayoutFrame = std::function<void()>;

/// Brings a main scene that was just loaded to `screen`, stepping `frame`. Screens open as
/// their buttons would (OpenScreenWhenReady); the level is started through the player
/// controller and ended through the level controller. False, with the reason in `why`, when the
/// screen never came up. The level screens leave the attempt running or ended: load the main
/// scene again before the next screen.
bool ReachLayoutScreen(const std::string& screen, const LayoutFrame& frame, std::string& why);

/// The problems of what is shown now, one line each: "<screen> <shape>: <element> <problem>"
/// (an overlap names both elements). `checked` counts the controls and texts looked at.
std::vector<std::string> CheckShownScreen(const std::string& screen, const std::string& shape, int& checked);

}  // namespace game
