/*
 * Lets a part be dragged by finger from one cell of the merge board to another or onto the rifle,
 * and paints the rifle area's slots and level labels. A press marks the cell as dragged; from then
 * on Update moves its icon holder to the finger and looks up the drop target there. The release
 * acts on the target found last: the rifle goes to the menu's Apply, another cell to its Combine,
 * and otherwise the icon flies home. The locked flag, set while a merge animation runs, keeps
 * UpdateVisuals from switching the previews too early.
 */
#include "game/progression/weapon_upgrade_cell.h"

#include "game/names.h"
#include "game/progression/weapon_upgrade_menu.h"
#include "game/services/sound_holder.h"

namespace game {

LONGSHOT_COMPONENT(WeaponUpgradeCell);
LONGSHOT_COMPONENT(WeaponUpgradeMainArea);

namespace {

// Every sound of the cells is an interface sound with a little pitch variation.
void Play(const char* pack) {
  if (SoundHolder* sound = SoundHolder::Default()) sound->PlayFromSoundPack(pack, false, true);
}

bool PromoMerging() {
  const GameData* data = GameData::Default();
  return data && data->promoWeaponMerging;
}

Camera* EventCameraOf(RectTransform* rect) {
  Canvas* canvas = rect ? rect->canvas() : nullptr;
  return canvas ? canvas->EventCamera() : nullptr;
}

// An unassigned label is skipped, which lets the area work with some of its optional labels left
// out of the JSON.
void SetLabel(const Ref<Text>& label, int value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

// Goes through a switch because a cast would pick the wrong slot: None takes 0 here. A value
// outside the four types falls through to None, which UpdateCells paints as neutral.
CellReactionType ReactionOf(PartType type) {
  switch (type) {
    case PartType::Magazin: return CellReactionType::Magazin;
    case PartType::Zoom: return CellReactionType::Zoom;
    case PartType::Body: return CellReactionType::Body;
    case PartType::Suppressor: return CellReactionType::Suppressor;
  }
  return CellReactionType::None;
}

// ---- WeaponUpgradeMainArea ----

void WeaponUpgradeReactorCell::Read(Fields& f) {
  f.Required("Icon", Icon);
  f.Required("Type", Type);
}

void WeaponUpgradeMainArea::Read(Fields& f) {
  f("LevelGun", LevelGun);
  f("LevelZoom", LevelZoom);
  f("LevelSuppressor", LevelSuppressor);
  f("LevelMagazin", LevelMagazin);
  f("ReactorNeutral", ReactorNeutral);
  f("ReactorAvailable", ReactorAvailable);
  f("ReactorNonAvailable", ReactorNonAvailable);
  f("ReactorCells", ReactorCells);
}

// Levels count from 0 inside the game and from 1 on the labels, so an installed level 0 reads "1".
void WeaponUpgradeMainArea::UpdateVisuals() {
  SetLabel(LevelGun, WeaponUpgradeMenu::RifleLevel(PartType::Body) + 1);
  SetLabel(LevelZoom, WeaponUpgradeMenu::RifleLevel(PartType::Zoom) + 1);
  SetLabel(LevelSuppressor, WeaponUpgradeMenu::RifleLevel(PartType::Suppressor) + 1);
  SetLabel(LevelMagazin, WeaponUpgradeMenu::RifleLevel(PartType::Magazin) + 1);
  UpdateCells(CellReactionType::None);
  if (!PromoMerging()) return;
  // The plate is the label's parent object, so hiding it takes the number away with it.
  for (const Ref<Text>* label : {&LevelGun, &LevelZoom, &LevelSuppressor, &LevelMagazin})
    if (*label)
      if (Transform* plate = (*label)->transform().parent()) plate->gameObject()->SetActive(false);
}

void WeaponUpgradeMainArea::UpdateCells(CellReactionType reaction) {
  for (WeaponUpgradeReactorCell& cell : ReactorCells) {
    if (!cell.Icon) continue;
    // None is tested first, so the end of a drag paints every slot neutral whatever its Type. With
    // the default colours a Zoom drag turns the Zoom slot green and the others red.
    cell.Icon->color = reaction == CellReactionType::None ? ReactorNeutral
                       : reaction == cell.Type            ? ReactorAvailable
                                                          : ReactorNonAvailable;
  }
}

// ---- WeaponUpgradeCell ----

void WeaponUpgradeCell::Read(Fields& f) {
  f("Part", Part);
  f("Previews", Previews);
  f("Level", Level);
  f("LevelBG", LevelBG);
  f.Required("Offset", Offset);
  f("TadaEmitter", TadaEmitter);
}

void WeaponUpgradeCell::UpdateVisuals() {
  if (Level) Level->text = HasPart() ? std::to_string(Part->Level + 1) : std::string();
  if (LevelBG) LevelBG->SetActive(HasPart() && !PromoMerging());
  // Combine starts the merge animation and then refreshes the whole board, so this runs on a
  // locked cell. The label above already shows the new part, while the animation's callback calls
  // again after unlocking to switch the previews.
  if (locked) return;
  ShowPreviews();
}

void WeaponUpgradeCell::ShowPreviews() {
  // HasPart is tested before Part is read, so an empty cell hides all its previews. A PreviewIndex
  // outside the list shows none.
  for (size_t i = 0; i < Previews.size(); ++i)
    if (Previews[i]) Previews[i]->SetActive(HasPart() && int(i) == Part->PreviewIndex);
}

void WeaponUpgradeCell::OnPointerDown(PointerEventData& e) {
  // An empty cell never becomes pressed, so Update and OnPointerUp ignore it as well.
  if (!HasPart()) return;
  target.Reset();
  pressed = true;
  pointerId_ = e.pointerId;
  pointer_ = e.position;
  // Drawn after its neighbours, so the part in the finger passes over the other cells. Only the
  // drawing order changes: the board knows its cells by its own list.
  transform().SetAsLastSibling();
  Play(sounds::kMerge1);
  WeaponUpgradeMenu* menu = WeaponUpgradeMenu::Instance();
  if (menu && menu->Main) menu->Main->UpdateCells(ReactionOf(Part->Type));
}

void WeaponUpgradeCell::Update() {
  if (!pressed) return;
  // The finger that pressed, wherever it is now (the last place seen once the platform lost it).
  if (const Touch* touch = Input::FindTouch(pointerId_)) pointer_ = touch->position;
  Follow(pointer_);
}

// The finger's screen point becomes a local point of the rectangle two levels up and then a world
// position, which keeps the icon in that rectangle's plane. When the conversion fails the icon
// stays where it was, but the target is still looked up.
void WeaponUpgradeCell::Follow(Vec2 screen) {
  Transform* parent = transform().parent();
  Transform* area = parent ? parent->parent() : nullptr;
  RectTransform* moveRect = area ? area->gameObject()->GetComponent<RectTransform>() : nullptr;
  if (moveRect && Offset) {
    Vec2 local{0};
    if (ScreenPointToLocalPointInRectangle(moveRect, screen, EventCameraOf(moveRect), local))
      Offset->transform.SetPosition(moveRect->transform().TransformPoint(Vec3{local, 0}));
  }

  // Looked up afresh on every call, so a finger that has left all targets leaves none behind for
  // the release.
  target.Reset();
  WeaponUpgradeMenu* menu = WeaponUpgradeMenu::Instance();
  if (!menu) return;
  // The rifle area wins over a cell under the same finger; among cells the first in board order.
  if (menu->Main) {
    RectTransform* rifle = menu->Main->GetComponent<RectTransform>();
    if (rifle && RectangleContainsScreenPoint(rifle, screen, EventCameraOf(rifle))) {
      target = rifle;
      return;
    }
  }
  for (const Ref<WeaponUpgradeCell>& other : menu->Cells) {
    // The cell's own rectangle is no target: a part let go over its own cell flies home.
    if (!other || other.Get() == this) continue;
    RectTransform* rect = other->GetComponent<RectTransform>();
    if (rect && RectangleContainsScreenPoint(rect, screen, EventCameraOf(rect))) {
      target = rect;
      return;
    }
  }
}

// Uses the target from the last Follow; the position in the release event is not read. Apply and
// Combine run the icon's animation themselves, hence the returns that skip TransferIcon.
void WeaponUpgradeCell::OnPointerUp(PointerEventData&) {
  if (!pressed) return;
  pressed = false;
  WeaponUpgradeMenu* menu = WeaponUpgradeMenu::Instance();
  if (menu && menu->Main) menu->Main->UpdateCells(CellReactionType::None);
  if (menu && target) {
    if (menu->Main && target->gameObject() == menu->Main->gameObject()) {
      // The rifle is out of reach while the tutorial teaches merging.
      if (WeaponUpgradeMenu::TutorialStage() != 3) {
        menu->Apply(this);
        return;
      }
    } else if (auto* other = target->GetComponent<WeaponUpgradeCell>()) {
      menu->Combine(this, other);
      return;
    }
  }
  if (Offset) TransferIcon(Offset->transform.position());
}

void WeaponUpgradeCell::TransferIcon(Vec3 pos) {
  if (!Offset) return;
  // Callers that want the flight to start where the icon already is pass its current position, as
  // the release above does.
  Offset->transform.SetPosition(pos);
  tween::LocalMove(Offset.Get(), Vec3{0}, kCellTweenTime)
      ->SetEase(Ease::InOutCubic)
      ->SetRealTime()
      ->OnComplete([] { Play(sounds::kMerge1); });
}

void WeaponUpgradeCell::PlayShowAnim() {
  if (Offset) {
    // Set to zero first because the tween is given an end scale and no start.
    Offset->transform.localScale = Vec3{0};
    tween::Scale(Offset.Get(), 1.0f, kCellTweenTime)->SetEase(Ease::InCubic)->SetRealTime();
  }
  if (TadaEmitter) TadaEmitter->Play();
}

void WeaponUpgradeCell::PlayBuyAnim() {
  PlayShowAnim();
  if (TadaEmitter) TadaEmitter->Play();
}

// Expects the parts to have been moved already: this cell holds the merged part and the other is
// empty. Without both icon holders it returns before locking, so the next UpdateVisuals shows the
// result at once.
void WeaponUpgradeCell::DoMergeAnim(WeaponUpgradeCell* other) {
  if (!other || !Offset || !other->Offset) return;
  // The previews keep the old parts until both icons have shrunk; the labels change at once.
  locked = true;
  other->locked = true;
  Ref<WeaponUpgradeCell> self = this, source = other;
  GameObject* mine = Offset.Get();
  GameObject* theirs = other->Offset.Get();
  auto seq = tween::NewSequence();
  // Joined tweens run alongside the appended one, so the two shrinks and the move share the first
  // 0.25 s. The callback comes at 0.25 s and the pop back ends at 0.5 s.
  seq->Append(tween::Scale(mine, 0.0f, kCellTweenTime)->SetEase(Ease::OutCubic)->shared_from_this());
  seq->Join(tween::Scale(theirs, 0.0f, kCellTweenTime)->SetEase(Ease::OutCubic)->shared_from_this());
  seq->Join(tween::Move(theirs, mine->transform.position(), kCellTweenTime)->SetEase(Ease::InOutCubic)->shared_from_this());
  seq->AppendCallback([self, source] {
    for (const Ref<WeaponUpgradeCell>& cell : {self, source}) {
      if (!cell) continue;
      if (cell->Offset) cell->Offset->transform.localPosition = Vec3{0};
      // Has to be cleared before the UpdateVisuals calls below, which would otherwise skip the
      // previews.
      cell->locked = false;
    }
    // The source holder gets its full scale back here, ready for its next part. This cell's holder
    // stays at zero, since the last tween grows it.
    if (source && source->Offset) source->Offset->transform.localScale = Vec3{1};
    if (self) self->UpdateVisuals();
    if (source) source->UpdateVisuals();
    if (self && self->TadaEmitter) self->TadaEmitter->Play();
    Play(sounds::kMerge2);
  });
  seq->Append(tween::Scale(mine, 1.0f, kCellTweenTime)->SetEase(Ease::InCubic)->shared_from_this());
  seq->SetRealTime();
}

}  // namespace game
