#pragma once
// Reloading the main scene: every running tween is killed with completion, four passes because
// completion callbacks may start new tweens, then the main scene replaces everything.
#include <string>

namespace game {

/// "Main AD" in promotional-level mode, else "Main".
std::string MainSceneName();
/// Kills all tweens (four completing passes) and loads the main scene as the only scene.
void LoadMainScene();

}  // namespace game
