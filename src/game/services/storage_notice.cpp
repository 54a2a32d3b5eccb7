/*
 * Shows a warning strip while the preference store reports a fault. Ensure builds the canvas
 * object once and keeps it across scene loads; Awake adds the hidden strip and its label. From
 * then on Update compares the store's fault with the one on show and touches the strip only when
 * they differ.
 */
#include "game/services/storage_notice.h"

#include "engine/storage/storage.h"

namespace game {

LONGSHOT_COMPONENT(StorageNotice);

namespace {
// Above the game's screens and the ad pages: the player must see it whatever is open.
constexpr int kSortOrder = 1000;
constexpr float kStripHeight = 84;
}  // namespace

StorageNotice* StorageNotice::Ensure() {
  if (StorageNotice* notice = Instance()) return notice;
  GameObject* go = GameObject::Create("StorageNotice");
  if (!go) return nullptr;  // no scene to put it in
  DontDestroyOnLoad(go);
  go->AddComponent<RectTransform>();
  auto* canvas = go->AddComponent<Canvas>();
  canvas->sortOrder = kSortOrder;
  auto* scaler = go->AddComponent<CanvasScaler>();
  scaler->safeArea = true;
  return go->AddComponent<StorageNotice>();
}

std::string StorageNotice::MessageFor(StoreFault fault) {
  if (fault == StoreFault::None) return {};
  return Str("Progress can't be saved: ", StoreFaultText(fault), ". It is kept until it can be.");
}

void StorageNotice::Awake() {
  Claim(this);
  GameObject* strip = GameObject::Create("Strip", &transform());
  auto* rt = strip->AddComponent<RectTransform>();
  // Both anchors lie on the top edge and span its width, so the size adds nothing sideways; the
  // pivot at the top makes the strip hang down from that edge.
  rt->anchorMin = {0, 1};
  rt->anchorMax = {1, 1};
  rt->pivot = {0.5f, 1};
  rt->sizeDelta = {0, kStripHeight};
  auto* back = strip->AddComponent<Image>();
  back->color = Color(0.55f, 0.08f, 0.06f, 0.85f);
  back->raycastTarget = false;
  GameObject* label = GameObject::Create("Text", &strip->transform);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->anchorMin = {0, 0};
  lrt->anchorMax = {1, 1};
  // The label stretches with the strip, so these are margins taken off its size: 84 - 12 leaves 72
  // units of height.
  lrt->sizeDelta = {-48, -12};
  auto* text = label->AddComponent<Text>();
  text->style.fontSize = 34;
  text->style.bestFit = true;
  text->style.minSize = 18;
  text->color = Color::White();
  text->outlineWidth = 1.5f;
  strip_ = strip;
  text_ = text;
  // Has to match showing_, which starts as None: Update returns early while there is no fault and
  // would never hide a visible strip.
  strip->SetActive(false);
}

void StorageNotice::Update() {
  const StoreFault fault = Prefs().fault();
  if (fault == showing_ || !strip_) return;
  showing_ = fault;
  if (text_) text_->text = MessageFor(fault);
  strip_->SetActive(fault != StoreFault::None);
}

bool StorageNotice::shown() const { return strip_ && strip_->activeSelf(); }

const std::string& StorageNotice::message() const {
  // The function returns a reference, so the empty text must outlive the call.
  static const std::string none;
  return text_ ? text_->text : none;
}

}  // namespace game
