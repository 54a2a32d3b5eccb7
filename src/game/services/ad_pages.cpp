#include "game/services/ad_pages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/services/game_pause.h"

namespace game {

namespace {
const char* TemplateOf(AdPageKind kind) { return kind == AdPageKind::Rewarded ? "AdRewarded" : "AdInterstitial"; }

// The pages on objects active in the hierarchy, in the order they came up: asked every frame
// (the bot, the banner), so kept rather than searched for.
std::vector<AdPage*>& ShownPages() {
  static std::vector<AdPage*> pages;
  return pages;
}
}  // namespace

AdPage* AdPage::Open(AdPageKind kind, float seconds, std::function<void(bool earned)> onDone) {
  GameObject* go = World::Current().Instantiate(TemplateOf(kind));
  if (!go) {
    LogError("Ads: no page template \"", TemplateOf(kind), "\" in data/templates");
    return nullptr;
  }
  DontDestroyOnLoad(go);
  auto* page = go->AddComponent<AdPage>();
  page->kind = kind;
  page->seconds = seconds;
  page->onDone = std::move(onDone);
  page->ShowSeconds();
  AdBanner::SetCovered(true);
  GamePause::Hold(PauseReason::Ad);
  return page;
}

AdPage* AdPage::Current() {
  for (AdPage* p : ShownPages())
    if (!p->done_) return p;
  return nullptr;
}

void AdPage::OnEnable() {
  if (std::find(ShownPages().begin(), ShownPages().end(), this) == ShownPages().end()) ShownPages().push_back(this);
}

void AdPage::OnDisable() { std::erase(ShownPages(), this); }

void AdPage::Awake() {
  if (Transform* t = transform().Find("Close")) {
    close_ = t->gameObject();
    if (auto* button = close_->GetComponent<Button>()) button->onClick.Add([this] { Close(); });
  }
  if (Transform* t = transform().Find("Countdown/Seconds")) secondsText_ = t->gameObject()->GetComponent<Text>();
}

GameObject* AdPage::closeControl() const {
  GameObject* c = close_.Get();
  return c && c->activeInHierarchy() ? c : nullptr;
}

void AdPage::ShowSeconds() {
  const float left = secondsLeft();
  if (Text* t = secondsText_.Get()) t->text = std::to_string(int(std::ceil(left)));
  if (GameObject* countdown = secondsText_ ? secondsText_->transform().parent()->gameObject() : nullptr)
    countdown->SetActive(left > 0);
  // An interstitial can be closed once its countdown is over; a rewarded video at any time.
  if (GameObject* c = close_.Get(); c && kind == AdPageKind::Interstitial) c->SetActive(left <= 0);
}

void AdPage::Update() {
  if (done_) return;
  shown_ += Time::unscaledDeltaTime();  // real time: the game's clock stands still under the page
  ShowSeconds();
  if (kind == AdPageKind::Rewarded && secondsLeft() <= 0) Finish(true);
}

void AdPage::Close() {
  if (done_) return;
  Finish(kind == AdPageKind::Rewarded && secondsLeft() <= 0);
}

void AdPage::Finish(bool earned) {
  done_ = true;
  GamePause::Release(PauseReason::Ad);
  AdBanner::SetCovered(false);
  Destroy(gameObject());
  if (auto done = std::move(onDone)) done(earned);
}

void AdPage::OnDestroy() {
  std::erase(ShownPages(), this);
  // Torn down with the world while showing: the game is not left held.
  if (!done_) {
    done_ = true;
    GamePause::Release(PauseReason::Ad);
    AdBanner::SetCovered(false);
  }
}

namespace {
// The banner's canvas: switched off while a page covers it, so it is neither drawn nor given
// its strip (the page covers the whole screen, what lies under it may use it meanwhile).
Canvas* BannerCanvas() {
  GameObject* go = GameObject::Find("AdBanner");
  return go ? go->GetComponent<Canvas>() : nullptr;
}
}  // namespace

void AdBanner::Show() {
  if (Showing()) return;
  if (GameObject* go = World::Current().Instantiate("AdBanner")) {
    DontDestroyOnLoad(go);
    if (AdPage::Current()) SetCovered(true);  // came in while a page is up
  } else {
    LogError("Ads: no banner template \"AdBanner\" in data/templates");
  }
}

void AdBanner::SetCovered(bool covered) {
  if (Canvas* c = BannerCanvas()) c->SetEnabled(!covered);
}

bool AdBanner::Visible() {
  const Canvas* c = BannerCanvas();
  return c && c->isActiveAndEnabled();
}

void AdBanner::Hide() {
  if (GameObject* go = GameObject::Find("AdBanner")) Destroy(go);
}

bool AdBanner::Showing() { return GameObject::Find("AdBanner") != nullptr; }

}  // namespace game
