/*
 * Replaces a shot object by a grid of box-shaped rigid bodies. Demolish guards against repeats and
 * chooses the case: a root passes the hit point on to the Destructibles below it, while a mesh
 * goes through BreakMesh and is then destroyed. The pieces are separate objects with their own
 * timers, so they outlive the original.
 */
#include "game/services/destruction.h"

#include <algorithm>

#include "engine/physics/physics.h"

namespace game {

LONGSHOT_COMPONENT(Destructible);

void Destructible::Read(Fields& f) {
  f("objectType", objectType);
  f("pieces", pieces);
  f("force", force);
  f("pieceLifetime", pieceLifetime);
  f("pieceLayer", pieceLayer);
}

int Destructible::Demolish(Vec3 point) {
  if (demolished) return 0;
  demolished = true;
  int made = 0;
  if (objectType == ObjectType::Root) {
    // The `part != this` test keeps the root from calling itself. Parts shot earlier add 0 to the
    // sum.
    for (Destructible* part : GetComponentsInChildren<Destructible>())
      if (part != this) made += part->Demolish(point);
    return made;
  }
  // Without an enabled renderer and a mesh no pieces are made, yet the object still goes.
  if (MeshRenderer* renderer = GetComponent<MeshRenderer>(); renderer && renderer->mesh && renderer->enabled())
    made = BreakMesh(*renderer, point);
  // The whole object goes: what is left of it is the pieces.
  gameObject()->SetActive(false);
  Destroy(gameObject());
  return made;
}

int Destructible::BreakMesh(MeshRenderer& renderer, Vec3 point) {
  const Bounds box = renderer.mesh->bounds();
  const Vec3 size = box.size() * renderer.meshScale;
  const Vec3 low = box.min * renderer.meshScale;
  // Rounds to whole counts of at least 1, so {2.6, 0, 1} becomes {3, 1, 1} and the division below
  // is never by zero.
  const glm::ivec3 n = glm::max(glm::ivec3(glm::round(pieces)), glm::ivec3(1));
  const Vec3 cell = size / Vec3(n);
  const Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  const Color tint = renderer.sharedMaterial() ? renderer.sharedMaterial()->color : Color::White();
  Color colour = tint;
  if (!renderer.mesh->vertices.empty()) {
    const Color v = UnpackColor(renderer.mesh->vertices.front().color);
    colour = {v.r * tint.r, v.g * tint.g, v.b * tint.b, 1};
  }
  const MeshPtr pieceMesh = mesh::Box(Vec3{1}, colour);
  int made = 0;
  for (int x = 0; x < n.x; ++x)
    for (int y = 0; y < n.y; ++y)
      for (int z = 0; z < n.z; ++z) {
        // Centre of the cell in mesh space: with low -1, size 2 and two cells, the centres are
        // -0.5 and 0.5.
        const Vec3 local = low + cell * (Vec3(x, y, z) + 0.5f);
        const Vec3 world = t.TransformPoint(local);
        GameObject* piece = GameObject::Create(name() + " piece");
        piece->layer = pieceLayer;
        piece->transform.SetPositionAndRotation(world, t.rotation());
        // The shared mesh is a unit box, so this scale is the piece's size; 0.96 leaves a gap
        // between neighbours.
        piece->transform.localScale = cell * scale * 0.96f;
        auto* r = piece->AddComponent<MeshRenderer>();
        r->mesh = pieceMesh;
        auto* c = piece->AddComponent<BoxCollider>();
        c->size = Vec3{1};
        auto* body = piece->AddComponent<Rigidbody>();
        body->SetMass(std::max(0.05f, cell.x * cell.y * cell.z * 200.0f));
        // The small upward offset gives a piece centred exactly on `point` a direction.
        const Vec3 away = math::Normalize(world - point + Vec3{0, 0.05f, 0});
        // With force 3 and a random value in 0..1, the outward speed is 1.8 to 4.2, plus 0.9
        // upward.
        body->SetVelocity(away * force * (0.6f + 0.8f * Random::Value()) + Vec3{0, force * 0.3f, 0});
        body->SetAngularVelocity(Random::InsideUnitSphere() * 8.0f);
        Destroy(piece, pieceLifetime);
        ++made;
      }
  return made;
}

}  // namespace game
