#pragma once
// The unit card rules, written once for everyone who shows or spawns cards: the squad card
// screen, the card panel, the squad spawn and the bot. Every value comes from the store at the
// moment of the call (through progress.h) and from GameData::Default()'s AllCards; a card is
// addressed by its index in AllCards, a squad slot by its number 0..kStoredSquadSlots-1.
#include "game/data/game_data.h"
#include "game/data/progress.h"

namespace game::cards {

/// The number of cards in AllCards (0 without a GameData).
int Count();
/// AllCards[index], or nullptr outside the list.
UnitCard* At(int index);
/// The first index of `card` in AllCards, or -1.
int IndexOf(const UnitCard* card);

/// Unlocked when allUnitsUnlocked is set, or "Unit_Unlocked_" + index is 1.
bool IsUnlocked(int index);
/// Owned when allUnitsUnlocked is set, or "Unit_Owned_" + index is 1.
bool IsOwned(int index);
/// "Unit_Level_" + index: 0-based, shown + 1. There is no top level.
int GetLevel(int index);
/// 0 while locked, the card's Price while not owned, then UpgradePrice + level × UpgradePriceRaise.
int GetPrice(int index);
/// The card in a squad slot, or -1 for an empty slot. A stored index outside AllCards reads as
/// an empty slot and is logged once per slot and value: the one reader of "PlayerCard_" + slot.
int GetActiveCard(int slot);
/// Some slot holds the card.
bool IsActive(int index);

/// Stores the card into the first empty slot; false (nothing stored) when all are taken.
bool EnableCard(int index);
/// Empties the first slot holding the card and closes the squad up behind it; false when no
/// slot holds it.
bool DisableCard(int index);

/// Whether a purchase of the card could be paid now (the stored money, not the counters').
bool Affordable(int index);
/// Pays GetPrice(index) from the stored money (and refreshes the counters), then raises the
/// level of an owned card or marks a new one owned; a new card is not put into the squad here.
/// False, with nothing changed, when the card is locked or the money is short.
bool Purchase(int index);

}  // namespace game::cards
