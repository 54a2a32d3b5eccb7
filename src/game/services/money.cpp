/*
 * Keeps two balances, the stored one and curUIMoney, which the counters show and which can run
 * ahead of the store until Pay writes it back. Changes go through UpdateMoney, which pushes
 * curUIMoney to every listed counter and then calls the listeners. A main counter takes the new
 * number at once, while the others count up to it.
 */
#include "game/data/progress.h"
#include "game/services/money.h"

#include <algorithm>

#include "game/data/game_data.h"

namespace game {

LONGSHOT_COMPONENT(UIMoney);

// ---- GameData money operations ----

int GameData::GetPlayerMoney() { return progress::Get(Stored::Money); }
void GameData::SetPlayerMoney(int count) { progress::Set(Stored::Money, count); }
int GameData::GetUIMoney() const { return curUIMoney; }

// Works from the stored balance and overwrites curUIMoney, so a purchase not yet stored by Pay is
// dropped: stored 100, shown 70, AddMoney(10) makes both 110.
void GameData::AddMoney(int count) {
  SetPlayerMoney(GetPlayerMoney() + count);
  curUIMoney = GetPlayerMoney();
  UpdateMoney();
}

void GameData::AddUIMoney(int count) {
  curUIMoney += count;
  UpdateMoney();
}

// Takes the cost from curUIMoney only; the caller still needs Pay to store it and UpdateMoney to
// refresh the counters. A cost equal to the balance passes.
bool GameData::TryPayUI(int cost) {
  if (curUIMoney < cost) return false;
  curUIMoney -= cost;
  return true;
}

void GameData::Pay() { SetPlayerMoney(curUIMoney); }

void GameData::UpdateUIMoney() {
  curUIMoney = GetPlayerMoney();
  UpdateMoney();
}

void GameData::UpdateMoney() {
  UIMoney::SetMoney(curUIMoney);
  if (onMoneyUpdated) onMoneyUpdated();
}

// ---- UIMoney ----

namespace {
std::vector<UIMoney*>& InstanceList() {  // UIMoney.Instances
  static std::vector<UIMoney*> list;
  return list;
}
}  // namespace

const std::vector<UIMoney*>& UIMoney::Instances() { return InstanceList(); }

void UIMoney::SetMoney(int money) {
  const std::vector<UIMoney*> counters = InstanceList();  // a counter may go while we walk
  for (UIMoney* c : counters) c->SetThisMoney(money, false);
}

void UIMoney::Read(Fields& f) {
  f("IsMain", IsMain);
  f.Required("txt", txt);
}

void UIMoney::Start() {
  if (IsMain) Claim(this);
  InstanceList().push_back(this);
  if (txt) {
    txtTransform = txt->gameObject();
    // Taken before the first SetThisMoney, which may already tint the label green.
    restColor_ = txt->color;
  }
  SetThisMoney(GameData::GetPlayerMoney(), true);
}

void UIMoney::SetThisMoney(int money, bool instant) {
  if ((instant || IsMain) && txt) txt->text = std::to_string(money);
  if (oldMoney < money) {
    if (moneyScale) moneyScale->Kill(true);
    if (moneyColor) moneyColor->Kill(true);
    if (txt && txtTransform) {
      // The jump starts at a local height of 50 and falls back to where the layout puts the
      // label (read after the last jump was finished, so it is the resting place).
      if (auto* rect = txtTransform->GetComponent<RectTransform>()) rect->SyncLayout();
      Transform& t = txtTransform->transform;
      const float rest = t.localPosition.y;
      t.localPosition.y = kMoneyJumpHeight;
      moneyScale = tween::LocalMoveY(txtTransform.Get(), rest, kMoneyAnimTime)->SetRealTime()->shared_from_this();
      txt->color = kMoneyFlashGreen;
      moneyColor = tween::ColorTo(txt.Get(), restColor_, kMoneyAnimTime)->SetRealTime()->shared_from_this();
    }
    if (!instant && !IsMain) {
      // The old count stops where it is and the new one starts from there: a count from 100 to 200
      // stopped at 150 goes on from 150 to 300.
      if (countUp_) countUp_->Kill(false);
      countUp_ = tween::To<float>([this] { return float(oldMoney); }, [this](float v) { oldMoney = int(v); },
                                  float(money), kMoneyCountTime)
                     ->SetRealTime()
                     ->SetTarget(this)
                     ->shared_from_this();
    }
  }
  if (instant || IsMain) oldMoney = money;
}

void UIMoney::Update() {
  if (!IsMain && txt) txt->text = std::to_string(oldMoney);
}

void UIMoney::OnDestroy() {
  // Later SetMoney calls walk this list, so a destroyed counter must not stay in it.
  std::erase(InstanceList(), this);
  Release();
}

}  // namespace game
