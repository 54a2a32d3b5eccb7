#include "game/combat/model_parts.h"

#include "engine/anim/anim.h"
#include "game/combat/cloth.h"

namespace game {

void BodySkin::Read(Fields& f) {
  f("color", color);
  f("bodies", bodies);
}

std::vector<Renderer*> BodySkin::Renderers() const {
  std::vector<Renderer*> out;
  for (const auto& b : bodies) {
    GameObject* o = b.Get();
    if (!o) continue;
    // A body that is a clothing-like piece may have its parts out on the bones right now.
    std::vector<Renderer*> rs = o->GetComponent<Cloth>() ? o->GetComponent<Cloth>()->Renderers()
                                                         : o->GetComponentsInChildren<Renderer>(true);
    out.insert(out.end(), rs.begin(), rs.end());
  }
  return out;
}

void BodySkin::ApplyMaterial(MaterialPtr m) {
  material_ = std::move(m);
  if (material_) color = material_->color;
  for (Renderer* r : Renderers()) r->SetSharedMaterial(material_);
}

void BodySkin::Apply(Color c) {
  MaterialPtr m = Material::Default().Clone();
  m->color = c;
  ApplyMaterial(std::move(m));
}

// Awake runs before the bodies' pieces hang their parts on the bones, so every part is still
// found under its body object.
void BodySkin::Awake() { Apply(color); }

void WardrobeDresser::Read(Fields& f) {
  f("pieces", pieces);
  f("animatorBools", animatorBools);
}

void WardrobeDresser::Start() {
  if (animatorBools.empty()) return;
  // A prop's Animator may sit on the part it moves (the money case's lid), below the root.
  auto* animator = GetComponentInChildren<Animator>(true);
  if (!animator) return LogWarning("WardrobeDresser on ", name(), ": no Animator for its bools");
  for (const std::string& b : animatorBools) animator->SetBool(b, true);
}

void WardrobeDresser::Awake() {
  for (const std::string& p : pieces) {
    if (Transform* t = transform().Find(p)) t->gameObject()->SetActive(true);
    else LogWarning("WardrobeDresser on ", name(), ": no piece \"", p, "\"");
  }
}

LONGSHOT_COMPONENT(BodySkin);
LONGSHOT_COMPONENT(WardrobeDresser);

}  // namespace game
