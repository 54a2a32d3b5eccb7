#pragma once
// A clothing piece (hat, hair, shirt, trousers, shoes) worn on a humanoid.
//
// Our humanoids are rigid primitives hung on bone objects, so a piece is authored as its own
// little skeleton: objects named like the body's bones ("Head", "UpperArm.L"...), each holding
// the piece's mesh parts as children that carry a Renderer. While the piece is active its parts
// hang on the body's bones of the same names, so they follow the animation and the ragdoll:
//
//   Hats/Sport            <- Cloth, "target": "Hips"
//     Head                <- piece bone, placed where the body's Head rests
//       Sport Mesh        <- MeshRenderer: moves under the body's Head, keeping its local pose
//
// A piece bone whose name the body lacks keeps its parts where they are. Deactivating the piece
// brings every part home again (so it hides with the piece); activating binds anew.
#include <vector>

#include "engine/render/render.h"
#include "game/common.h"

namespace game {

/// JSON: {"type": "Cloth", "target": "Hips", "FallOffOnDeath": true, "OffsetOnDeath": [0, 0.1, 0]}
class Cloth : public Component {
 public:
  /// Root of the skeleton the piece follows (the body's "Hips", or the model root).
  Ref<GameObject> target;
  /// Hats and helmets leave the head when their wearer dies.
  bool FallOffOnDeath = false;
  /// Where the fallen piece starts from its bounds' centre, in the entity's local axes.
  Vec3 OffsetOnDeath{0};

  /// One mesh part hung on a body bone, and where it came from.
  struct Binding {
    Ref<GameObject> part;
    Ref<GameObject> home;  // the piece bone it belongs to
    Ref<GameObject> bone;  // the body bone it hangs on now
    int siblingIndex = 0;
  };

  /// Hangs the parts on the body's bones (undoing an earlier binding first).
  void Rebind();
  /// Brings every part back under its own piece bone.
  void Unbind();
  /// Forgets the binding and leaves every part hanging where it is now; returns the parts.
  std::vector<GameObject*> Release();
  bool isBound() const { return !bindings_.empty(); }
  const std::vector<Binding>& bindings() const { return bindings_; }

  /// World box around the piece's renderers, wherever they hang now (inactive ones included).
  Bounds WorldBounds() const;
  Vec3 WorldCenter() const { return WorldBounds().center(); }
  /// The piece's renderers: the bound parts' and those still under the piece.
  std::vector<Renderer*> Renderers() const;

  /// The first object named `name` under `root` (root included), depth first, skipping the
  /// subtree `skip`.
  static GameObject* FindBone(GameObject* root, const std::string& name, const GameObject* skip = nullptr);

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Binding> bindings_;
};

}  // namespace game
