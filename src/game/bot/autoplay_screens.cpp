// The bot between levels: the squad card screen and the merge board, played by taps and drags
// as a sensible player would, following the tutorial where it steers.
#include <algorithm>

#include "engine/ui/ui.h"
#include "game/bot/autoplay.h"
#include "game/data/cards.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/progression/screen_helpers.h"
#include "game/progression/main_screen.h"
#include "game/progression/menu_button.h"
#include "game/progression/unit_upgrade_screen.h"
#include "game/progression/weapon_upgrade_menu.h"

namespace game {

namespace {

constexpr int kSettle = 10;                 // frames a screen is given to come up
constexpr float kAnimationSeconds = 0.7f;   // the longest part animation is 0.5 s of real time
constexpr float kPressSeconds = 0.3f;       // a button's pulse
constexpr int kMovesPerVisit = 200;

// The menu button with this action that can be pressed now.
GameObject* MenuButtonFor(const std::string& action) {
  for (MenuButton* b : FindObjectsOfType<MenuButton>(false))
    if (b->action == action)
      if (Button* button = b->GetComponent<Button>(); button && button->IsInteractable()) return b->gameObject();
  return nullptr;
}

MainScreen::Tab OpenNow() {
  MainScreen* s = MainScreen::Instance();
  return s ? s->OpenTab() : MainScreen::Tab::Main;
}

// ---- the board ----

// What the bot does next on the board: a drag from a cell to another cell or to the rifle, or a
// press of the buy button.
struct BoardMove {
  enum Kind { None, Merge, Install, Buy } kind = None;
  int from = -1, to = -1;  // cells; `to` is -1 for the rifle
};

BoardMove MergeMove(const WeaponUpgradeMenu& menu) {
  // The lowest equal pair first: it frees a cell and makes the parts worth installing.
  BoardMove move;
  int best = 1 << 30;
  for (int i = 0; i < menu.CellCount(); ++i) {
    const WeaponPart* a = menu.CellPart(i);
    if (!a || !a->TurnInto) continue;
    for (int j = i + 1; j < menu.CellCount(); ++j)
      if (menu.CellPart(j) == a && a->Level < best) {
        best = a->Level;
        move = {BoardMove::Merge, j, i};
      }
  }
  return move;
}

BoardMove InstallMove(const WeaponUpgradeMenu& menu, bool anyPart) {
  // A part better than the installed one: a higher level, or the same level, which merges.
  for (int i = 0; i < menu.CellCount(); ++i) {
    const WeaponPart* p = menu.CellPart(i);
    if (!p) continue;
    const int installed = WeaponUpgradeMenu::RifleLevel(p->Type);
    if (anyPart || p->Level > installed || (p->Level == installed && p->TurnInto)) return {BoardMove::Install, i, -1};
  }
  return {};
}

BoardMove NextBoardMove(const WeaponUpgradeMenu& menu) {
  const BoardMove buy = menu.CanBuy() ? BoardMove{BoardMove::Buy} : BoardMove{};
  switch (screens::TutorialStage()) {
    case 2: return buy;  // two purchases move the tutorial on
    case 3: {            // then a merge (buy until a pair is there)
      const BoardMove m = MergeMove(menu);
      return m.kind != BoardMove::None ? m : buy;
    }
    case 4: {  // then an install, whatever it gives
      const BoardMove m = InstallMove(menu, false);
      return m.kind != BoardMove::None ? m : InstallMove(menu, true);
    }
    default: break;
  }
  if (const BoardMove m = MergeMove(menu); m.kind != BoardMove::None) return m;
  if (const BoardMove m = InstallMove(menu, false); m.kind != BoardMove::None) return m;
  return buy;
}

// A fingerprint of the board: a move that changes nothing is not tried again.
std::vector<const WeaponPart*> BoardState(const WeaponUpgradeMenu& menu) {
  std::vector<const WeaponPart*> s;
  for (int i = 0; i < menu.CellCount(); ++i) s.push_back(menu.CellPart(i));
  return s;
}

// ---- the squad ----

// How many units the next level spawns: one per spawn point, at most the slots the screen shows.
int UnitsWanted(const UnitUpgradeScreen& screen) {
  const LvlData* lvl = LvlData::Instance();
  const int points = lvl && lvl->PlayerUnitParent ? int(lvl->PlayerUnitParent->transform.childCount()) : 1;
  return std::clamp(points, 1, screen.ShownSlots());
}

int SquadSize() {
  int n = 0;
  for (int s = 0; s < kStoredSquadSlots; ++s) n += cards::GetActiveCard(s) >= 0;
  return n;
}

std::vector<int> SquadState() {
  std::vector<int> s;
  for (int c = 0; c < cards::Count(); ++c) s.push_back(cards::IsOwned(c) * 1000 + cards::GetLevel(c));
  for (int slot = 0; slot < kStoredSquadSlots; ++slot) s.push_back(cards::GetActiveCard(slot));
  return s;
}

// What the bot does next on the squad card screen: a press of a card's button, or a drag of an
// owned card into the squad.
struct SquadMove {
  enum Kind { None, Buy, Upgrade, Place } kind = None;
  int card = -1;
};

SquadMove NextSquadMove(const UnitUpgradeScreen& screen, bool upgrades) {
  const int listed = screen.ListedCards();
  // A new unit is worth more than any upgrade.
  for (int c = 0; c < listed; ++c)
    if (!cards::IsOwned(c) && screen.CanBuy(c)) return {SquadMove::Buy, c};
  // Fill the slots the level spawns, the strongest owned card first.
  if (SquadSize() < UnitsWanted(screen)) {
    int best = -1;
    for (int c = 0; c < listed; ++c)
      if (cards::IsOwned(c) && !cards::IsActive(c) && (best < 0 || cards::GetLevel(c) > cards::GetLevel(best))) best = c;
    if (best >= 0) return {SquadMove::Place, best};
  }
  // At tutorial stage 1 one upgrade moves the tutorial on; later, what the board left over.
  if (!upgrades && screens::TutorialStage() != 1) return {};
  int cheapest = -1;
  for (int c = 0; c < listed; ++c)
    if (cards::IsOwned(c) && cards::IsActive(c) && screen.CanBuy(c) &&
        (cheapest < 0 || cards::GetPrice(c) < cards::GetPrice(cheapest)))
      cheapest = c;
  return cheapest >= 0 ? SquadMove{SquadMove::Upgrade, cheapest} : SquadMove{};
}

}  // namespace

Routine AutoplayBot::OpenScreen(const char* action, bool& opened) {
  opened = false;
  const MainScreen::Tab before = OpenNow();
  GameObject* button = MenuButtonFor(action);
  Vec2 p;
  if (!button || !ScreenCentreOf(button, p)) co_return;
  co_await Tap(p);
  co_await Frames(kSettle);
  opened = OpenNow() != before;
}

Routine AutoplayBot::PlayScreens(AutoplayAttempt& a) {
  if (!MainScreen::Instance()) co_return;  // a scene without the screens
  co_await PlaySquad(a, false);
  co_await PlayBoard(a);
  co_await PlaySquad(a, true);
  // Back to the main menu, unless the tutorial keeps the player where it is.
  for (int tries = 0; tries < 3 && OpenNow() != MainScreen::Tab::Main && !MainScreen::Refused(MainScreen::Tab::Main); ++tries) {
    bool closed = false;
    co_await OpenScreen("OpenMain", closed);
  }
  if (OpenNow() != MainScreen::Tab::Main) LogWarning("Autoplay: the screens between levels would not close");
}

Routine AutoplayBot::PlayBoard(AutoplayAttempt& a) {
  bool opened = OpenNow() == MainScreen::Tab::WeaponUpgrades;
  if (!opened) co_await OpenScreen("OpenWeaponUpgrades", opened);
  if (!opened) co_return;  // refused (the tutorial wants the squad cards first)
  int stuck = 0;
  for (int moves = 0; moves < kMovesPerVisit && stuck < 3; ++moves) {
    WeaponUpgradeMenu* menu = WeaponUpgradeMenu::Instance();
    if (!menu) break;
    const BoardMove move = NextBoardMove(*menu);
    if (move.kind == BoardMove::None) break;
    const auto before = BoardState(*menu);
    const int boughtBefore = progress::Get(Stored::BoughtParts);
    Vec2 from, to;
    if (move.kind == BoardMove::Buy) {
      if (!ScreenCentreOf(menu->BuyButton.Get() ? menu->BuyButton->gameObject() : nullptr, from)) break;
      co_await Tap(from);
    } else {
      GameObject* target = move.to >= 0 ? menu->Cells[move.to]->gameObject() : menu->Main->gameObject();
      if (!ScreenCentreOf(menu->Cells[move.from]->gameObject(), from) || !ScreenCentreOf(target, to)) break;
      co_await Drag(from, to);
    }
    co_await RealSeconds(kAnimationSeconds);
    menu = WeaponUpgradeMenu::Instance();
    if (!menu) break;
    const bool changed = BoardState(*menu) != before || progress::Get(Stored::BoughtParts) != boughtBefore;
    stuck = changed ? 0 : stuck + 1;
    if (!changed) continue;
    if (move.kind == BoardMove::Buy) ++a.partsBought;
    else if (move.kind == BoardMove::Merge) ++a.merges;
    else ++a.installs;
  }
  if (stuck >= 3) LogWarning("Autoplay: a move on the merge board changed nothing three times; leaving it");
}

Routine AutoplayBot::PlaySquad(AutoplayAttempt& a, bool upgrades) {
  bool opened = OpenNow() == MainScreen::Tab::UnitUpgrades;
  if (!opened) co_await OpenScreen("OpenUnitUpgrades", opened);
  if (!opened) co_return;  // refused (the tutorial is played on the board)
  int stuck = 0;
  for (int moves = 0; moves < kMovesPerVisit && stuck < 3; ++moves) {
    UnitUpgradeScreen* screen = UnitUpgradeScreen::Instance();
    if (!screen) break;
    const SquadMove move = NextSquadMove(*screen, upgrades);
    if (move.kind == SquadMove::None) break;
    const auto before = SquadState();
    if (move.kind == SquadMove::Place) {
      UnitUpgradeCard* card = screen->ListCard(move.card);
      Vec2 to;
      if (!card || !screen->Main || !ScreenCentreOf(screen->Main->gameObject(), to)) break;
      co_await Drag(UnitUpgradeScreen::ScreenPointOf(card), to);
    } else {
      Vec2 p;
      Image* button = move.card < int(screen->Buttons.size()) ? screen->Buttons[move.card].Get() : nullptr;
      if (!button || !ScreenCentreOf(button->gameObject(), p)) break;
      co_await Tap(p);
    }
    co_await RealSeconds(kPressSeconds);
    const bool changed = SquadState() != before;
    stuck = changed ? 0 : stuck + 1;
    if (!changed) continue;
    if (move.kind == SquadMove::Buy) ++a.cardsBought;
    else if (move.kind == SquadMove::Upgrade) ++a.cardUpgrades;
    else ++a.cardsPlaced;
  }
  if (stuck >= 3) LogWarning("Autoplay: a move on the squad card screen changed nothing three times; leaving it");
}

}  // namespace game
