#include "game/combat/cloth.h"

namespace game {

namespace {
bool HasRenderer(const GameObject* o) { return o->GetComponent<Renderer>() != nullptr; }

// Piece bones in depth-first order: every object below the piece root that draws nothing itself.
void CollectBones(GameObject* o, std::vector<GameObject*>& out) {
  for (Transform* c : o->transform.Children()) {
    GameObject* g = c->gameObject();
    if (HasRenderer(g)) continue;
    out.push_back(g);
    CollectBones(g, out);
  }
}
}  // namespace

void Cloth::Read(Fields& f) {
  f("target", target);
  f("FallOffOnDeath", FallOffOnDeath);
  f("OffsetOnDeath", OffsetOnDeath);
}

GameObject* Cloth::FindBone(GameObject* root, const std::string& name, const GameObject* skip) {
  if (!root || root == skip) return nullptr;
  if (root->name == name) return root;
  for (Transform* c : root->transform.Children())
    if (GameObject* g = FindBone(c->gameObject(), name, skip)) return g;
  return nullptr;
}

void Cloth::Rebind() {
  Unbind();
  GameObject* body = target.Get();
  if (!body || body->IsDestroying() || gameObject()->IsDestroying()) return;
  std::vector<GameObject*> bones;
  CollectBones(gameObject(), bones);
  // Find every namesake before moving anything, so moved parts never take part in the search.
  std::vector<std::pair<GameObject*, GameObject*>> pairs;
  for (GameObject* b : bones)
    if (GameObject* n = FindBone(body, b->name, gameObject())) pairs.emplace_back(b, n);
  for (auto [home, bone] : pairs) {
    std::vector<GameObject*> parts;
    for (Transform* c : home->transform.Children())
      if (HasRenderer(c->gameObject())) parts.push_back(c->gameObject());
    for (GameObject* p : parts) {
      bindings_.push_back({p, home, bone, p->transform.GetSiblingIndex()});
      p->transform.SetParent(&bone->transform, false);  // keeps the part's pose on the bone
    }
  }
}

void Cloth::Unbind() {
  // Reverse order puts each part back at its old sibling index.
  for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
    GameObject* part = it->part.Get();
    GameObject* home = it->home.Get();
    if (!part || part->IsDestroying()) continue;  // went with the body
    if (!home || home->IsDestroying()) {
      // The piece is going away while its parts hang on a body that stays: they go too.
      Destroy(part);
      continue;
    }
    part->transform.SetParent(&home->transform, false);
    part->transform.SetSiblingIndex(it->siblingIndex);
  }
  bindings_.clear();
}

std::vector<GameObject*> Cloth::Release() {
  std::vector<GameObject*> parts;
  for (const Binding& b : bindings_)
    if (GameObject* part = b.part.Get(); part && !part->IsDestroying()) parts.push_back(part);
  bindings_.clear();
  return parts;
}

void Cloth::OnEnable() { Rebind(); }
void Cloth::OnDisable() { Unbind(); }

std::vector<Renderer*> Cloth::Renderers() const {
  std::vector<Renderer*> out = GetComponentsInChildren<Renderer>(true);
  for (const Binding& b : bindings_)
    if (GameObject* p = b.part.Get())
      for (Renderer* r : p->GetComponentsInChildren<Renderer>(true)) out.push_back(r);
  return out;
}

Bounds Cloth::WorldBounds() const {
  Bounds box;
  bool any = false;
  for (Renderer* r : Renderers()) {
    auto* m = dynamic_cast<MeshRenderer*>(r);
    if (!m || !m->mesh) continue;
    const Bounds b = m->worldBounds();
    if (!any) box = b;
    else { box.Encapsulate(b.min); box.Encapsulate(b.max); }
    any = true;
  }
  if (!any) box.min = box.max = transform().position();
  return box;
}

LONGSHOT_COMPONENT(Cloth);

}  // namespace game
