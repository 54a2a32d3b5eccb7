#pragma once
// The hands-on layer of the merge board: a cell that shows its part as a small 3D preview and
// can be dragged with a finger, and the rifle area that lights up the slot a dragged part fits
// and shows the installed levels. The rules of what a drop does are the board's
// (WeaponUpgradeMenu); the cells call into it on a drop, and it calls back into their animations.
//
// Every tween here lasts kCellTweenTime and runs on real time: the board is shown while the
// game's time scale is 0.
#include <vector>

#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/game_data.h"

namespace game {

/// Length of each step of the part animations, in real seconds.
inline constexpr float kCellTweenTime = 0.25f;

/// The slot a reactor cell marks on the rifle. Numbered unlike PartType; ReactionOf converts.
enum class CellReactionType { None = 0, Body = 1, Zoom = 2, Suppressor = 3, Magazin = 4 };

/// The reaction that lights the slot of a part type.
CellReactionType ReactionOf(PartType type);

/// A highlight drawn over one of the rifle's part slots.
struct WeaponUpgradeReactorCell {
  Ref<Image> Icon;  // its colour is set
  CellReactionType Type = CellReactionType::None;
  void Read(Fields& f);
};

/// JSON: {"type": "WeaponUpgradeMainArea", "LevelGun": "...#Text", "LevelZoom": ..., "LevelSuppressor": ...,
///   "LevelMagazin": ..., "ReactorNeutral": "#ffffffff", "ReactorAvailable": ..., "ReactorNonAvailable": ...,
///   "ReactorCells": [{"Icon": "...", "Type": "Zoom"}, ...]}, on the rifle area's rectangle (the drop
/// target that installs parts).
class WeaponUpgradeMainArea : public Component {
 public:
  Ref<Text> LevelGun, LevelZoom, LevelSuppressor, LevelMagazin;  // installed level + 1
  Color ReactorNeutral = Color::White();       // no drag
  Color ReactorAvailable = Color::Green();     // the dragged part's slot
  Color ReactorNonAvailable = Color::Red();    // every other slot
  std::vector<WeaponUpgradeReactorCell> ReactorCells;

  void Read(Fields& f) override;

  /// The four level labels and neutral reactors; with promotional merging the labels' plates go.
  void UpdateVisuals();
  /// Colours every reactor cell for a drag of `reaction` (None: no drag).
  void UpdateCells(CellReactionType reaction);
};

/// JSON: {"type": "WeaponUpgradeCell", "Previews": ["Offset/Magazine", ...], "Level": "Level#Text",
///   "LevelBG": "LevelBG", "Offset": "Offset", "TadaEmitter": "Tada#ParticleSystem"}, on a cell's
/// rectangle (it needs a graphic that takes presses). Two levels above it sits the rectangle the
/// dragged icon moves in.
class WeaponUpgradeCell : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  AssetRef<WeaponPart> Part;             // empty: the cell is empty
  std::vector<Ref<GameObject>> Previews;  // one model per preview index
  Ref<Text> Level;                        // the part's level as shown (Level + 1)
  Ref<GameObject> LevelBG;
  Ref<GameObject> Offset;                 // icon holder: parent of the previews; home is local zero, identity, unit scale
  Ref<ParticleSystem> TadaEmitter;

  void Read(Fields& f) override;
  void Update() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  /// Level label and plate, then (unless a merge animation holds them) the previews.
  void UpdateVisuals();
  /// The icon holder pops in and the emitter bursts twice.
  void PlayBuyAnim();
  /// The icon holder grows from nothing; the emitter bursts.
  void PlayShowAnim();
  /// Flies the icon holder home from the world position `pos`; "Merge1" on arrival.
  void TransferIcon(Vec3 pos);
  /// On the cell that received a merged part: both icons shrink into this one and this one pops
  /// back with the new part; `other` is the emptied source cell.
  void DoMergeAnim(WeaponUpgradeCell* other);

  bool HasPart() const { return Part.Get() != nullptr; }
  /// A drag of this cell is in progress.
  bool Dragging() const { return pressed; }
  /// The drop target under the finger during a drag (the rifle area's or another cell's rect).
  RectTransform* DropTarget() const { return target.Get(); }
  /// A merge animation holds the previews.
  bool Locked() const { return locked; }

 private:
  /// Moves the icon holder under the finger and finds the drop target there.
  void Follow(Vec2 screen);
  void ShowPreviews();

  bool pressed = false;
  Ref<RectTransform> target;
  bool locked = false;
  int pointerId_ = 0;
  Vec2 pointer_{0};  // last known position of the finger that pressed
};

}  // namespace game

template <> struct eng::EnumNames<game::CellReactionType> {
  static constexpr const char* names[] = {"None", "Body", "Zoom", "Suppressor", "Magazin"};
};
