/*
 * Answers questions about unit cards and changes their stored state, keeping no copy of it. Each
 * query combines the card list of GameData with the progress store, so a change is seen by the
 * next call. The squad functions read slots through GetActiveCard, which turns unusable values
 * into -1, and Purchase builds on the price, lock and ownership queries.
 */
#include "game/data/cards.h"

#include <set>
#include <utility>

namespace game::cards {

namespace {

const GameData* Data() { return GameData::Default(); }

bool AllUnlocked() { return Data() && Data()->allUnitsUnlocked; }

// A build with fewer cards than the store names must not index past the list: the slot is
// treated as empty. Reported once per key and value for the process, like a bad board cell.
void ReportBadSlot(int slot, int value) {
  static std::set<std::pair<int, int>> reported;
  // The insert fails for a pair already seen, which is what limits the log to one line per pair.
  if (!reported.insert({slot, value}).second) return;
  LogError("Squad: stored \"", progress::Key(Stored::PlayerCard, slot), "\" = ", value,
           " is not an index of GameData.AllCards; the slot is left empty");
}

}  // namespace

int Count() { return Data() ? int(Data()->AllCards.size()) : 0; }

// The range test comes first and Count is 0 without a GameData, so Data() is never dereferenced
// when null.
UnitCard* At(int index) { return index >= 0 && index < Count() ? Data()->AllCards[size_t(index)].Get() : nullptr; }

int IndexOf(const UnitCard* card) {
  if (!card) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Data()->AllCards[size_t(i)].Get() == card) return i;
  return -1;
}

bool IsUnlocked(int index) { return AllUnlocked() || progress::Get(Stored::UnitUnlocked, index) == 1; }

bool IsOwned(int index) { return AllUnlocked() || progress::Get(Stored::UnitOwned, index) == 1; }

int GetLevel(int index) { return progress::Get(Stored::UnitLevel, index); }

int GetPrice(int index) {
  const UnitCard* card = At(index);
  if (!card || !IsUnlocked(index)) return 0;
  if (!IsOwned(index)) return card->Price;
  // With UpgradePrice 100 and UpgradePriceRaise 50, level 0 pays 100 and level 3 pays 250.
  return card->UpgradePrice + GetLevel(index) * card->UpgradePriceRaise;
}

int GetActiveCard(int slot) {
  const int value = progress::Get(Stored::PlayerCard, slot);
  if (value < 0) return -1;
  if (value >= Count()) {
    ReportBadSlot(slot, value);
    return -1;
  }
  return value;
}

bool IsActive(int index) {
  for (int s = 0; s < kStoredSquadSlots; ++s)
    if (GetActiveCard(s) == index) return true;
  return false;
}

bool EnableCard(int index) {
  for (int s = 0; s < kStoredSquadSlots; ++s) {
    if (GetActiveCard(s) != -1) continue;
    progress::Set(Stored::PlayerCard, s, index);
    return true;
  }
  return false;
}

// With three slots holding 3, 5, 7, disabling 5 leaves 3, 7, -1. The copy runs front to back, so
// each slot is read before it is overwritten.
bool DisableCard(int index) {
  int slot = -1;
  for (int s = 0; s < kStoredSquadSlots && slot < 0; ++s)
    if (GetActiveCard(s) == index) slot = s;
  if (slot < 0) return false;
  // The squad closes up: every card behind the slot moves one forward, the last slot empties.
  for (int s = slot; s < kStoredSquadSlots - 1; ++s) progress::Set(Stored::PlayerCard, s, GetActiveCard(s + 1));
  progress::Set(Stored::PlayerCard, kStoredSquadSlots - 1, -1);
  return true;
}

bool Affordable(int index) { return GameData::GetPlayerMoney() >= GetPrice(index); }

bool Purchase(int index) {
  if (!At(index) || !IsUnlocked(index) || !Affordable(index)) return false;
  // The payment must precede the writes below, since GetPrice depends on the ownership and level
  // they change.
  GameData::SetPlayerMoney(GameData::GetPlayerMoney() - GetPrice(index));
  if (GameData* data = GameData::Default()) data->UpdateUIMoney();
  // With allUnitsUnlocked set, every card counts as owned, so a purchase raises the level.
  if (IsOwned(index))
    progress::Set(Stored::UnitLevel, index, GetLevel(index) + 1);
  else
    progress::Set(Stored::UnitOwned, index, 1);
  return true;
}

}  // namespace game::cards
