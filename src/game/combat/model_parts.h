#pragma once
// Small helpers of the humanoid model templates.
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "game/common.h"

namespace game {

/// One skin material shared by every renderer of the listed body objects, so a variant changes
/// its skin with a single override.
/// JSON: {"type": "BodySkin", "color": "#e8b894", "bodies": ["Body Low", "Body High"]}
class BodySkin : public Component {
 public:
  Color color{0.91f, 0.72f, 0.58f, 1};
  std::vector<Ref<GameObject>> bodies;

  /// Gives the bodies a fresh shared material of this colour.
  void Apply(Color c);
  /// Shares `m` (a skin material asset, say) with every body renderer, wherever the body's
  /// pieces have hung them.
  void ApplyMaterial(MaterialPtr m);
  /// Every renderer of the listed bodies (inactive ones too).
  std::vector<Renderer*> Renderers() const;
  Material* skin() const { return material_.get(); }

  void Read(Fields& f) override;
  void Awake() override;

 private:
  MaterialPtr material_;
};

/// Switches on the listed pieces (paths below this object, such as "Hats/Cowboy") when it wakes:
/// dressed variants and the wardrobe scene are made with it.
/// It can also hold bools of the first Animator on or under its object on (an open money case on
/// show).
/// JSON: {"type": "WardrobeDresser", "pieces": ["Hats/Cowboy", "Bodies/Shirt"], "animatorBools": ["Opened"]}
class WardrobeDresser : public Component {
 public:
  std::vector<std::string> pieces;
  std::vector<std::string> animatorBools;
  void Read(Fields& f) override;
  void Awake() override;
  void Start() override;
};

}  // namespace game
