/*
 * Gives the neighbouring ModelPreview a prepare hook that dresses the model through its Entity's
 * DressStill, because Start never runs on a pictured model.
 */
#include "game/combat/dressed_preview.h"

#include "engine/ui/ui.h"
#include "game/combat/entity.h"

namespace game {

LONGSHOT_COMPONENT(DressedPreview);

void DressedPreview::Awake() {
  auto* preview = GetComponent<ModelPreview>();
  if (!preview) {
    LogError("DressedPreview on ", gameObject()->name, ": no ModelPreview beside it");
    return;
  }
  preview->prepare = [](GameObject* model) {
    if (Entity* e = model->GetComponent<Entity>()) e->DressStill();
  };
}

}  // namespace game
