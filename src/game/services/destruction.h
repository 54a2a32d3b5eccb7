#pragma once
// Breakable scenery: a prepared object that breaks into loose pieces when shot through.
//
// A breakable object is either one mesh (it breaks itself into a grid of pieces) or a root
// holding several such meshes (each a loose part with its own physics body and Destructible,
// which a shot breaks one at a time).
#include <glm/glm.hpp>

#include "engine/render/render.h"
#include "game/common.h"

namespace game {

/// JSON: {"type": "Destructible", "objectType": "Mesh" | "Root", "pieces": [3, 2, 2],
///        "force": 3, "pieceLifetime": 4, "pieceLayer": 2}
class Destructible : public Component {
 public:
  /// What a breakable object is; the numbers are the service's list of object types.
  enum class ObjectType { Mesh = 0, Root = 1 };

  ObjectType objectType = ObjectType::Mesh;
  Vec3 pieces{2, 2, 2};        // grid of pieces along the mesh's x, y, z (whole numbers)
  float force = 3;             // outward speed of the pieces, world units per second
  float pieceLifetime = 4;     // game seconds before the pieces go
  int pieceLayer = 2;          // layer of the pieces (kept out of the aiming ray by default)
  bool demolished = false;

  /// Breaks the object: a mesh falls apart into loose pieces that fly from `point` and vanish
  /// after pieceLifetime; a root breaks every part under it. Once only. Returns the number of
  /// pieces made.
  int Demolish(Vec3 point);
  int Demolish() { return Demolish(transform().position()); }

  void Read(Fields& f) override;

 private:
  int BreakMesh(MeshRenderer& renderer, Vec3 point);
};

}  // namespace game

template <> struct eng::EnumNames<game::Destructible::ObjectType> {
  static constexpr const char* names[] = {"Mesh", "Root"};
};
