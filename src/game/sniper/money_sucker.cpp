#include "game/sniper/money_sucker.h"

namespace game {

LONGSHOT_COMPONENT(MoneySucker);

namespace {

/// Where a UI element is, in the local space of `space` (layout brought up to date first).
Vec3 PlaceIn(Transform& space, GameObject* element) {
  if (auto* rect = element->GetComponent<RectTransform>()) rect->SyncLayout();
  Vec3 p = space.InverseTransformPoint(element->transform.position());
  p.z = 0;
  return p;
}

}  // namespace

void MoneySucker::Read(Fields& f) {
  f("from", from);
  f("to", to);
  f("coin", coin);
  f("count", count);
  f("spread", spread);
  f("interval", interval);
  f("flightTime", flightTime);
}

int MoneySucker::InFlight() const { return int(coins_.size()); }

void MoneySucker::OnEnable() {
  if (!from || !to || !coin) return;
  Transform& space = transform();
  if (auto* rect = GetComponent<RectTransform>()) rect->SyncLayout();
  const Vec3 start = PlaceIn(space, from.Get());
  const Vec3 end = PlaceIn(space, to.Get());
  for (int k = 0; k < count; ++k) Launch(k, start, end);
}

void MoneySucker::Launch(int k, Vec3 start, Vec3 end) {
  GameObject* c = World::Current().Instantiate(coin.name, &transform());
  if (!c) return;
  coins_.push_back(c);
  const Vec2 scatter = Random::InsideUnitCircle() * spread;
  c->transform.localPosition = start;
  c->transform.localScale = Vec3{0};
  Ref<GameObject> piece(c);
  Ref<MoneySucker> self(this);
  Ref<GameObject> target = to;
  // Out of the reward in a burst, a moment's wait in turn, then into the banner's coin.
  auto flight = tween::NewSequence();
  flight->Append(tween::Scale(c, 1.0f, 0.15f)->SetEase(Ease::OutBack)->shared_from_this());
  flight->Join(tween::LocalMove(c, start + Vec3{scatter.x, scatter.y, 0}, 0.15f)->SetEase(Ease::OutCubic)->shared_from_this());
  flight->AppendInterval(interval * float(k));
  flight->Append(tween::LocalMove(c, end, flightTime)->SetEase(Ease::InQuad)->shared_from_this());
  flight->Join(tween::Scale(c, 0.6f, flightTime)->SetEase(Ease::InQuad)->shared_from_this());
  flight->AppendCallback([piece, self, target] {
    if (target) {
      // The banner's coin swallows it with a small bump.
      tween::Kill(target.Get());
      target->transform.localScale = Vec3{1.25f};
      tween::Scale(target.Get(), 1.0f, 0.12f)->SetRealTime()->SetTarget(target.Get());
    }
    if (self) self->Land(piece.Get());
  });
  flight->SetRealTime();
  flight->SetTarget(c);
}

void MoneySucker::Land(GameObject* c) {
  std::erase_if(coins_, [c](const Ref<GameObject>& k) { return !k || k.Get() == c; });
  if (c) Destroy(c);
  // Done until the next case pays: switched off, so that showing the HUD again replays nothing.
  if (coins_.empty()) gameObject()->SetActive(false);
}

void MoneySucker::OnDisable() {
  for (const Ref<GameObject>& c : coins_)
    if (c) Destroy(c.Get());
  coins_.clear();
}

}  // namespace game
