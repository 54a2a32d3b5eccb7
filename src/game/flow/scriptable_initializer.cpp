/*
 * Sets the frame rate and runs the start-up chain in Awake: data holders first, then singletons,
 * so that a singleton's Init can already use the data.
 */
#include "game/flow/scriptable_initializer.h"

#include <algorithm>

namespace game {

LONGSHOT_COMPONENT(ScriptableInitializer);

int TargetFrameRateFor(int displayRefreshRate) { return std::max(displayRefreshRate, 60); }

void ScriptableInitializer::Read(Fields& f) {
  f.Required("dataHolders", dataHolders);
  for (size_t i = 0; i < dataHolders.size(); ++i)
    if (dataHolders[i].name.empty())  // an empty entry is a configuration error
      f.Context().Error(f.Pointer() + "/dataHolders/" + std::to_string(i), "every data holder must be set");
  f("singletons", singletons);
}

void ScriptableInitializer::Awake() {
  World& world = World::Current();
  world.targetFrameRate = TargetFrameRateFor(world.displayRefreshRate);
  for (auto& holder : dataHolders)
    if (holder) holder->Init();
  // Entries run in list order; an empty one, or a component that is no ISingleton, casts to null
  // and is skipped.
  for (auto& entry : singletons)
    if (auto* singleton = dynamic_cast<ISingleton*>(entry.Get())) singleton->Init();
}

}  // namespace game
